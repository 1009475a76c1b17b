// The ladder's pure rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "Classes/services/UpLadder.h"
#include "engine/base/Random.h"

namespace {

// Checks the ladder's rules as plain functions, with tables of inputs and expected results and no
// screen or stored progress. They cover how far the ladder may run, which stage a draw gives and
// where the title starts. The one shared state is the engine's random generator, which is seeded
// anew for each range.
TEST(UpLadder, TheLadderRunsAtMostTwiceTheFrontierAhead) {
  // The limit is 2 * (maxLevel - 1): a frontier of 51 allows rung 100 but not 101. The INT_MAX and
  // INT_MIN rows hold only if the doubling does not overflow.
  struct Case {
    int upLevel, maxLevel;
    bool beyond;
  } cases[] = {{100, 51, false}, {101, 51, true}, {1, 1, true},   {1, 2, false},          {2, 2, false},
               {3, 2, true},     {1, 0, true},    {-5, 0, false}, {INT_MAX, INT_MAX, false}, {INT_MAX, INT_MIN, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(upladder::isBeyondLimit(c.upLevel, c.maxLevel), c.beyond) << c.upLevel << " / " << c.maxLevel;
  }
}

TEST(UpLadder, ADrawIsOneOfStage11ToTenBeyondTheFrontierAtMost440) {
  // The stage is 11 + random mod maxLevel, capped at 440, so 439 with frontier 440 gives 450 and
  // becomes 440. A frontier of 0 or less gives 11.
  struct Case {
    uint32_t random;
    int maxLevel, stage;
  } cases[] = {{0, 60, 11},           {59, 60, 70},  {60, 60, 11},     {429, 440, 440}, {439, 440, 440},
               {428, 440, 439},       {0, 1, 11},    {12345, 0, 11},   {7, -3, 11},     {UINT32_MAX, 1000, 306},
               {UINT32_MAX, 60, 26}};  // 4294967295 mod 1000 = 295, mod 60 = 15
  for (const auto& c : cases) EXPECT_EQ(upladder::drawStage(c.random, c.maxLevel), c.stage) << c.random;
  for (int position : {0, -1, 441, 100000}) EXPECT_FALSE(upladder::isStageChosen(position)) << position;
  for (int position : {1, 11, 440}) EXPECT_TRUE(upladder::isStageChosen(position)) << position;
}

TEST(UpLadder, SeededDrawsCoverExactlyTheStageRange) {
  for (uint32_t seed : {1u, 7u, 20261224u}) {
    for (int frontier : {60, 440, 5000}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", frontier " + std::to_string(frontier));
      // Fixed seeds make the 4000 draws repeatable, so exact end values can be expected.
      engine::seedRandom32(seed);
      int lowest = INT_MAX, highest = INT_MIN;
      for (int i = 0; i < 4000; ++i) {
        int stage = upladder::drawStage(engine::randomUint32(), frontier);
        lowest = std::min(lowest, stage);
        highest = std::max(highest, stage);
      }
      // Above frontier 440 most draws are capped at 440 and the lowest stages come up rarely.
      if (frontier <= 440) {
        EXPECT_EQ(lowest, 11);
      } else {
        EXPECT_GE(lowest, 11);
      }
      EXPECT_EQ(highest, std::min(frontier + 10, 440));
    }
  }
}

TEST(UpLadder, TheTitleStartsFromTheRungBeforeTheChange) {
  // Status 1 starts one rung lower but not below 1, and status 2 starts at upLevel - upDiff, as 8
  // - (-2) = 10. Status 0 ignores upDiff.
  struct Case {
    int status, upLevel, upDiff;
    bool shown;
    int rung;
  } cases[] = {{0, 7, -3, true, 7},  {1, 12, 0, true, 11}, {1, 1, 0, true, 1}, {2, 8, -2, true, 10},
               {2, 398, -3, true, 401}, {3, 5, 0, false, 0}, {-1, 5, 0, false, 0}};
  for (const auto& c : cases) {
    int rung = 0;
    EXPECT_EQ(upladder::titleRungBefore(c.status, c.upLevel, c.upDiff, &rung), c.shown) << c.status;
    if (c.shown) {
      EXPECT_EQ(rung, c.rung) << c.status << " " << c.upLevel;
    }
  }
}

}  // namespace
