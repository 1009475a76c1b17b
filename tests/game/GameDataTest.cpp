// The progress store: defaults, the lives clock, the pass, stars, and the mended faults.
#include <gtest/gtest.h>

#include <climits>

#include <algorithm>
#include <string>
#include <vector>

#include "Classes/services/GameData.h"
#include "engine/base/Log.h"
#include "engine/storage/UserDefault.h"
#include "tests/support/GameEnvironment.h"

namespace {

// Members are initialised in the order they are declared, so env is in place before data fetches
// the singleton; keep that order when adding members. GoogleTest builds a new fixture for each
// test, so every test gets its own environment.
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
  // A key that nothing has written reads as 0 instead of failing.
  EXPECT_EQ(data->getInt("never"), 0);
  EXPECT_FALSE(data->isUnlimitedNavState());
}

TEST_F(GameDataTest, SetLifeCountClampsAndStartsTheClockWhenDroppingBelowFive) {
  data->setLifeCount(7);
  EXPECT_EQ(data->getLifeCount(), 5);
  // Clamping 7 to 5 leaves the lives full, and with full lives no clock runs, so the start stays
  // 0.
  EXPECT_EQ(data->getLifeShortageTime(), 0);
  data->setLifeCount(-2);
  EXPECT_EQ(data->getLifeCount(), 0);
  EXPECT_EQ(data->getLifeShortageTime(), env.now());
  // The start was stamped before the clock moved, so after 100 s a write that stays below five
  // must leave it 100 s in the past. Stamping it again here would cost the player the time already
  // waited.
  data->setLifeCount(3);
  env.advanceClock(100);
  data->setLifeCount(3);
  EXPECT_EQ(data->getLifeShortageTime(), env.now() - 100);  // unchanged below five
}

// The expected pairs rest on an interval of 1500 s. 3100 s is 2 × 1500 + 100, which gives two
// lives and leaves the start 100 s back. 4000 s also holds two intervals, but from 4 lives only
// one fits under the limit of 5; the start still moves by both, leaving 1000 s.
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
    // The start is written after the count because setLifeCount stamps the clock itself when it
    // drops below five, as it does going from the second case's 5 lives to the third's 0.
    data->setLifeShortageTime(env.now() - c.ago);
    data->updateLifeCount();
    EXPECT_EQ(data->getLifeCount(), c.expectedLives) << c.lives << " lives, " << c.ago << " s ago";
    EXPECT_EQ(env.now() - data->getLifeShortageTime(), c.expectedAgo) << c.lives << " lives, " << c.ago;
  }
}

TEST_F(GameDataTest, AdditionsSaturateInsteadOfWrapping) {
  // INT_MAX - 5 + 100 does not fit an int, and signed overflow is undefined in C++, so the sum has
  // to be limited before it is formed.
  data->setCoinsCount(INT_MAX - 5);
  data->addCoinsCount(100);
  EXPECT_EQ(data->getCoinsCount(), INT_MAX);
  data->setCoinsCount(30);
  data->addCoinsCount(INT_MIN);
  EXPECT_EQ(data->getCoinsCount(), 0) << "a balance never goes below 0";
  data->setCoinsCount(-7);
  EXPECT_EQ(data->getCoinsCount(), 0);
  data->setLifeCount(3);
  // The same for lives, with the range 0 to 5: 3 + INT_MAX ends at 5, and 5 + INT_MIN at 0.
  data->addLifeCount(INT_MAX);
  EXPECT_EQ(data->getLifeCount(), 5);
  data->addLifeCount(INT_MIN);
  EXPECT_EQ(data->getLifeCount(), 0);
}

// A stored number outside its key's rule (the rule a progress import checks) reads as the key's
// default, so that nothing the game adds to or subtracts from it can overflow; said once a key.
TEST_F(GameDataTest, AStoredNumberOutsideItsRuleReadsAsItsDefault) {
  // The values are stored as raw strings, past the setters, whose own clamping would otherwise
  // keep them from ever being stored. A bad value gives the default and not the nearest limit: a
  // "life" of -2147483648 reads as 5, not 0, and "coins" of -50 reads as 50.
  struct Case {
    const char* key;
    const char* stored;
    int (*read)(GameData*);
    int expected;
  } cases[] = {
      {"life", "-2147483648", [](GameData* d) { return d->getLifeCount(); }, 5},
      {"life", "6", [](GameData* d) { return d->getLifeCount(); }, 5},
      {"life", "3", [](GameData* d) { return d->getLifeCount(); }, 3},
      {"upl", "-2147483648", [](GameData* d) { return d->getUpLevel(); }, 1},
      {"upl", "2147483647", [](GameData* d) { return d->getUpLevel(); }, 1},
      {"upl", "200000", [](GameData* d) { return d->getUpLevel(); }, 200000},
      {"trt", "2147483647", [](GameData* d) { return d->getTodayRewardTimes(); }, 0},
      {"try_nav_t", "2147483647", [](GameData* d) { return d->getTryNavTimes(); }, 0},
      {"level", "-2147483648", [](GameData* d) { return d->getCurrentLevel(); }, 1},
      {"ml", "0", [](GameData* d) { return d->getMaxLevel(); }, 1},
      {"updiff", "3", [](GameData* d) { return d->getUpDiff(); }, 0},
      {"utl", "-5", [](GameData* d) { return d->getUpCurrentLevelTmp(); }, -1},
      {"coins", "-50", [](GameData* d) { return d->getCoinsCount(); }, 50},
      {"score3", "-1", [](GameData* d) { return d->getLevelMaxScore(3); }, 0},
      {"score3", "2147483647", [](GameData* d) { return d->getLevelMaxScore(3); }, INT_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + c.stored);
    engine::UserDefault::getInstance()->setStringForKey(c.key, c.stored);
    EXPECT_EQ(c.read(data), c.expected);
  }
  // Empties the log of what the cases above wrote, so that the count below covers the "mode" reads
  // alone.
  engine::takeLogLines();
  engine::UserDefault::getInstance()->setStringForKey("mode", "9");
  // Three reads of the same bad value each give the default, but may add only one log line between
  // them.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(data->getCurrentMode(), 0);
  std::vector<std::string> lines = engine::takeLogLines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("mode") != l.npos; }), 1)
      << "said once";
}

TEST_F(GameDataTest, UpLevelIgnoresZeroAndBelow) {
  // 4 differs from the default of 1, so a setter that clamped or reset on 0 or -3 would show up
  // here.
  data->setUpLevel(4);
  data->setUpLevel(0);
  data->setUpLevel(-3);
  EXPECT_EQ(data->getUpLevel(), 4);
}

// The end is exclusive: 86399 s after the purchase the pass still holds, and one second later, at
// 24 × 60 × 60 = 86400 s, it is over.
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
  // The table runs past 440 on purpose: stage 441 exists and has a three-star score, so only the
  // counting limit can leave it out of the total.
  for (int i = 0; i <= 442; ++i) data->addStage(StageInfo{i, 20, 100, 200, 300, "0"});
  data->setLevelMaxScore(1, 100);   // exactly one star
  data->setLevelMaxScore(2, 299);   // two
  data->setLevelMaxScore(3, 300);   // three
  data->setLevelMaxScore(440, 300);
  data->setLevelMaxScore(441, 300);  // beyond the counted range
  EXPECT_EQ(data->getOwnTotalStarsCount(), 1 + 2 + 3 + 3);
  data->clearStages();
  // A table with a single default entry has to give 0, although the counted range reaches to 440.
  data->addStage(StageInfo{});
  EXPECT_EQ(data->getOwnTotalStarsCount(), 0);
}

// A threshold counts as soon as it is reached: 99 gives no star, 100 gives the first. The function
// takes the stage as an argument, so no store or fixture is needed.
TEST(StarsForScore, StrictThresholdOrder) {
  StageInfo stage{1, 20, 100, 200, 300, ""};
  EXPECT_EQ(starsForScore(99, stage), 0);
  EXPECT_EQ(starsForScore(100, stage), 1);
  EXPECT_EQ(starsForScore(200, stage), 2);
  EXPECT_EQ(starsForScore(300, stage), 3);
}

}  // namespace
