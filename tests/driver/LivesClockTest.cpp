// The lives clock across a device clock that goes back and comes forward again: the round trip
// earns no life that the real time did not, and the map shows at most one interval's wait while
// the clock reads earlier than the lives clock's start.
#include <gtest/gtest.h>
#include <jansson.h>

#include <filesystem>
#include <string>

#include "tests/driver/DriverRun.h"

namespace {

constexpr long long kRealNow = 1700000000;

TEST(LivesClock, ARoundTripOfTheDeviceClockGivesNothing) {
  if (!std::filesystem::exists(kSim)) GTEST_SKIP() << "bubble-sim is not built";
  struct Case {
    const char* what;
    long long back;     // how far the clock reads behind the real time when the game starts
    long long forward;  // how far it is moved on, on the map
    int lives;
    std::string wait;   // the map's wait for the next life at the end
  };
  // One life, 1000 s into the next one when the clock went back.
  const Case cases[] = {
      {"back 5000 s, put right", 5000, 5000, 1, "8:16"},
      {"back 5000 s, put right and 600 s on", 5000, 5600, 2, "23:16"},
      {"back a day, put right", 86400, 86400, 1, "8:16"},
      {"back 5000 s, not yet right", 5000, 3000, 1, "25:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string start = std::to_string(kRealNow - 1000);
    auto a = run("--seed 5 --now " + std::to_string(kRealNow - c.back),
                 {"store set life 1", "store set lst " + start, "start", "wait 2", "progress", "texts",
                  "clock " + std::to_string(c.forward), "wait 2", "progress", "texts"});
    ASSERT_EQ(a.size(), 10u);
    EXPECT_EQ(json_integer_value(json_object_get(a[4], "life")), 1);
    EXPECT_EQ(json_integer_value(json_object_get(a[4], "lst")), kRealNow - 1000) << "the start is kept";
    EXPECT_EQ(labelText(a[5], "lbLeftTime"), "25:00");
    EXPECT_EQ(json_integer_value(json_object_get(a[8], "life")), c.lives);
    EXPECT_EQ(labelText(a[9], "lbLeftTime"), c.wait);
    release(a);
  }
}

}  // namespace
