// Every label that shows coins or lives has the new value in the frame it changes: no frame runs
// between the change and the answer that reads the labels.
#include <gtest/gtest.h>
#include <jansson.h>

#include <filesystem>
#include <string>

#include "tests/driver/DriverRun.h"

namespace {

std::string mapText(json_t* state, const char* key) {
  json_t* value = json_object_get(json_object_get(state, "map"), key);
  return json_is_string(value) ? json_string_value(value) : "";
}

TEST(LabelsFollow, CoinsAndLivesShowTheirNewValueAtOnce) {
  if (!std::filesystem::exists(kSim)) GTEST_SKIP() << "bubble-sim is not built";
  struct Case {
    const char* what;
    std::vector<std::string> commands;  // the last one makes the change
    const char* coins;                  // the screen's coin label afterwards
    int hearts;                         // full hearts on the map; -1: a game screen
  };
  const Case cases[] = {
      {"a life bought in the lives dialog",
       {"store set life 3", "store set lst 1700000000", "store set coins 50", "start", "button 0/10", "frames 20", "button 2"},
       "38",
       4},
      {"the refill bought in the lives dialog",
       {"store set life 1", "store set lst 1700000000", "store set coins 60", "start", "button 0/10", "frames 20", "button 1"},
       "10",
       5},
      {"coins credited by the host on the map",
       {"store set life 4", "store set lst 1700000000", "start", "host coins 7"},
       "57",
       4},
      {"coins from a video bought from a prop in the game",
       {"store set coins 0", "host video 1", "play 1", "button 3", "frames 40", "button 1", "host coins 20"},
       "20",
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Checked in today, so that nothing covers the map.
    std::vector<std::string> commands = {"store set ckn 1700000000"};
    commands.insert(commands.end(), c.commands.begin(), c.commands.end());
    commands.insert(commands.end(), {"state", "ui"});
    auto a = run("--seed 5 --now 1700000000", commands);
    ASSERT_EQ(a.size(), commands.size());
    for (size_t i = 0; i + 2 < a.size(); ++i) EXPECT_EQ(errorOf(a[i]), "") << commands[i];
    json_t* state = a[a.size() - 2];
    if (c.hearts < 0) {
      EXPECT_STREQ(json_string_value(json_object_get(json_object_get(state, "labels"), "coins")), c.coins);
    } else {
      EXPECT_EQ(mapText(state, "lbCoins"), c.coins);
      EXPECT_EQ(framesUnder(json_object_get(a.back(), "ui"), "name", "layerHearts", "images/heart_full.png"),
                c.hearts);
    }
    release(a);
  }
}

}  // namespace
