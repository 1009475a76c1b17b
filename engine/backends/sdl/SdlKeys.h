// Keyboard and gamepad input of the desktop back end beyond the phone's keys: arrows, Enter,
// Space, Tab and 1-3 from the keyboard (Shift for fine steps), and the same from any game
// controller through SDL's game-controller API, which it opens as they are plugged in.
//
//   gamepad: d-pad = arrows, A = Enter, B = back, X = Tab, Y / right shoulder / Back = 1 / 2 / 3,
//            left shoulder held = fine steps, Start = menu
#pragma once
#include <SDL.h>

namespace engine {
class EventDispatcher;

// Starts the game-controller subsystem; harmless when it is not available.
void startGamepads();
void stopGamepads();
// Dispatches what the event means as keys; false when it is no such event.
bool dispatchSdlKeyOrPad(const SDL_Event& event, EventDispatcher& dispatcher);

}  // namespace engine
