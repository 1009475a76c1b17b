// The back key as a player meets it: on every screen it acts on the topmost dialog, as that
// dialog's closing button would, and only with nothing open on the screen itself. And what a
// dialog opened while the deciding shot is still running leaves behind once the level is decided.
#include <gtest/gtest.h>
#include <jansson.h>

#include <filesystem>

#include "tests/driver/DriverRun.h"
#include "tests/support/LevelFiles.h"
#include "tests/support/TempDir.h"
#include "tests/support/Prerequisite.h"

namespace {

class BackKey : public OwnLevels {
 protected:
  void SetUp() override {
    OwnLevels::SetUp();
    // One shot at 90 degrees pops both stars of level 1; the shot and its chain take a while.
    writeOverlayStages(overlay, {{1, 7, 100, 200, 300, "2"}});
    writeOverlayMap(overlay, 1, {{0, 0, 0, 0, 0, 10, 10}});
  }
};

// Checked in today, past level 50, so that the map opens with nothing over it and the Up mode is open.
const std::vector<std::string> kOnTheMap = {"store set ckn 1700000000", "store set ml 60", "start"};

TEST_F(BackKey, ActsOnTheTopmostDialogBeforeTheScreen) {
  struct Case {
    const char* what;
    bool ownLevel;  // plays the overlay's level 1 instead of the shipped map
    std::vector<std::string> before;
    const char* scene;  // after the key; empty: the application ended
    std::vector<std::string> dialogs;
  };
  const Case cases[] = {
      {"the map alone", false, {}, "", {}},
      {"settings on the map", false, {"button 2"}, "LevelLayer", {}},
      {"lives dialog", false, {"button 0/10"}, "LevelLayer", {}},
      {"check-in, handed over to the video coins", false, {"button 11"}, "LevelLayer", {}},
      {"coin store chain", false, {"button 1/0"}, "LevelLayer", {}},
      {"level start dialog", false, {"tap 40 345"}, "LevelLayer", {}},
      {"Up-mode map", false, {"button 21"}, "LevelLayer", {}},
      {"settings on the Up-mode map", false, {"button 21", "frames 25", "button 2"}, "UpLevelLayer", {}},
      {"Up start dialog", false, {"button 21", "frames 25", "store set utl 15", "button 21"}, "UpLevelLayer", {}},
      {"a game opens its settings", true, {"play 1"}, "GameScene", {"GameSetting"}},
      {"settings over a game close", true, {"play 1", "button 0"}, "GameScene", {}},
      {"the quit question lets the game go on", true, {"play 1", "shoot 90", "frames 2", "button 0", "frames 12", "button 1"},
       "GameScene", {}},
      {"the win dialog goes to the map", true, {"play 1", "shoot 90", "settle", "frames 90"}, "LevelLayer", {}},
      {"the celebration of a win opens nothing", true, {"play 1", "shoot 90", "frames 55"}, "GameScene", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> commands = kOnTheMap;
    commands.insert(commands.end(), c.before.begin(), c.before.end());
    for (const char* tail : {"frames 20", "key back", "frames 3", "state"}) commands.push_back(tail);
    auto answers = run("--seed 5 --now 1700000000" + (c.ownLevel ? " --overlay " + overlay.path() : ""), commands);
    // The run ends at the key when the application ends, before the last two commands.
    bool ended = answers.size() == commands.size() - 2;
    EXPECT_EQ(ended, !*c.scene);
    if (ended != !*c.scene || answers.empty()) {
      release(answers);
      continue;
    }
    for (size_t i = 0; i + 1 < answers.size(); ++i) EXPECT_EQ(errorOf(answers[i]), "") << commands[i];
    if (*c.scene) {
      EXPECT_EQ(sceneOf(answers.back()), c.scene);
      EXPECT_EQ(dialogsOf(answers.back()), c.dialogs);
    } else {
      EXPECT_TRUE(json_is_true(json_object_get(answers.back(), "ended")));
    }
    release(answers);
  }
}

TEST_F(BackKey, WhatWasOpenedDuringTheDecidingShotGivesWayToItsResult) {
  struct Case {
    const char* what;
    std::vector<std::string> during;  // pressed while the winning shot is on its way
    std::vector<std::string> dialogs;
  };
  const Case cases[] = {
      {"settings", {"button 0"}, {"GameWinLayer"}},
      {"the quit question", {"button 0", "frames 12", "button 1"}, {"GameWinLayer"}},
      // Giving up is the player's answer: the level is lost, and the shot cannot win it as well.
      {"giving up", {"button 0", "frames 12", "button 1", "frames 25", "button 2"}, {"GameFailLayer"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> commands = {"play 1", "shoot 90", "frames 2"};
    commands.insert(commands.end(), c.during.begin(), c.during.end());
    for (const char* tail : {"frames 300", "state", "progress"}) commands.push_back(tail);
    auto answers = runOwn(commands);
    ASSERT_EQ(answers.size(), commands.size());
    for (size_t i = 0; i + 2 < answers.size(); ++i) EXPECT_EQ(errorOf(answers[i]), "") << commands[i];
    EXPECT_EQ(dialogsOf(answers[answers.size() - 2]), c.dialogs);
    bool won = c.dialogs.front() == "GameWinLayer";
    EXPECT_EQ(json_integer_value(json_object_get(answers.back(), "ml")), won ? 2 : 1);
    release(answers);
  }
}

}  // namespace
