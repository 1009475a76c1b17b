// Many games at once. The engine's director, file utilities, progress store and random sources
// are process-wide singletons, so games cannot run on threads side by side; each worker is a
// process of its own (forked before any game state exists) with its own progress store, and the
// results come back through shared memory.
#pragma once
#include <cstdint>
#include <vector>

#include "apps/bubble-levels/GameRun.h"
#include "apps/bubble-levels/Population.h"
#include "apps/shared/HeadlessSession.h"

struct GameJob {
  int level = 0;
  uint64_t seed = 0;
  int moveOverride = 0;
  // Who plays this game when not the setup's player: calibration and the full check mix them.
  bool ownPlayer = false;
  Player player;
};

struct WorkerSetup {
  headless::SessionOptions session;  // each worker gets its own data folder
  double noise = 0;
  BotPolicy policy = BotPolicy::Default;
  int workers = 1;
  bool progress = true;  // a progress bar with the time left on standard error
};

// The results in job order. A job whose worker died is returned with played == false;
// *failedWorkers counts such workers.
std::vector<GameResult> runGames(const std::vector<GameJob>& jobs, const WorkerSetup& setup, int* failedWorkers);
