// Launching the game the same way from every front end (the desktop window, the web page): the
// asset tree and its language search paths, the progress store's folder, the design resolution,
// the stage table and the first screen; then the lifecycle (background, foreground) and what a
// front end does after each frame.
//
// Until the level map and the dialogs exist, the first screen is a level, and the game screen's
// dialogs are answered here: a won level goes on to the next one after a short pause, a lost one
// starts again, and leaving the level calls `onLeave`.
#pragma once
#include <functional>
#include <string>

struct LaunchOptions {
  std::string assets;  // the runtime asset tree
  std::string data;    // the progress store's folder (made when missing)
  std::string lang;    // "en" or "zh"
  int level = 1;       // the level to open
  std::function<void()> onLeave;          // the player left the level
  std::function<void()> beforeNextLevel;  // a next level is about to be built
};

class GameLaunch {
 public:
  // Files, language and design resolution: before the platform is installed (its text metrics
  // need nothing of this, but labels built later do). False with the reason for a folder that
  // cannot be made (the game still runs, keeping nothing).
  static bool prepare(const LaunchOptions& options, std::string* warning);
  // The stage table and the first screen; false with the reason printed when it cannot be built.
  static bool launch(const LaunchOptions& options);
  // After every frame the front end runs.
  static void afterFrame();
  static void enterBackground();
  static void enterForeground();
};
