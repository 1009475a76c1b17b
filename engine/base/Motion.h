// Reduced motion: a player's wish for a calmer screen. Decoration (particles, turning lights,
// drifting backgrounds, screen-wide flashes) asks isReducedMotion() and stays still or away;
// nothing that the rules wait for may ask it, so every timing of play stays as it is.
#pragma once

namespace engine {

void setReducedMotion(bool reduced);
bool isReducedMotion();

}  // namespace engine
