// One game of a level played by the bot on the real game screen, run headless.
#pragma once
#include <cstdint>
#include <cstdio>

#include "apps/bubble-levels/Bot.h"

namespace headless {
class Session;
}

struct PlayOptions {
  double noise = 0;      // deviation of the aim error, degrees
  BotPolicy policy = BotPolicy::Default;
  int moveOverride = 0;  // shots to give instead of the stage's `move`; 0 = the stage's own
  int mode = 0;          // 1: the stage played as an Up-mode rung
  std::FILE* shotLog = nullptr;  // one line per shot when given
  // When given, the game as bubble-sim input lines (`play`, `tap`, `frames`, `key`, `shoot`):
  // typed into a driver started with the same seed and clock, they play this very game.
  std::FILE* driverLines = nullptr;
};

// A plain record: it crosses from the worker processes through shared memory.
struct GameResult {
  int32_t level = 0;
  uint64_t seed = 0;
  bool played = false;  // false: the level could not be started
  bool won = false;
  int32_t score = 0;
  int32_t stars = 0;
  int32_t shotsLeft = 0;
  int32_t shots = 0;
  int32_t move = 0;  // the shots the game started with
  int32_t onestar = 0, twostar = 0, threestar = 0;
  int32_t bubbles = 0;  // bubbles on the starting board
  double seconds = 0;   // processor time of the game
};

// The language and its search paths, as the game installs them at launch; once per session.
void prepareGameAssets();

GameResult playOneGame(headless::Session& session, int level, uint64_t seed, const PlayOptions& options);
