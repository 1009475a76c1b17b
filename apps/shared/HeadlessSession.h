// The game run headless in this process: the headless platform, the asset search paths, a
// progress store folder, the seeded random sources and the design resolution, as every headless
// tool (bubble-sim, bubble-levels) sets them up; plus the few steps a tool takes on a game screen.
// One session at a time per process: the engine's director, file utilities and store are
// process-wide singletons.
#pragma once
#include <cstdint>
#include <string>

#include "engine/backends/headless/HeadlessPlatform.h"

class GameScene;

namespace headless {

struct SessionOptions {
  std::string assets;   // runtime asset tree; empty = the one built beside the executable
  std::string overlay;  // searched before everything else; empty = none
  std::string data;     // progress store folder; empty = a fresh temporary one, removed at the end
  int64_t now = -1;     // wall clock at start; -1 = the real time
  bool seeded = false;  // fixed seed for the game's random sources
  int64_t seed = 0;
  float windowHeight = 480;
};

// build/assets beside build/bin/<tool>.
std::string defaultAssetTree();

class Session {
 public:
  explicit Session(SessionOptions options);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  const SessionOptions& options() const { return options_; }
  engine::HeadlessPlatform& platform() { return platform_; }
  // N frames of the fixed step.
  void runFrames(long count);

 private:
  SessionOptions options_;
  engine::HeadlessPlatform platform_;
  std::string temporaryData_;
};

// N frames of the fixed step on whatever platform runs the game.
void runFrames(long count);

// The game screen of the running scene, or null.
GameScene* runningGame();

// Stores the level (mode 0) or the Up stage (mode 1) and the mode, loads the stage table if
// needed and runs a new game screen (replacing the running scene, which takes one frame).
// Null with the reason in *error when the screen cannot be built.
GameScene* startGame(int level, int mode, std::string* error);

// Why a touch reaches nothing just after a press that closed a dialog or replaced the screen.
inline constexpr const char* kHeldTouch =
    "a press closed a dialog or replaced the screen less than 0.4 s ago: a touch that begins now is a double "
    "tap's second and reaches nothing";

// A finger on the screen at the game's aim point for `degrees` (GameScene::aimPoint): touches
// down (unless the game already aims with a touch) and moves there; with fire, lifts the touch
// there. The touch goes through the screen's listeners as a player's does, so that whatever
// covers the game (a dialog, the tutorial card) takes it first. False with the reason when the
// game refused the touch or did not fire.
bool aimFromShooter(GameScene* game, double degrees, bool fire, std::string* error);

}  // namespace headless
