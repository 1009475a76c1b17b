// The map's daily check-in opens the coins chain once a day: not again after a game, a relaunch or
// a visit to the Up-mode map on the same day, and again on the next day.
#include <gtest/gtest.h>
#include <jansson.h>

#include <filesystem>

#include "tests/driver/DriverRun.h"
#include "tests/support/TempDir.h"

namespace {

TEST(DailyCheckin, TheMapOpensTheChainOnceADay) {
  if (!std::filesystem::exists(kSim)) GTEST_SKIP() << "bubble-sim is not built";
  TempDir data;
  // Noon UTC, so that the day is the same in every time zone within an hour's play.
  const std::string options = "--seed 5 --now 1700049600 --data " + data.path();
  // First visit of the day past level 1; back from a game left through its settings before the
  // first shot; the next day, back from a game again.
  auto a = run(options, {"store set ml 2", "start", "frames 30", "state", "progress", "button 0", "frames 30",
                         "play 1", "key back", "frames 12", "button 1", "frames 30", "state", "clock 86400",
                         "play 1", "key back", "frames 12", "button 1", "frames 30", "state"});
  ASSERT_EQ(a.size(), 20u);
  for (size_t i : {5u, 10u, 17u}) EXPECT_EQ(errorOf(a[i]), "") << "answer " << i;
  EXPECT_EQ(dialogsOf(a[3]), std::vector<std::string>{"RewardCoinsLayer"});
  EXPECT_EQ(json_integer_value(json_object_get(a[4], "ckn")), 1700049600);
  EXPECT_STREQ(json_string_value(json_object_get(a[12], "scene")), "LevelLayer");
  EXPECT_EQ(dialogsOf(a[12]), std::vector<std::string>{});
  EXPECT_EQ(dialogsOf(a[19]), std::vector<std::string>{"RewardCoinsLayer"});
  release(a);

  // A relaunch an hour later that day (on the stored progress) opens nothing.
  a = run("--seed 5 --now 1700139600 --data " + data.path(), {"start", "frames 30", "state"});
  ASSERT_EQ(a.size(), 3u);
  EXPECT_STREQ(json_string_value(json_object_get(a[2], "scene")), "LevelLayer");
  EXPECT_EQ(dialogsOf(a[2]), std::vector<std::string>{});
  release(a);
}

}  // namespace
