// The players a level's stars are set and judged for, where its stars go, and whether they keep
// their rules. One policy at one aim noise plays too alike for stars: a person's score spreads
// wider, so the stars come from both of the bot's policies at three aim noises.
#pragma once
#include <string>
#include <vector>

#include "apps/bubble-levels/Bot.h"

struct Player {
  BotPolicy policy = BotPolicy::Default;
  double noise = 0;  // degrees
};

// Both policies at 0.75, 1.5 and 2.5 degrees of aim noise, default first.
const std::vector<Player>& populationPlayers();
// Each player plays seeds 1 to this many: a quarter of the games a check plays per level, so the
// players at 1.5 degrees play the first games of the check's own.
int populationSeeds(int checkSeeds);

struct PopulationGame {
  BotPolicy policy = BotPolicy::Default;
  bool won = false;
  int score = 0;
};

struct StarValues {
  int onestar = 0, twostar = 0, threestar = 0;
};

// The targets, as shares of games (the game grants stars only on a win, and a score equal to a
// threshold counts: GameData's starsForScore).
struct StarRules {
  double threeLow = 0.10, threeHigh = 0.60;  // 3 stars, over the whole population
  double weakThree = 0.02;                   // 3 stars, the weak policy's games alone
  double spacing = 0.05;                     // least gap between thresholds, a share of threestar
};

// Where the stars go, from the population's games of one level:
//   threestar at the 70th percentile of the winning scores, twostar at the 30th, onestar at most
//   what every win scores (10 per bubble of the starting board, and no more than the lowest
//   winning score), each at least 5 % of threestar below the one above;
//   threestar then moves along the scores, as little as it must, until 3 stars come in 15-50 % of
//   the games and in 3 % of the weak policy's (else 10-60 % and 2 %, the rules);
//   and no threshold lands on a score that a game of the population made: a score equal to a
//   threshold lights no star while playing but counts in the result. Each goes to the roundest
//   number in the gap between the scores that occur around it.
StarValues placeStars(const std::vector<PopulationGame>& games, int bubbles, const StarRules& rules = {});

struct StarFigures {
  double three = 0;      // share of all games with 3 stars
  double weakThree = 0;  // share of the weak policy's games with 3 stars
  int onThreshold = 0;   // games whose score is exactly a threshold
};
StarFigures starFigures(const std::vector<PopulationGame>& games, const StarValues& stars);
// Why a level's stars miss their rules (the shares, the spacing, a threshold that half of one
// policy's games score exactly); empty when they keep them.
std::vector<std::string> starMisses(const std::vector<PopulationGame>& games, const StarValues& stars,
                                    const StarRules& rules = {});
