// The page's keys and gamepads as the engine's keys, the same ones the desktop back end makes:
// Escape, Backspace and the browser's back key are Back, the context-menu key is Menu; arrows,
// Enter, Space, Tab and 1-3 (Shift held: fine steps) aim, fire, swap and buy props. Gamepads with
// the browser's standard mapping are read once a frame:
//
//   d-pad = arrows, A = Enter, B = back, X = Tab, Y / right shoulder / Back = 1 / 2 / 3,
//   left shoulder held = fine steps, Start = menu
#pragma once
#include <string>

namespace engine {

class EventDispatcher;
enum class KeyCode;

// The engine's key for a KeyboardEvent.key (key may be null); false for a key the game does not use.
bool webKeyFor(const std::string& name, KeyCode* key);

// A key of the keyboard went down or up; false when the page should keep its default action.
bool dispatchWebKey(const std::string& name, bool down, bool repeat, bool shift, EventDispatcher& dispatcher);

// Reads the gamepads and dispatches the buttons that changed since the last call.
void pollWebGamepads(EventDispatcher& dispatcher);

}  // namespace engine
