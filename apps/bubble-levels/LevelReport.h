// The figures of a level over many games, the curve's plan they are judged against, and the
// table and JSON written from them.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "apps/bubble-levels/Bot.h"
#include "apps/bubble-levels/GameRun.h"

// One row of the level plan (tools/levelgen/plan.csv): the band a level belongs to and the win
// rate it is tuned for, and the win rates it must keep at 1.5 degrees of aim noise. A planned hard
// level may fall further behind its predecessors.
struct PlanRow {
  std::string band;       // "shipped", "intro", "normal", "hard", "breather"
  double targetWin = 0.8; // what calibration aims at
  double floor = -1;      // least win rate of the default policy; < 0 = requiredWinRate's
  double ceiling = 1;     // most win rate of the default policy
  double weakFloor = 0.4; // least win rate of the weak policy
  bool plannedHard() const { return band == "hard"; }
};
// False with the reason when the file cannot be read; a missing level reads as "normal".
bool readPlan(const std::string& file, std::map<int, PlanRow>* plan, std::string* error);

struct LevelStats {
  int level = 0;
  int games = 0;
  int unplayable = 0;  // games that could not start
  double winRate = 0;
  double shotsLeftMedian = 0;  // on a win
  int scoreP10 = 0, scoreP50 = 0, scoreP90 = 0;
  double atLeast[4] = {0, 0, 0, 0};  // share of games reaching 1, 2, 3 stars (index = stars)
  double secondsPerGame = 0;
  int move = 0, onestar = 0, twostar = 0, threestar = 0;
  int bubbles = 0;  // on the starting board
  std::vector<int> winningScores;  // sorted
};

std::vector<LevelStats> summarise(const std::vector<GameResult>& results);

// The value at fraction q (0..1) of a sorted list; 0 for an empty one.
int percentile(const std::vector<int>& sorted, double q);

// The minimum win rate a level must reach (90% for the first thirty, else 60%).
double requiredWinRate(int level);
// The default policy's win-rate limits of a level: the plan's, never below 90 % on 1-30 and never
// above 70 % on a planned hard level.
double leastWinRate(const std::map<int, PlanRow>& plan, int level);
double mostWinRate(const std::map<int, PlanRow>& plan, int level);
const PlanRow& planFor(const std::map<int, PlanRow>& plan, int level);

// The curve by bands of 50 levels (1-50, 51-100, ...): each band's mean win rate of the default
// policy, planned breathers left out, must be at least 2 points below the band before. Prints the
// table (with the weak policy's means beside when given) and returns what misses.
std::vector<std::string> printBands(const std::vector<LevelStats>& stats, const std::vector<LevelStats>* weak,
                                    const std::map<int, PlanRow>& plan, std::FILE* out);
// Why a level misses its targets for games of that policy; empty when it meets them. `stats` is in
// level order.
std::vector<std::string> targetMisses(const std::vector<LevelStats>& stats, size_t index,
                                      const std::map<int, PlanRow>& plan, BotPolicy policy);

void printTable(const std::vector<LevelStats>& stats, const std::map<int, PlanRow>& plan, BotPolicy policy,
                std::FILE* out);
bool writeJson(const std::vector<LevelStats>& stats, const std::map<int, PlanRow>& plan, double noise, int seeds,
               BotPolicy policy, const std::string& file, std::string* error);
const char* policyName(BotPolicy policy);
