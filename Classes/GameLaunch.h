// Launching the game the same way from every front end (the desktop window, the web page): the
// asset tree, the progress store's folder, the language and the design resolution; then the
// application (GameApplication: the title, then the level map), or a level straight away when
// one is asked for; and what a front end does after each frame.
//
// A way to a map that the game screen only names is answered here with the level map.
#pragma once
#include <functional>
#include <string>

struct LaunchOptions {
  std::string assets;  // the runtime asset tree
  std::string data;    // the progress store's folder (made when missing)
  std::string lang;    // "en" or "zh"
  int level = 0;       // a level to open at once; 0 = the title, then the map
  std::function<void()> beforeNewScreen;  // a map or a game screen is about to be built
};

class GameLaunch {
 public:
  // Before the platform is installed. False with the reason for a data folder that cannot be
  // made (the game still runs, keeping nothing).
  static bool prepare(const LaunchOptions& options, std::string* warning);
  // The application's launch; false with the reason printed when the game cannot start.
  static bool launch(const LaunchOptions& options);
  // Has each new map and game screen run `hook` before it is built (a front end lays them out
  // for its window's shape then).
  static void callBeforeEachScreen(std::function<void()> hook);
  // After every frame the front end runs.
  static void afterFrame();
  // The application goes (before the platform does).
  static void shutdown();
};
