// The continue dialog's first button says what it does: out of bubbles it leaves for the map, on
// the quit question it goes back to the board; in both languages.
#include <gtest/gtest.h>
#include <jansson.h>

#include <filesystem>

#include "tests/driver/DriverRun.h"
#include "tests/support/LevelFiles.h"
#include "tests/support/TempDir.h"

namespace {

using ButtonTitles = OwnLevels;

TEST_F(ButtonTitles, TheContinueDialogsFirstButtonSaysWhereItLeads) {
  // Level 1 has one bubble, level 2 seven; a shot at 90 degrees misses the stars of both.
  writeOverlayStages(overlay, {{1, 1, 100, 200, 300, "2"}, {2, 7, 100, 200, 300, "2"}});
  writeOverlayMap(overlay, 1, {{10, 10}});
  writeOverlayMap(overlay, 2, {{10, 10}});
  const std::vector<std::string> outOfBubbles = {"play 1", "shoot 90", "settle", "frames 20"};
  // The settings' Leave after the first shot asks whether to leave.
  const std::vector<std::string> quitQuestion = {"play 2", "shoot 90", "settle", "button 0", "frames 12",
                                                 "button 1", "frames 25"};
  struct Case {
    const char* what;
    const char* lang;
    const std::vector<std::string>* before;
    const char* first, *giveUp;
    const char* sceneAfterFirst;
  };
  const Case cases[] = {
      {"out of bubbles", "en", &outOfBubbles, "Back to map", "Give up", "LevelLayer"},
      {"out of bubbles", "zh", &outOfBubbles, "返回地图", "放弃", "LevelLayer"},
      {"the quit question", "en", &quitQuestion, "Back to game", "Give up", "GameScene"},
      {"the quit question", "zh", &quitQuestion, "返回游戏", "放弃", "GameScene"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ", " + c.lang);
    std::vector<std::string> commands = *c.before;
    commands.insert(commands.end(), {"texts", "button 0", "frames 2", "state"});
    auto a = runOwn(commands, std::string(" --lang ") + c.lang);
    ASSERT_EQ(a.size(), commands.size());
    json_t* texts = a[a.size() - 4];
    EXPECT_STREQ(json_string_value(json_object_get(texts, "class")), "GameBackLayer");
    EXPECT_EQ(buttonTitle(texts, "0"), c.first);
    EXPECT_EQ(buttonTitle(texts, "2"), c.giveUp);
    json_t* state = a.back();
    EXPECT_STREQ(json_string_value(json_object_get(state, "scene")), c.sceneAfterFirst);
    EXPECT_EQ(json_array_size(json_object_get(state, "dialogs")), 0u);
    release(a);
  }
}

}  // namespace
