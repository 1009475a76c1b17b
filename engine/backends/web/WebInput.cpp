/*
 * Turns the browser's key names and polled gamepad buttons into key events on an EventDispatcher.
 * Keyboard events come one by one through dispatchWebKey, which looks the name up with webKeyFor
 * and passes it on as down or up. Gamepad buttons are polled instead, so pollWebGamepads compares
 * them with the state stored in held and dispatches just the differences. Both routes also set the
 * dispatcher's fine modifier.
 */
#include "engine/backends/web/WebInput.h"

#include <emscripten/html5.h>

#include <array>
#include <cstring>
#include <iterator>

#include "engine/input/EventDispatcher.h"

namespace engine {
namespace {

constexpr int kMaxPads = 4;
// The standard mapping's button numbers.
constexpr int kLeftShoulder = 4;
struct PadButton {
  int button;
  KeyCode key;
};
constexpr PadButton kPadButtons[] = {
    {14, KeyCode::Left}, {15, KeyCode::Right}, {12, KeyCode::Up},     {13, KeyCode::Down},
    {0, KeyCode::Enter}, {1, KeyCode::Back},   {2, KeyCode::Tab},     {3, KeyCode::Digit1},
    {5, KeyCode::Digit2}, {8, KeyCode::Digit3}, {9, KeyCode::Menu},
};

// What each pad held at the last poll, by the index into kPadButtons (and the fine modifier).
std::array<std::array<bool, std::size(kPadButtons) + 1>, kMaxPads> held{};

}  // namespace

bool webKeyFor(const std::string& name, KeyCode* key) {
  static constexpr struct {
    const char* name;
    KeyCode key;
  } kKeys[] = {
      {"Escape", KeyCode::Back},     {"Backspace", KeyCode::Back},   {"GoBack", KeyCode::Back},
      {"BrowserBack", KeyCode::Back}, {"ContextMenu", KeyCode::Menu}, {"ArrowLeft", KeyCode::Left},
      {"ArrowRight", KeyCode::Right}, {"ArrowUp", KeyCode::Up},       {"ArrowDown", KeyCode::Down},
      {"Enter", KeyCode::Enter},     {" ", KeyCode::Space},          {"Tab", KeyCode::Tab},
      {"1", KeyCode::Digit1},        {"2", KeyCode::Digit2},         {"3", KeyCode::Digit3},
  };
  for (const auto& k : kKeys) {
    if (name == k.name) {
      if (key) *key = k.key;
      return true;
    }
  }
  return false;
}

bool dispatchWebKey(const std::string& name, bool down, bool repeat, bool shift, EventDispatcher& dispatcher) {
  // Set before the lookup, because Shift itself is not in the table and its own press and release
  // would otherwise change nothing.
  dispatcher.setFineModifier(shift);
  KeyCode key;
  if (!webKeyFor(name, &key)) return false;
  // Held arrows keep turning the aim; every other key acts once per press.
  bool arrow = key == KeyCode::Left || key == KeyCode::Right || key == KeyCode::Up || key == KeyCode::Down;
  // A swallowed repeat still returns true below, so the page does not act on it either.
  if (!repeat || arrow) dispatcher.dispatchKey(key, down);
  return true;  // Backspace must not take the page back, nor Space scroll it, nor Tab leave the canvas
}

void pollWebGamepads(EventDispatcher& dispatcher) {
  if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
  int pads = emscripten_get_num_gamepads();
  for (int pad = 0; pad < pads && pad < kMaxPads; ++pad) {
    EmscriptenGamepadEvent state;
    auto& was = held[static_cast<size_t>(pad)];
    bool readable = emscripten_get_gamepad_status(pad, &state) == EMSCRIPTEN_RESULT_SUCCESS && state.connected &&
                    std::strcmp(state.mapping, "standard") == 0;
    // A pad in the count that is unplugged or has another mapping reads as nothing pressed, so
    // buttons it held get their release from the loop below instead of staying down.
    auto pressed = [&](int button) { return readable && button < state.numButtons && state.digitalButton[button]; };
    bool fine = pressed(kLeftShoulder);
    if (fine != was.back()) dispatcher.setFineModifier(fine);
    was.back() = fine;
    for (size_t i = 0; i < std::size(kPadButtons); ++i) {
      bool now = pressed(kPadButtons[i].button);
      if (now != was[i]) dispatcher.dispatchKey(kPadButtons[i].key, now);
      was[i] = now;
    }
  }
}

}  // namespace engine
