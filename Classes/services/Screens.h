// The full screens by name, so that the game screen and the dialogs can lead to the maps that
// sit above them in the code. The screens register their factories at launch (and tests register
// what they need); until a screen is registered, going to it does nothing and answers false.
#pragma once
#include <functional>

namespace engine {
class Scene;
}

enum class Screen { LevelMap, UpMap, Game };

using ScreenFactory = std::function<engine::Scene*()>;

// A full screen that says which one it is, so that a dialog can act by the screen beneath it.
class ScreenIdentity {
 public:
  virtual ~ScreenIdentity() = default;
  virtual Screen screenKind() const = 0;
};

// An empty factory removes the screen.
void registerScreen(Screen screen, ScreenFactory factory);
bool hasScreen(Screen screen);
// Replaces the running scene with a new scene of that screen at the next frame; false when the
// screen is not registered or could not be made (a game whose level does not build), and then
// the running scene stays.
bool replaceWithScreen(Screen screen);
// A new game screen for the stored level and mode, or, when it cannot be built, the map of that
// mode, so that a broken level never leaves the player on a dead screen.
bool replaceWithGameOrMap();
