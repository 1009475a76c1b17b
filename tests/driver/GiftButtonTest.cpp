// The maps' gift button (4) asks the host for its exchange ad: a host without that service (the
// desktop, the page) hides it, one with it shows it and the button sends the request.
#include <gtest/gtest.h>
#include <jansson.h>

#include <filesystem>
#include <string>

#include "tests/driver/DriverRun.h"

namespace {

// Whether any message of a `host calls` answer is named `name`.
bool sent(json_t* calls, const std::string& name) {
  size_t i;
  json_t* call;
  // The array macro takes a missing or non-array "calls" as empty, so such an answer gives false.
  // The references are borrowed from the answer and need no release here.
  json_array_foreach(json_object_get(calls, "calls"), i, call) {
    json_t* method = json_object_get(call, "calling_method_name");
    // The type check comes first because a std::string must not be compared with the null that
    // json_string_value gives for a non-string.
    if (json_is_string(method) && json_string_value(method) == name) return true;
  }
  return false;
}

TEST(GiftButton, ShownAndSendingOnlyWhereTheHostHasTheExchangeAd) {
  if (!std::filesystem::exists(kSim)) GTEST_SKIP() << "bubble-sim is not built";
  struct Map {
    const char* name;
    const char* scene;
    // Commands that lead from the launch to this map, run after the host is set up.
    std::vector<std::string> reach;
  };
  const Map maps[] = {
      {"the level map", "LevelLayer", {"start"}},
      {"the Up map", "UpLevelLayer", {"store set ml 60", "start", "button 21", "frames 25"}},
  };
  for (const Map& map : maps) {
    for (bool service : {false, true}) {
      SCOPED_TRACE(std::string(map.name) + (service ? ", a host with the service" : ", the desktop host"));
      // The same time as --now, so that the map counts as checked in today and nothing covers it.
      std::vector<std::string> commands = {"store set ckn 1700000000"};
      if (service) commands.push_back("host exchange 1");
      commands.insert(commands.end(), map.reach.begin(), map.reach.end());
      // These four stay last, so their answers are found from the end however long `reach` is: the
      // Up map with the service gives 10 answers, state at 6 and the press at 8.
      commands.insert(commands.end(), {"state", "host calls", "button 4", "host calls"});
      auto a = run("--seed 5 --now 1700000000", commands);
      ASSERT_EQ(a.size(), commands.size());
      json_t* state = a[a.size() - 4];
      // Button 4 must be judged on the intended map, so another scene ends the test.
      ASSERT_STREQ(json_string_value(json_object_get(state, "scene")), map.scene);
      json_t* press = a[a.size() - 2];
      if (service) {
        EXPECT_EQ(errorOf(press), "");
        EXPECT_TRUE(sent(a.back(), "startExchangeAd"));
      } else {
        EXPECT_EQ(errorOf(press), std::string("button 4 in ") + map.scene + " is hidden");
        EXPECT_FALSE(sent(a.back(), "startExchangeAd"));
      }
      release(a);
    }
  }
}

TEST(GiftButton, TheHostCommandTakesOnlyAFlag) {
  if (!std::filesystem::exists(kSim)) GTEST_SKIP() << "bubble-sim is not built";
  auto a = run("", {"host exchange maybe", "host exchange", "host exchange 0"});
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(errorOf(a[0]), "host exchange: AVAILABLE is 1 or 0");
  EXPECT_FALSE(isOk(a[1]));
  EXPECT_TRUE(isOk(a[2]));
  release(a);
}

}  // namespace
