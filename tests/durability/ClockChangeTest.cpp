// The device clock may jump: back a little or a lot, forward a day, across a change of summer time,
// before 1970. The lives clock and the guide-line pass never take a life or pass time the player
// holds, never grant one for a jump back, and never count the same stretch of clock twice; the
// check-in day follows the local calendar.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "Classes/screens/LevelLayer.h"
#include "Classes/services/GameData.h"
#include "tests/support/GameEnvironment.h"

namespace {

constexpr int kDay = 86400;
constexpr int kInterval = GameData::kLifeInterval;

// Seconds until the next life as the level map shows it.
int waitForNextLife(GameData* data) {
  long long elapsed = static_cast<long long>(GameData::now()) - data->getLifeShortageTime();
  return kInterval - static_cast<int>(((elapsed % kInterval) + kInterval) % kInterval);
}

struct ClockChange {
  const char* name;
  long long jump;  // seconds the clock moves; the epoch-relative start is kStart
};

// 2026-03-29 00:40 UTC: twenty minutes before Central Europe moves its clocks forward an hour.
constexpr long long kStart = 1774744800;
const ClockChange kChanges[] = {
    {"back 10 s", -10},
    {"back 1 h", -3600},
    {"back 1 day", -kDay},
    {"forward 1 day", kDay},
    {"forward 1 h across the start of summer time", 3600},
    {"back before the epoch", -kStart - 100000},
};

class ClockChangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Local time only matters to day numbers; the zone makes the summer-time case a real one.
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
  }
  void TearDown() override {
    unsetenv("TZ");
    tzset();
  }
  // A fresh player whose clock reads kStart.
  static void startAt(GameEnvironment& e) { e.advanceClock(static_cast<double>(kStart - GameEnvironment::kEpoch)); }

  GameData* data = GameData::getInstance();
};

TEST_F(ClockChangeTest, LivesAreNeitherLostNorGrantedTwice) {
  for (const ClockChange& change : kChanges) {
    SCOPED_TRACE(change.name);
    GameEnvironment e;
    startAt(e);
    data->setLifeCount(2);
    data->setLifeShortageTime(GameData::now() - 1000);  // 1000 s into the next life

    e.advanceClock(static_cast<double>(change.jump));
    for (int tick = 0; tick < 3; ++tick) {
      data->updateLifeCount();  // the map's one-second clock
      e.advanceClock(1);
    }
    int lives = data->getLifeCount();
    EXPECT_GE(lives, 2) << "a life held is never taken";
    EXPECT_LE(lives, GameData::kMaxLives);
    if (change.jump < 0) {
      EXPECT_EQ(lives, 2) << "going back grants nothing";
      EXPECT_EQ(data->getLifeShortageTime(), kStart - 1000) << "and keeps the lives clock's start";
    } else {
      long long lifeSeconds = 1000 + change.jump + 3;
      EXPECT_EQ(lives, std::min<long long>(GameData::kMaxLives, 2 + lifeSeconds / kInterval));
    }

    // The clock is put right again: the round trip earns exactly what the real time (the three
    // ticks) did, as if the clock had never moved.
    if (change.jump < 0) {
      e.advanceClock(static_cast<double>(-change.jump));
      data->updateLifeCount();
      EXPECT_EQ(data->getLifeCount(), 2);
      EXPECT_EQ(waitForNextLife(data), kInterval - 1003);
      e.advanceClock(kInterval - 1003);
      data->updateLifeCount();
      EXPECT_EQ(data->getLifeCount(), 3) << "the next life comes when it would have come anyway";
    }
  }
}

TEST_F(ClockChangeTest, TheGuideLinePassNeverOutlastsItsDay) {
  for (const ClockChange& change : kChanges) {
    SCOPED_TRACE(change.name);
    GameEnvironment e;
    startAt(e);
    data->setBuyUnlimitedNavTime(1, GameData::now() - 3600);  // bought an hour ago: 23 h left
    ASSERT_EQ(data->getUnlimitedLeftTime(), kDay - 3600);

    e.advanceClock(static_cast<double>(change.jump));
    int left = data->getUnlimitedLeftTime();
    EXPECT_LE(left, kDay) << "never more than the day it was sold as";
    if (change.jump < 0) {
      EXPECT_TRUE(data->isUnlimitedNavState()) << "going back does not take the pass away";
      // Whatever the clock did, from here the pass runs out within a day of clock time.
      e.advanceClock(kDay);
      EXPECT_FALSE(data->isUnlimitedNavState());
    } else {
      EXPECT_EQ(data->isUnlimitedNavState(), change.jump < kDay - 3600);
    }
  }
}

TEST_F(ClockChangeTest, NoPassBeforeTheEpochWithoutAPurchase) {
  GameEnvironment e;
  startAt(e);
  EXPECT_FALSE(data->isUnlimitedNavState());
  e.advanceClock(static_cast<double>(-kStart - 100));  // 1969-12-31 23:58:20 UTC
  EXPECT_FALSE(data->isUnlimitedNavState());
  EXPECT_LE(data->getUnlimitedLeftTime(), 0);
  EXPECT_EQ(data->getBuyUnlimitedLifeTime(1), 0) << "nothing is written for a pass never bought";
}

// The check-in chain opens when the stored check-in and now fall on different local days: a jump
// that stays within the day (summer time starting included) opens nothing, one that leaves it does,
// and a clock before 1970 still gives a day.
TEST_F(ClockChangeTest, TheCheckInDayFollowsTheLocalCalendar) {
  auto localDate = [](long long t) {
    std::time_t tt = static_cast<std::time_t>(t);
    std::tm parts{};
    localtime_r(&tt, &parts);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
    return std::string(text);
  };
  const int checkedIn = static_cast<int>(kStart);  // 01:40 in Berlin, the night summer time starts
  for (const ClockChange& change : kChanges) {
    SCOPED_TRACE(change.name);
    long long now = kStart + change.jump;
    bool sameDay = localDate(checkedIn) == localDate(now);
    EXPECT_EQ(LevelLayer::getTimeIntForCheck(checkedIn) == LevelLayer::getTimeIntForCheck(static_cast<int>(now)),
              sameDay);
  }
  EXPECT_EQ(LevelLayer::getTimeIntForCheck(checkedIn + 3600), LevelLayer::getTimeIntForCheck(checkedIn))
      << "03:40 summer time is the same day as 01:40 winter time";
  EXPECT_EQ(LevelLayer::getTimeIntForCheck(-100000), 69 * 10000 + 11 * 100 + 30) << "1969-12-30, 21:13 in Berlin";
}

}  // namespace
