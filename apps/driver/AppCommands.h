#pragma once

namespace sim {

class Driver;

// The application's lifecycle as the engine drives it (`start`, `background`, `foreground`) and
// the `swipe` gesture.
void addAppCommands(Driver& driver);

}  // namespace sim
