// The headless driver as its users run it: one JSON line per command, errors that do not end
// the run, and a progress store that outlives the process.
#include <gtest/gtest.h>
#include <jansson.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/driver/DriverRun.h"
#include "tests/support/TempDir.h"
#include "tests/support/Prerequisite.h"

namespace {

class Driver : public ::testing::Test {
 protected:
  void SetUp() override {
    BUBBLE_NEEDS(std::filesystem::exists(kSim), "bubble-sim is not built");
  }
};

TEST_F(Driver, AnswersEveryCommandWithOneLineAndGoesOnAfterErrors) {
  auto answers = run("--now 1700000000", {"state", "frames 60", "bogus", "frames x", "touch up 1 2", "clock 100",
                                          "store set coins 77", "store get coins", "tap 10 10", "key back", "log",
                                          "sounds", "play 99999", "quit", "state"});
  // The fourteenth answer belongs to quit itself; the back key at index 9 does not end the run
  // here, as no screen has been started.
  ASSERT_EQ(answers.size(), 14u);  // nothing after quit
  EXPECT_EQ(json_integer_value(json_object_get(answers[0], "clock")), 1700000000);
  EXPECT_TRUE(isOk(answers[1]));
  EXPECT_EQ(errorOf(answers[2]), "unknown command: bogus");
  EXPECT_FALSE(errorOf(answers[3]).empty());
  EXPECT_EQ(errorOf(answers[4]), "no touch is down");
  // The clock command adds to the time instead of setting it: 60 frames make 1 second and the
  // command 100 more, so 1700000000 becomes 1700000101.
  EXPECT_EQ(json_integer_value(json_object_get(answers[5], "clock")), 1700000101);
  EXPECT_STREQ(json_string_value(json_object_get(answers[7], "value")), "77");
  EXPECT_TRUE(json_is_array(json_object_get(answers[10], "log")));
  EXPECT_NE(errorOf(answers[12]).find("cannot build the game screen"), std::string::npos);
  release(answers);
}

// A missing key reads as 0 here and as false in flagOf.
int integerOf(json_t* answer, const char* key) {
  return static_cast<int>(json_integer_value(json_object_get(answer, key)));
}
bool flagOf(json_t* answer, const char* key) { return json_is_true(json_object_get(answer, key)); }

// A relative overlay with an 11-shot stage 1 (its shot leaves 10: the warning shows) and stage 4,
// the guide-line level with its tutorial card. The driver answers with what the game did.
TEST_F(Driver, AHugeUnknownCommandIsQuotedByItsStartOnly) {
  auto answers = run("", {std::string(100000, 'x'), "state"});
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(errorOf(answers[0]), "unknown command: " + std::string(40, 'x') + "\u2026 (100000 bytes)");
  release(answers);
}

// Stored numbers at the ends of int, each on the path that once did arithmetic on it unchecked (the
// alarm's delay, the level map, the rewarded video): the driver answers every command, which under
// the sanitizers means that nothing overflowed.
TEST_F(Driver, StoredNumbersAtTheEndsOfIntOverflowNothing) {
  const std::vector<std::vector<std::string>> sessions = {
      {"start", "store set life -2147483648", "background", "foreground"},
      {"store set level -2147483648", "start", "frames 30"},
      {"start", "store set trt 2147483647", "host video 1", "button 11", "frames 60", "button 1", "wait 4",
       "frames 60"},
  };
  for (const auto& commands : sessions) {
    SCOPED_TRACE(commands[1]);
    auto answers = run("--seed 2 --now 1700000000", commands);
    EXPECT_EQ(answers.size(), commands.size());
    for (json_t* answer : answers) EXPECT_EQ(errorOf(answer), "");
    release(answers);
  }
}

// A relative overlay with an 11-shot stage 1 (its shot leaves 10: the warning shows) and stage 4,
// the guide-line level with its tutorial card. The driver answers with what the game did.
TEST_F(Driver, AimShootStateAndSettleTellTheTruth) {
  TempDir dir;
  std::string stages = "<stages>";
  for (int n = 0; n <= 4; ++n) {
    stages += "<stage><stageid>" + std::to_string(n) + "</stageid><move>11</move><onestar>100</onestar>"
              "<twostar>200</twostar><threestar>300</threestar><ready>2</ready></stage>";
  }
  writeEncrypted(dir / "overlay/share/stage", stages + "</stages>");
  // Only level 1 gets a map in the overlay, so "play 4" has to find its map outside it.
  writeEncrypted(dir / "overlay/share/map/m1",
                 "<map orientation=\"orthogonal\" width=\"11\" height=\"1\" tilewidth=\"32\" tileheight=\"32\">"
                 "<layer name=\"bubble\" width=\"11\" height=\"1\"><data encoding=\"csv\">"
                 "8,0,0,0,0,1,1,0,0,0,0</data></layer></map>");
  // The run starts inside the temporary folder, the only place from which the relative name
  // "overlay" leads to these files.
  auto answers = run("--overlay overlay --seed 1",
                     {"play 1", "state", "shoot 10", "shoot 90", "state", "aim 90", "settle", "state", "log", "play 4",
                      "state", "shoot 90"},
                     dir.path());
  ASSERT_EQ(answers.size(), 12u);
  EXPECT_TRUE(isOk(answers[0])) << errorOf(answers[0]);
  EXPECT_EQ(integerOf(answers[1], "leftBubbleCount"), 11);  // the overlay's stage, found from a relative path
  EXPECT_FALSE(flagOf(answers[1], "busy"));
  EXPECT_FALSE(flagOf(answers[1], "tutorial"));
  // The refused shot at 10 degrees costs no bubble: the count goes from 11 to 10 for the one at 90
  // alone.
  EXPECT_NE(errorOf(answers[2]).find("below the limit"), std::string::npos) << errorOf(answers[2]);
  EXPECT_TRUE(isOk(answers[3])) << errorOf(answers[3]);
  EXPECT_TRUE(flagOf(answers[4], "busy"));
  // Aiming is refused between the shot and "settle", which runs the game until the shot is over.
  EXPECT_NE(errorOf(answers[5]).find("a shot is in progress"), std::string::npos) << errorOf(answers[5]);
  EXPECT_TRUE(flagOf(answers[6], "settled"));
  EXPECT_GT(json_real_value(json_object_get(answers[6], "seconds")), 1.5);  // the warning is part of the shot
  EXPECT_FALSE(flagOf(answers[7], "busy"));
  EXPECT_TRUE(flagOf(answers[7], "controlsEnabled"));
  EXPECT_EQ(integerOf(answers[7], "leftBubbleCount"), 10);
  char* log = json_dumps(answers[8], JSON_COMPACT);
  EXPECT_EQ(std::string(log).find("missing"), std::string::npos) << log;  // the language folder is searched
  std::free(log);
  EXPECT_TRUE(flagOf(answers[10], "tutorial"));
  EXPECT_NE(errorOf(answers[11]).find("tutorial card"), std::string::npos) << errorOf(answers[11]);
  release(answers);

  auto none = run("--overlay no-such-folder", {"state"}, dir.path());
  EXPECT_TRUE(none.empty());  // refused at the start, loudly on standard error
  release(none);
}

// A winning shot that frees the last star and earns a pop bonus: what the win dialog shows, the
// stars it lights and the best score stored all count every point of that shot. The bonus of the
// 20 popped bubbles alone decides the third star (1000).
TEST_F(Driver, TheWinOfAShotWithAPopBonusStoresTheScoreShown) {
  TempDir dir;
  std::string stages = "<stages>";
  for (int n = 0; n <= 1; ++n) {
    stages += "<stage><stageid>" + std::to_string(n) + "</stageid><move>2</move><onestar>100</onestar>"
              "<twostar>200</twostar><threestar>1000</threestar><ready>2</ready></stage>";
  }
  writeEncrypted(dir / "overlay/share/stage", stages + "</stages>");
  // Two rows of colour 2 with the star in the middle of the top one; the shot fills the gap.
  writeEncrypted(dir / "overlay/share/map/m1",
                 "<map orientation=\"orthogonal\" width=\"11\" height=\"2\" tilewidth=\"32\" tileheight=\"32\">"
                 "<layer name=\"bubble\" width=\"11\" height=\"2\"><data encoding=\"csv\">"
                 "3,3,3,3,3,10,3,3,3,3,3,3,3,3,3,0,0,3,3,3,3,0</data></layer></map>");
  auto answers =
      run("--overlay overlay --seed 1", {"play 1", "shoot 90", "settle", "wait 6", "state", "store get score1"},
          dir.path());
  ASSERT_EQ(answers.size(), 6u);
  for (json_t* answer : answers) ASSERT_EQ(errorOf(answer), "");
  json_t* state = answers[4];
  int shown = integerOf(state, "score");
  EXPECT_GT(shown, 1000);
  json_t* dialog = json_array_get(json_object_get(state, "dialogs"), 0);
  ASSERT_NE(dialog, nullptr);
  EXPECT_STREQ(json_string_value(json_object_get(dialog, "class")), "GameWinLayer");
  EXPECT_EQ(json_string_value(json_object_get(json_object_get(dialog, "labels"), "lbScore")),
            "Score: " + std::to_string(shown));
  EXPECT_EQ(integerOf(dialog, "starsLit"), 3);
  EXPECT_EQ(json_string_value(json_object_get(answers[5], "value")), std::to_string(shown));
  release(answers);
}

TEST_F(Driver, ProgressSurvivesARunWithTheSameDataFolder) {
  // Declared outside both runs, so the folder is still there when the second process opens it.
  TempDir data;
  auto first = run("--data " + data.path(), {"store set coins 123", "store set ml 7", "quit"});
  release(first);
  auto second = run("--data " + data.path(), {"progress", "quit"});
  ASSERT_GE(second.size(), 1u);
  EXPECT_EQ(json_integer_value(json_object_get(second[0], "coins")), 123);
  EXPECT_EQ(json_integer_value(json_object_get(second[0], "ml")), 7);
  // The first run never stored this value, so 5 is what a fresh store starts with.
  EXPECT_EQ(json_integer_value(json_object_get(second[0], "life")), 5);
  release(second);
}

TEST_F(Driver, ASeededRunReplaysExactly) {
  std::string maps = std::string(BUBBLE_BINARY_DIR) + "/assets/share/map";
  BUBBLE_NEEDS(std::filesystem::exists(maps + "/m3"), "no shipped levels in the built asset tree");
  std::vector<std::string> commands = {"play 3"};
  for (int angle : {60, 75, 95, 110, 125}) {  // fewer than the level's shots
    commands.push_back("shoot " + std::to_string(angle));
    commands.push_back("settle");
  }
  commands.push_back("board");
  commands.push_back("state");
  auto text = [&] {
    auto answers = run("--seed 11 --now 1700000000", commands);
    std::string all;
    for (json_t* a : answers) {
      char* line = json_dumps(a, JSON_COMPACT | JSON_SORT_KEYS);
      all += line;
      all += "\n";
      std::free(line);
    }
    release(answers);
    return all;
  };
  std::string first = text();
  EXPECT_EQ(first.find("error"), std::string::npos) << first;
  EXPECT_EQ(first, text());
}

TEST_F(Driver, EveryShippedLevelBuildsItsGameScreen) {
  std::string maps = std::string(BUBBLE_BINARY_DIR) + "/assets/share/map";
  std::vector<std::string> commands;
  int levels = 0;
  for (int n = 1; std::filesystem::exists(maps + "/m" + std::to_string(n)); ++n, ++levels) {
    commands.push_back("play " + std::to_string(n));
    commands.push_back("state");
  }
  BUBBLE_NEEDS(levels != 0, "no shipped levels in the built asset tree");
  auto answers = run("--seed 1", commands);
  ASSERT_EQ(answers.size(), commands.size());
  for (int n = 1; n <= levels; ++n) {
    json_t* played = answers[static_cast<size_t>(2 * (n - 1))];
    json_t* state = answers[static_cast<size_t>(2 * (n - 1) + 1)];
    EXPECT_TRUE(isOk(played)) << "level " << n << ": " << errorOf(played);
    EXPECT_STREQ(json_string_value(json_object_get(state, "scene")), "GameScene") << n;
    EXPECT_EQ(json_integer_value(json_object_get(state, "stageid")), n);
    EXPECT_GT(json_integer_value(json_object_get(state, "starsTotal")), 0) << "level " << n << " has no star";
    EXPECT_TRUE(json_is_true(json_object_get(state, "controlsEnabled"))) << n;
  }
  release(answers);
}

}  // namespace

namespace {

std::string compact(json_t* value) {
  // Without JSON_ENCODE_ANY only arrays and objects are dumped; a bare value or a missing one
  // gives an empty text.
  char* text = json_dumps(value, JSON_COMPACT);
  std::string out = text ? text : "";
  std::free(text);
  return out;
}

// The host commands reach the game through the bridge and the exported functions, and `host
// calls` lists what the game asked of the host, in order.
TEST_F(Driver, HostCommandsGoThroughTheExportedFunctionsAndTheCallsAreListedInOrder) {
  auto a = run("--seed 3", {"store set coins 10", "host coins 5", "host award apk 7", "host award apk 7",
                            "progress", "host video 1 2", "host price none", "host calls", "host reply x {bad",
                            "host top", "host nonsense"});
  ASSERT_EQ(a.size(), 11u);
  for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 9u}) EXPECT_TRUE(isOk(a[i])) << i << ": " << compact(a[i]);
  EXPECT_EQ(json_integer_value(json_object_get(a[4], "coins")), 22);
  EXPECT_EQ(compact(json_object_get(a[7], "calls")), "[]");
  EXPECT_EQ(errorOf(a[8]), "host reply: JSON-PARAMS must be a JSON object");
  EXPECT_EQ(errorOf(a[10]).rfind("usage: host calls", 0), 0u);
  release(a);

  // Level 10 played out: the continue dialog asks whether a video is ready; its video button sends
  // the request; the reply grants three bubbles.
  std::vector<std::string> commands{"play 10", "host video 1", "host calls"};
  for (int i = 0; i < 45; ++i) commands.insert(commands.end(), {"shoot 60", "settle"});  // 42 shots
  commands.insert(commands.end(), {"frames 12", "host calls", "button 3", "host calls",
                                   "host reply onAdVideoRewarded", "frames 2", "state"});
  a = run("--seed 7", commands);
  ASSERT_EQ(a.size(), commands.size());
  size_t n = a.size();
  EXPECT_EQ(compact(json_object_get(a[n - 6], "calls")),
            R"([{"call":"isRewardedVideoReady","arguments":[],"answer":true}])");
  EXPECT_EQ(compact(json_object_get(a[n - 4], "calls")),
            R"([{"calling_method_name":"startRewardVideo","calling_method_params":{"type":"2"}}])");
  EXPECT_EQ(json_integer_value(json_object_get(a[n - 1], "leftBubbleCount")), 3);
  release(a);

  // The settings over the level map: music off, then leaving ends the application (and the run).
  a = run("--seed 3", {"start", "button 2", "frames 12", "sounds", "button 3", "sounds", "button 1", "state"});
  ASSERT_EQ(a.size(), 7u);
  EXPECT_EQ(compact(json_object_get(a[5], "sounds")), R"(["effect sounds/button_click.wav","stop music"])");
  EXPECT_TRUE(json_is_true(json_object_get(a[6], "ended")));
  release(a);
}

}  // namespace
