/*
 * Translates SDL keyboard and controller events into the engine's key codes and passes them to the
 * dispatcher. Two lookups cover keys and buttons, and a code they lack is reported to the caller
 * as not handled. Controllers are opened when their device-added events arrive, which needs
 * startGamepads to have run. Shift and the left shoulder button set the dispatcher's fine modifier
 * instead of sending a key.
 */
#include "engine/backends/sdl/SdlKeys.h"

#include "engine/input/EventDispatcher.h"

namespace engine {
namespace {

// Makes repeated starts and stops harmless: SDL counts subsystem starts, and this keeps one stop
// for one start.
bool gamepadsStarted = false;

bool keyFor(SDL_Keycode sym, KeyCode* key) {
  switch (sym) {
    case SDLK_LEFT: *key = KeyCode::Left; return true;
    case SDLK_RIGHT: *key = KeyCode::Right; return true;
    case SDLK_UP: *key = KeyCode::Up; return true;
    case SDLK_DOWN: *key = KeyCode::Down; return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: *key = KeyCode::Enter; return true;
    case SDLK_SPACE: *key = KeyCode::Space; return true;
    case SDLK_TAB: *key = KeyCode::Tab; return true;
    case SDLK_1:
    case SDLK_KP_1: *key = KeyCode::Digit1; return true;
    case SDLK_2:
    case SDLK_KP_2: *key = KeyCode::Digit2; return true;
    case SDLK_3:
    case SDLK_KP_3: *key = KeyCode::Digit3; return true;
    default: return false;
  }
}

bool keyForButton(Uint8 button, KeyCode* key) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: *key = KeyCode::Left; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: *key = KeyCode::Right; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: *key = KeyCode::Up; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: *key = KeyCode::Down; return true;
    case SDL_CONTROLLER_BUTTON_A: *key = KeyCode::Enter; return true;
    case SDL_CONTROLLER_BUTTON_B: *key = KeyCode::Back; return true;
    case SDL_CONTROLLER_BUTTON_X: *key = KeyCode::Tab; return true;
    case SDL_CONTROLLER_BUTTON_Y: *key = KeyCode::Digit1; return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: *key = KeyCode::Digit2; return true;
    case SDL_CONTROLLER_BUTTON_BACK: *key = KeyCode::Digit3; return true;
    case SDL_CONTROLLER_BUTTON_START: *key = KeyCode::Menu; return true;
    default: return false;
  }
}

}  // namespace

void startGamepads() {
  if (gamepadsStarted) return;
  // On failure the flag stays false, so a later call tries again and stopGamepads has nothing to
  // undo.
  gamepadsStarted = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

void stopGamepads() {
  if (gamepadsStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  gamepadsStarted = false;
}

bool dispatchSdlKeyOrPad(const SDL_Event& event, EventDispatcher& dispatcher) {
  KeyCode key;
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Set before the key lookup, so pressing or releasing Shift alone updates it although the
      // function then returns false.
      dispatcher.setFineModifier((event.key.keysym.mod & KMOD_SHIFT) != 0);
      if (!keyFor(event.key.keysym.sym, &key)) return false;
      // Held arrows keep turning the aim; every other key acts once per press.
      bool arrow = key == KeyCode::Left || key == KeyCode::Right || key == KeyCode::Up || key == KeyCode::Down;
      // A swallowed repeat still returns true because the key was recognised. Holding Space sends
      // one press; holding Left sends one for each repeat event.
      if (event.key.repeat && !arrow) return true;
      dispatcher.dispatchKey(key, event.type == SDL_KEYDOWN);
      return true;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // In this event `which` is a device index, while the removal event below carries an instance
      // id; that is why the removal looks the controller up first.
      SDL_GameControllerOpen(event.cdevice.which);  // closed by SDL when the subsystem stops
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(event.cdevice.which)) SDL_GameControllerClose(pad);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (event.cbutton.button == SDL_CONTROLLER_BUTTON_LEFTSHOULDER) {
        dispatcher.setFineModifier(event.type == SDL_CONTROLLERBUTTONDOWN);
        return true;
      }
      if (!keyForButton(event.cbutton.button, &key)) return false;
      dispatcher.dispatchKey(key, event.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    default:
      return false;
  }
}

}  // namespace engine
