// Where calibration puts a level's stars, from a population of games: the rules hold on
// populations that make them hard (games that score alike, a weak player far behind, scores on
// every number), and each share is counted as the game grants stars (a win, score >= threshold).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/bubble-levels/Population.h"

namespace {

using Games = std::vector<PopulationGame>;

// `count` games of a policy from `first` in steps of `step`, the first `lost` of them lost.
void add(Games* games, BotPolicy policy, int count, int first, int step, int lost = 0) {
  for (int i = 0; i < count; ++i) games->push_back({policy, i >= lost, first + i * step});
}

// The share of games with 3 stars, counted here as the game grants them.
double threeStarShare(const Games& games, int threestar, bool weakOnly) {
  int n = 0, three = 0;
  for (const PopulationGame& g : games) {
    if (weakOnly && g.policy != BotPolicy::Weak) continue;
    ++n;
    three += g.won && g.score >= threestar;
  }
  return n > 0 ? static_cast<double>(three) / n : 0;
}

struct Case {
  const char* name;
  Games games;
  int bubbles;
};

std::vector<Case> cases() {
  std::vector<Case> list;
  Games spread;  // the default policy wins more and scores higher, as on most levels
  add(&spread, BotPolicy::Default, 75, 2000, 37, 15);
  add(&spread, BotPolicy::Weak, 75, 1500, 23, 35);
  list.push_back({"spread", spread, 120});
  Games behind;  // the weak policy's best wins stay below most of the default's
  add(&behind, BotPolicy::Default, 75, 5000, 20);
  add(&behind, BotPolicy::Weak, 73, 100, 10, 60);
  add(&behind, BotPolicy::Weak, 2, 5010, 1);
  list.push_back({"weak far behind", behind, 40});
  Games alike;  // half of each policy's games score the same, the rest a little more
  add(&alike, BotPolicy::Default, 40, 3000, 0);
  add(&alike, BotPolicy::Default, 35, 3100, 13);
  add(&alike, BotPolicy::Weak, 40, 2900, 0);
  add(&alike, BotPolicy::Weak, 35, 2950, 11, 20);
  list.push_back({"half score alike", alike, 200});
  Games dense;  // a score on every number of a long run around the percentiles
  add(&dense, BotPolicy::Default, 80, 1000, 1);
  add(&dense, BotPolicy::Default, 20, 1100, 5);
  add(&dense, BotPolicy::Weak, 48, 1030, 1, 10);
  add(&dense, BotPolicy::Weak, 2, 1103, 5);
  list.push_back({"dense", dense, 90});
  return list;
}

TEST(StarPlacement, KeepsTheRulesOnHardPopulations) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    StarValues v = placeStars(c.games, c.bubbles);
    EXPECT_TRUE(starMisses(c.games, v).empty()) << starMisses(c.games, v).front();
    double three = threeStarShare(c.games, v.threestar, false);
    EXPECT_GE(three, 0.10);
    EXPECT_LE(three, 0.60);
    EXPECT_GE(threeStarShare(c.games, v.threestar, true), 0.02);
    EXPECT_GE(v.threestar - v.twostar, 0.05 * v.threestar);
    EXPECT_GE(v.twostar - v.onestar, 0.05 * v.threestar);
    int lowestWin = 1 << 30;
    for (const PopulationGame& g : c.games) {
      EXPECT_NE(g.score, v.onestar);
      EXPECT_NE(g.score, v.twostar);
      EXPECT_NE(g.score, v.threestar);
      if (g.won) lowestWin = std::min(lowestWin, g.score);
    }
    // Every win earns a star, and so does what a win scores at least (10 per bubble).
    EXPECT_GT(v.onestar, 0);
    EXPECT_LE(v.onestar, std::min(lowestWin, 10 * c.bubbles));
  }
}

// Where no threshold can keep the 3-star share (every game scores alike), three stars stay within
// reach rather than out of it, and the judge says what misses.
TEST(StarPlacement, GamesThatAllScoreAlikeStillReachThreeStars) {
  Games games;
  add(&games, BotPolicy::Default, 10, 4000, 0);
  add(&games, BotPolicy::Weak, 10, 4000, 0);
  add(&games, BotPolicy::Weak, 1, 150, 0, 1);  // a lost game far below
  StarValues v = placeStars(games, 100);
  EXPECT_LT(v.threestar, 4000);
  EXPECT_GT(v.threestar, 3800);  // just below the score they share, not below the lost game
  EXPECT_LT(v.onestar, v.twostar);
  std::vector<std::string> misses = starMisses(games, v);
  ASSERT_EQ(misses.size(), 1u);
  EXPECT_NE(misses[0].find("3 stars in 95%"), std::string::npos) << misses[0];
  // A threshold on the score every game makes is named.
  misses = starMisses(games, {3000, 3500, 4000});
  ASSERT_EQ(misses.size(), 3u);
  EXPECT_EQ(misses[1], "10 of the default policy's 10 games score 4000 exactly");
}

}  // namespace
