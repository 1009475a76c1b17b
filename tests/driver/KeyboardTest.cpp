// Playing without a mouse: the keys reach the angles the mouse reaches, shot for shot, so that a
// whole level is won with the keyboard alone.
#include <gtest/gtest.h>
#include <jansson.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "tests/driver/DriverRun.h"
#include "tests/support/TempDir.h"
#include "tests/support/Prerequisite.h"

namespace {

double number(json_t* o, const char* key) { return json_number_value(json_object_get(o, key)); }

// The key presses that turn the aim from `from` to `to` (both in tenths of a degree).
void turn(int from, int to, std::vector<std::string>* commands) {
  int delta = to - from;
  const char* side = delta > 0 ? "key left" : "key right";
  for (int i = 0; i < std::abs(delta) / 10; ++i) commands->push_back(side);
  for (int i = 0; i < std::abs(delta) % 10; ++i) commands->push_back(std::string(side) + " fine");
}

class Keyboard : public ::testing::Test {
 protected:
  void SetUp() override {
    BUBBLE_NEEDS(std::filesystem::exists(kSim), "bubble-sim is not built");
  }
};

TEST_F(Keyboard, AimsAtTheAnglesTheMouseAimsAt) {
  for (int tenths : {175, 263, 901, 1234, 1625}) {
    std::vector<std::string> keys = {"play 1"};
    turn(900, tenths, &keys);
    keys.push_back("state");
    std::vector<std::string> mouse = {"play 1", "aim " + std::to_string(tenths / 10.0), "state"};
    auto byKeys = run("--seed 2", keys), byMouse = run("--seed 2", mouse);
    ASSERT_FALSE(byKeys.empty());
    ASSERT_EQ(byMouse.size(), 3u);
    json_t *k = byKeys.back(), *m = byMouse.back();
    EXPECT_NEAR(number(k, "shotAngle"), tenths / 10.0, 1e-4);
    EXPECT_NEAR(number(m, "shotAngle"), tenths / 10.0, 1e-3);
    json_t *kGuide = json_object_get(k, "guide"), *mGuide = json_object_get(m, "guide");
    ASSERT_EQ(json_array_size(kGuide), json_array_size(mGuide)) << tenths;
    ASSERT_GT(json_array_size(kGuide), 0u);
    for (size_t i = 0; i < json_array_size(kGuide); ++i)
      for (size_t axis = 0; axis < 2; ++axis)
        EXPECT_NEAR(json_number_value(json_array_get(json_array_get(kGuide, i), axis)),
                    json_number_value(json_array_get(json_array_get(mGuide, i), axis)), 0.05);
    for (json_t* a : byKeys) json_decref(a);
    for (json_t* a : byMouse) json_decref(a);
  }
  // Flatter than the shooter allows stops at its limit.
  std::vector<std::string> keys = {"play 1"};
  for (int i = 0; i < 100; ++i) keys.push_back("key right");
  keys.push_back("state");
  auto answers = run("--seed 2", keys);
  EXPECT_NEAR(number(answers.back(), "shotAngle"), 17.5, 1e-4);
  for (json_t* a : answers) json_decref(a);
}

// The golden replay of level 1 plays its shots by mouse; the same angles by key win it the same.
// (Its swaps are keys already.)
TEST_F(Keyboard, WinsALevelWithTheKeyboardAlone) {
  std::ifstream golden(std::string(BUBBLE_SOURCE_DIR) + "/tests/replays/level-001.replay");
  std::string header;
  ASSERT_TRUE(std::getline(golden, header));
  std::smatch m;
  ASSERT_TRUE(std::regex_search(header, m, std::regex("\"seed\":([0-9]+),\"now\":([0-9]+)")));
  std::string options = "--seed " + m[1].str() + " --now " + m[2].str();
  std::vector<std::string> commands = {"play 1"};
  int aim = 900;
  long finalScore = -1;
  for (std::string line; std::getline(golden, line);) {
    if (std::regex_search(line, m, std::regex("\"input\":\"shoot ([0-9.]+)\""))) {
      int tenths = static_cast<int>(std::lround(std::stod(m[1].str()) * 10));
      turn(aim, tenths, &commands);
      aim = tenths;
      commands.push_back("key space");
      commands.push_back("settle 60");
    } else if (std::regex_search(line, m, std::regex("\"input\":\"(key [^\"]+)\""))) {
      commands.push_back(m[1].str());  // a swap or a prop, by key already
    } else if (std::regex_search(line, m, std::regex("\"score\":([0-9]+)"))) {
      finalScore = std::stol(m[1].str());
    }
  }
  commands.push_back("settle 60");
  commands.push_back("state");
  auto answers = run(options, commands);
  ASSERT_FALSE(answers.empty());
  json_t* state = answers.back();
  EXPECT_EQ(number(state, "starsLeft"), 0);
  EXPECT_TRUE(json_is_true(json_object_get(state, "finished")));
  EXPECT_EQ(number(state, "score"), finalScore);
  for (json_t* a : answers) json_decref(a);
}

// Arrows and Enter alone: the map's first icon, its level start dialog's main button, the game.
TEST_F(Keyboard, GoesFromTheMapIntoALevel) {
  auto answers = run("--seed 1", {"start", "frames 120", "key down", "key enter", "frames 60", "state", "key down",
                                  "key enter", "frames 120", "state"});
  ASSERT_EQ(answers.size(), 10u);
  json_t* dialogs = json_object_get(answers[5], "dialogs");
  ASSERT_EQ(json_array_size(dialogs), 1u);
  EXPECT_STREQ(json_string_value(json_object_get(json_array_get(dialogs, 0), "class")), "LevelDetailLayer");
  EXPECT_STREQ(json_string_value(json_object_get(answers[9], "scene")), "GameScene");
  for (json_t* a : answers) json_decref(a);
}

// The scene and the topmost dialog's class ("" without one) of a `state` answer.
std::string screen(json_t* state) {
  json_t* dialogs = json_object_get(state, "dialogs");
  const char* dialog = json_string_value(json_object_get(json_array_get(dialogs, 0), "class"));
  return std::string(json_string_value(json_object_get(state, "scene"))) + "/" + (dialog ? dialog : "");
}

// A dialog opened by the keys takes the focus onto its main button, so the next Enter presses
// "Play" (the frame is not left on the icon beneath); when it goes, the icon has the focus again;
// with nothing framed, Enter frames the first button instead of pressing nothing.
TEST_F(Keyboard, TheFocusFollowsTheDialogsItOpens) {
  const std::vector<std::string> open = {"start", "frames 120", "key right", "key enter", "frames 30"};
  struct Case {
    std::vector<std::string> then;
    std::string screen;
  } cases[] = {
      {{"key enter", "frames 120"}, "GameScene/"},
      {{"key back", "frames 30", "key enter", "frames 30"}, "LevelLayer/LevelDetailLayer"},
      {{"key back", "frames 30", "key enter", "frames 30", "key enter", "frames 120"}, "GameScene/"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> commands = open;
    commands.insert(commands.end(), c.then.begin(), c.then.end());
    commands.push_back("state");
    auto answers = run("--seed 1", commands);
    ASSERT_EQ(answers.size(), commands.size());
    EXPECT_EQ(screen(answers.back()), c.screen) << c.then.size();
    for (json_t* a : answers) json_decref(a);
  }
  // The first Enter on a dialog opened by a tap frames its main button; the second presses it.
  auto answers = run("--seed 1", {"start", "frames 120", "tap 40 345", "frames 30", "key enter", "frames 30",
                                  "state", "key enter", "frames 120", "state"});
  ASSERT_EQ(answers.size(), 10u);
  EXPECT_EQ(screen(answers[6]), "LevelLayer/LevelDetailLayer");
  EXPECT_EQ(screen(answers[9]), "GameScene/");
  for (json_t* a : answers) json_decref(a);
}

// The key that presses a button which uncovers the board fires nothing: not the second press of
// a double press on "Play", nor the key that presses "Close" on the settings over the board
// (pressed on its way down, the button uncovered the board before the game heard the key).
TEST_F(Keyboard, EnterOnADialogOverTheBoardFiresNothing) {
  // A double press of Enter on "Play": the second press lands on the new board within the
  // double-tap interval and fires nothing; a press after it fires.
  {
    auto answers = run("--seed 1", {"start", "frames 120", "key right", "key enter", "frames 30", "key enter",
                                    "frames 6", "key enter", "frames 60", "state", "key enter", "frames 30", "state"});
    ASSERT_EQ(answers.size(), 13u);
    EXPECT_EQ(screen(answers[9]), "GameScene/");
    EXPECT_EQ(number(answers[9], "shotCount"), 0);
    EXPECT_FALSE(json_is_true(json_object_get(answers[9], "levelStarted")));
    EXPECT_EQ(number(answers[12], "shotCount"), 1);
    for (json_t* a : answers) json_decref(a);
  }
  auto answers = run("--seed 1", {"play 1", "key back", "frames 30", "key enter", "key enter", "frames 60",
                                  "state"});
  ASSERT_EQ(answers.size(), 7u);
  EXPECT_EQ(screen(answers[6]), "GameScene/");
  EXPECT_EQ(number(answers[6], "shotCount"), 0);
  // Nothing was fired: every shot of level 1 is left, as many as its stage gives.
  std::ifstream stages(std::string(BUBBLE_SOURCE_DIR) + "/assets/stage.xml");
  std::string table((std::istreambuf_iterator<char>(stages)), std::istreambuf_iterator<char>());
  std::smatch move;
  ASSERT_TRUE(std::regex_search(table, move, std::regex("<stageid>1</stageid><move>([0-9]+)</move>")));
  EXPECT_EQ(number(answers[6], "leftBubbleCount"), std::stoi(move[1].str()));
  for (json_t* a : answers) json_decref(a);
}

}  // namespace
