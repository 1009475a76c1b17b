// The progress store: defaults, the lives clock, the pass, stars, and the mended faults.
#include <gtest/gtest.h>

#include <climits>

#include "Classes/services/GameData.h"
#include "tests/support/GameEnvironment.h"

namespace {

class GameDataTest : public ::testing::Test {
 protected:
  GameEnvironment env;
  GameData* data = GameData::getInstance();
};

TEST_F(GameDataTest, FreshInstallationDefaults) {
  EXPECT_EQ(data->getLifeCount(), 5);
  EXPECT_EQ(data->getCoinsCount(), 50);
  EXPECT_EQ(data->getCurrentLevel(), 1);
  EXPECT_EQ(data->getMaxLevel(), 1);
  EXPECT_EQ(data->getCurrentMode(), 0);
  EXPECT_EQ(data->getUpLevel(), 1);
  EXPECT_EQ(data->getUpStatus(), 1);
  EXPECT_EQ(data->getUpDiff(), 0);
  EXPECT_EQ(data->getUpCurrentLevelTmp(), -1);
  EXPECT_EQ(data->getLevelMaxScore(7), 0);
  EXPECT_TRUE(data->isMusicOn() && data->isSoundOn() && data->isNotify());
  EXPECT_FALSE(data->isAdRemoved() || data->hasPermNavTool() || data->isLevelShared(3));
  EXPECT_EQ(data->getInt("never"), 0);
  EXPECT_FALSE(data->isUnlimitedNavState());
}

TEST_F(GameDataTest, SetLifeCountClampsAndStartsTheClockWhenDroppingBelowFive) {
  data->setLifeCount(7);
  EXPECT_EQ(data->getLifeCount(), 5);
  EXPECT_EQ(data->getLifeShortageTime(), 0);
  data->setLifeCount(-2);
  EXPECT_EQ(data->getLifeCount(), 0);
  EXPECT_EQ(data->getLifeShortageTime(), env.now());
  data->setLifeCount(3);
  env.advanceClock(100);
  data->setLifeCount(3);
  EXPECT_EQ(data->getLifeShortageTime(), env.now() - 100);  // unchanged below five
}

TEST_F(GameDataTest, UpdateLifeCountGivesWholeIntervalsAndCarriesTheRest) {
  struct Case {
    int lives;
    int ago;
    int expectedLives;
    int expectedAgo;
  } cases[] = {
      {2, 3100, 4, 100},
      {4, 4000, 5, 1000},
      {0, 1499, 0, 1499},
      {5, 9999, 5, 9999},       // full: nothing happens
      {2, -600, 2, -600},       // clock went back: no life taken, the start is kept for its return
  };
  for (const auto& c : cases) {
    data->setLifeCount(c.lives);
    data->setLifeShortageTime(env.now() - c.ago);
    data->updateLifeCount();
    EXPECT_EQ(data->getLifeCount(), c.expectedLives) << c.lives << " lives, " << c.ago << " s ago";
    EXPECT_EQ(env.now() - data->getLifeShortageTime(), c.expectedAgo) << c.lives << " lives, " << c.ago;
  }
}

TEST_F(GameDataTest, AdditionsSaturateInsteadOfWrapping) {
  data->setCoinsCount(INT_MAX - 5);
  data->addCoinsCount(100);
  EXPECT_EQ(data->getCoinsCount(), INT_MAX);
  data->setCoinsCount(INT_MIN + 1);
  data->addCoinsCount(-100);
  EXPECT_EQ(data->getCoinsCount(), INT_MIN);
  data->setLifeCount(3);
  data->addLifeCount(INT_MAX);
  EXPECT_EQ(data->getLifeCount(), 5);
  data->addLifeCount(INT_MIN);
  EXPECT_EQ(data->getLifeCount(), 0);
}

TEST_F(GameDataTest, UpLevelIgnoresZeroAndBelow) {
  data->setUpLevel(4);
  data->setUpLevel(0);
  data->setUpLevel(-3);
  EXPECT_EQ(data->getUpLevel(), 4);
}

TEST_F(GameDataTest, GuideLinePassLastsExactlyADay) {
  data->setBuyUnlimitedNavTime(1, env.now());
  env.advanceClock(86399);
  EXPECT_TRUE(data->isUnlimitedNavState());
  EXPECT_EQ(data->getUnlimitedLeftTime(), 1);
  env.advanceClock(1);
  EXPECT_FALSE(data->isUnlimitedNavState());
}

TEST_F(GameDataTest, OwnStarsCountThresholdsInclusiveAndOnlyUpTo440) {
  data->clearStages();
  for (int i = 0; i <= 442; ++i) data->addStage(StageInfo{i, 20, 100, 200, 300, "0"});
  data->setLevelMaxScore(1, 100);   // exactly one star
  data->setLevelMaxScore(2, 299);   // two
  data->setLevelMaxScore(3, 300);   // three
  data->setLevelMaxScore(440, 300);
  data->setLevelMaxScore(441, 300);  // beyond the counted range
  EXPECT_EQ(data->getOwnTotalStarsCount(), 1 + 2 + 3 + 3);
  data->clearStages();
  data->addStage(StageInfo{});
  EXPECT_EQ(data->getOwnTotalStarsCount(), 0);
}

TEST(StarsForScore, StrictThresholdOrder) {
  StageInfo stage{1, 20, 100, 200, 300, ""};
  EXPECT_EQ(starsForScore(99, stage), 0);
  EXPECT_EQ(starsForScore(100, stage), 1);
  EXPECT_EQ(starsForScore(200, stage), 2);
  EXPECT_EQ(starsForScore(300, stage), 3);
}

}  // namespace
