// One row of the stage table and the snapshot of a game handed to the continue dialog.
#pragma once
#include <cstdint>
#include <string>

struct StageInfo {
  int32_t stageid = 0;
  int32_t move = 0;       // bubbles the player may shoot
  int32_t onestar = 0;    // also the level's target score
  int32_t twostar = 0;
  int32_t threestar = 0;
  std::string ready;      // comma-separated colour numbers, 9 = a random basic colour
};

struct LevelState {
  int32_t score = 0;
  int32_t targetScore = 0;
  int32_t starsCollected = 0;
  int32_t starsTotal = 0;
  int32_t coinContinues = 0;
  int32_t videoContinues = 0;
};

// Stars of a score against a stage's thresholds: 3, 2, 1 or 0.
int starsForScore(int32_t score, const StageInfo& stage);
