// The bonus tables of a shot.
#include <gtest/gtest.h>

#include <climits>

#include "Classes/board/ScoreRules.h"

namespace {

// Checks the bonuses by number of bubbles: nothing up to one bubble, then tables that grow faster
// than the count, with a drop worth about twice a pop (65 and 131 for three).
TEST(ScoreRules, PopAndDropBonusTables) {
  struct Case {
    int bubbles, pop, drop;
  } cases[] = {
      {-1, 0, 0},    {0, 0, 0},     {1, 0, 0},     {2, 27, 55},    {3, 65, 131},
      {4, 110, 221}, {5, 160, 321}, {6, 215, 430}, {10, 460, 921},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(getPopBonus(c.bubbles), c.pop) << c.bubbles;
    EXPECT_EQ(getDropBonus(c.bubbles), c.drop) << c.bubbles;
  }
  EXPECT_EQ(getPopBonus(INT_MAX), INT_MAX);  // saturates instead of overflowing
}

}  // namespace
