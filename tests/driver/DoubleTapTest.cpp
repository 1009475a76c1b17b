// A double tap on a button that replaces the screen or closes a dialog over the board: the second
// tap lands on whatever the first one revealed, and must not fire a shot there (nor spend the
// life that the first shot of a try costs). A touch that began on a dialog that is gone acts on
// nothing. Typed commands that are not presses (`play` then `shoot`) keep their pace.
#include <gtest/gtest.h>
#include <jansson.h>

#include <filesystem>

#include "tests/driver/DriverRun.h"
#include "tests/support/LevelFiles.h"
#include "tests/support/TempDir.h"

namespace {

long long integer(json_t* object, const char* key) { return json_integer_value(json_object_get(object, key)); }

class DoubleTap : public OwnLevels {
 protected:
  void SetUp() override {
    OwnLevels::SetUp();
    // Level 1: one shot at 90 degrees pops both stars. Level 2: one bubble, and a shot at 90
    // degrees misses the stars in the far corner.
    writeOverlayStages(overlay, {{1, 7, 100, 200, 300, "2"}, {2, 1, 100, 200, 300, "2"}});
    writeOverlayMap(overlay, 1, {{0, 0, 0, 0, 0, 10, 10}});
    writeOverlayMap(overlay, 2, {{10, 10}});
  }
};

TEST_F(DoubleTap, TheSecondTapOfAPressThatChangedTheScreenFiresNothing) {
  struct Case {
    const char* what;
    std::vector<std::string> upToThePress;  // ends with the press itself
    long long shotsBefore;                  // shots of the game screen before the press
  };
  const Case cases[] = {
      {"Play on the level start dialog", {"start", "tap 40 345", "frames 20", "button 1"}, 0},
      {"Play again on the win dialog", {"play 1", "shoot 90", "settle", "frames 90", "button 2"}, 0},
      {"Next level on the win dialog", {"play 1", "shoot 90", "settle", "frames 90", "button 1"}, 0},
      {"+10 bubbles on the out-of-bubbles dialog", {"play 2", "shoot 90", "settle", "frames 20", "button 1"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> commands = c.upToThePress;
    // The second tap comes 1/60 s after the press, the next one a double-tap interval later.
    for (const char* tail : {"frames 1", "shoot 90", "state", "frames 24", "shoot 90", "settle", "state"})
      commands.push_back(tail);
    auto answers = runOwn(commands);
    ASSERT_EQ(answers.size(), commands.size());
    size_t press = c.upToThePress.size() - 1;
    ASSERT_EQ(errorOf(answers[press]), "");
    json_t* second = answers[press + 2];
    EXPECT_NE(errorOf(second).find("less than 0.4 s ago"), std::string::npos) << errorOf(second);
    json_t* afterSecond = answers[press + 3];
    EXPECT_STREQ(json_string_value(json_object_get(afterSecond, "scene")), "GameScene");
    EXPECT_EQ(json_array_size(json_object_get(afterSecond, "dialogs")), 0u);
    EXPECT_EQ(integer(afterSecond, "shotCount"), c.shotsBefore);
    EXPECT_TRUE(json_is_false(json_object_get(afterSecond, "busy")));
    // A tap that is no double tap plays on.
    EXPECT_EQ(errorOf(answers[press + 5]), "");
    EXPECT_EQ(integer(answers[press + 7], "shotCount"), c.shotsBefore + 1);
    release(answers);
  }
}

TEST_F(DoubleTap, ATouchBegunOnADialogThatWentActsOnNothingBeneath) {
  // The finger goes down on the settings dialog over the board, the back key closes the dialog,
  // and the finger is lifted over the board: no aim, no shot.
  auto answers =
      runOwn({"play 1", "key back", "frames 20", "touch down 160 300", "key back", "frames 2",
              "touch move 100 300", "touch up 100 300", "frames 2", "state", "frames 30", "shoot 90"});
  ASSERT_EQ(answers.size(), 12u);
  json_t* state = answers[9];
  EXPECT_EQ(json_array_size(json_object_get(state, "dialogs")), 0u);
  EXPECT_EQ(integer(state, "shotCount"), 0);
  EXPECT_TRUE(json_is_false(json_object_get(state, "busy")));
  EXPECT_EQ(errorOf(answers[11]), "");
  release(answers);
}

TEST_F(DoubleTap, TypedPlayThenShootIsNoPress) {
  auto answers = runOwn({"play 1", "shoot 90", "settle", "state"});
  ASSERT_EQ(answers.size(), 4u);
  EXPECT_EQ(errorOf(answers[1]), "");
  EXPECT_EQ(integer(answers[3], "shotCount"), 1);
  release(answers);
}

}  // namespace
