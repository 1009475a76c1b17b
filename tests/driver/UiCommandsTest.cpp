// The driver's screen and dialog commands on a one-shot level: winning opens the real win dialog,
// `state`, `texts` and `ui` describe it, and `button` presses only what a player could press.
// Then the layout preview, which draws with the same renderer.
#include <gtest/gtest.h>
#include <jansson.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>

#include "tests/driver/DriverRun.h"
#include "tests/support/LevelFiles.h"
#include "tests/support/TempDir.h"
#include "tests/support/Prerequisite.h"

namespace {

const char* kButton = R"({"kind": "ControlButton", "tag": %d, "title": "btn_ok", "handler": "onButtonClicked",
    "anchorTo": "center", "position": [0, %d], "size": [120, 36]%s})";

std::string button(int tag, int y, const char* extra = "") {
  char text[512];
  std::snprintf(text, sizeof text, kButton, tag, y, extra);
  return text;
}

class UiCommands : public OwnLevels {
 protected:
  void SetUp() override {
    OwnLevels::SetUp();
    // One shot at 90 degrees pops both stars of level 1.
    writeOverlayStages(overlay, {{1, 7, 100, 200, 300, "2"}});
    writeOverlayMap(overlay, 1, {{0, 0, 0, 0, 0, 10, 10}});
    // The win dialog with a hidden, a disabled and a covered button beside the real three.
    overlay.write("layout/GameWinLayer.json",
                  R"({"kind": "GameWinLayer", "children": [
                   {"kind": "Label", "member": "lbTitle"}, {"kind": "Label", "member": "lbScore"},
                   {"kind": "Label", "member": "lbCoins"}, {"kind": "Layer", "member": "starLayer"},
                   {"kind": "Layer", "member": "layerButtons", "children": [)" +
                      button(0, 120) + "," + button(1, 80) + "," + button(2, 40) + "," +
                      button(3, 0, R"(, "visible": false)") + "," + button(4, -40, R"(, "enabled": false)") +
                      "," + button(5, -80) + R"(]},
                   {"kind": "ScrollView", "anchorTo": "center", "position": [-100, -100], "size": [200, 40],
                    "touchEnabled": true, "swallowTouches": true}]})");
  }
};

TEST_F(UiCommands, TheWinDialogIsDescribedAndPressedAsAPlayerWould) {
  auto answers =
      runOwn({"play 1", "shoot 90", "settle", "frames 90", "state", "texts", "ui", "button 9", "button 3",
              "button 4", "button 5", "button 1/2", "button x", "button 2", "frames 2", "state"});
  ASSERT_EQ(answers.size(), 16u);
  for (size_t i : {0u, 1u}) EXPECT_TRUE(isOk(answers[i])) << errorOf(answers[i]);

  json_t* dialogs = json_object_get(answers[4], "dialogs");
  ASSERT_EQ(json_array_size(dialogs), 1u);
  json_t* win = json_array_get(dialogs, 0);
  EXPECT_STREQ(json_string_value(json_object_get(win, "class")), "GameWinLayer");
  EXPECT_STREQ(json_string_value(json_object_get(json_object_get(win, "labels"), "lbTitle")), "Level 1 cleared!");
  EXPECT_STREQ(json_string_value(json_object_get(answers[4], "scene")), "GameScene");

  EXPECT_STREQ(json_string_value(json_object_get(answers[5], "class")), "GameWinLayer");
  json_t* buttons = json_object_get(answers[5], "buttons");
  ASSERT_EQ(json_array_size(buttons), 6u);
  json_t* again = json_array_get(buttons, 2);
  EXPECT_STREQ(json_string_value(json_object_get(again, "path")), "2");
  EXPECT_STREQ(json_string_value(json_object_get(again, "title")), "Play again");
  EXPECT_TRUE(json_is_false(json_object_get(json_array_get(buttons, 3), "visible")));
  EXPECT_TRUE(json_is_false(json_object_get(json_array_get(buttons, 4), "enabled")));

  // The tree holds the dialog on the game screen, its dim layer beneath.
  char* tree = json_dumps(answers[6], JSON_COMPACT);
  EXPECT_NE(std::string(tree).find(R"("class":"GameWinLayer")"), std::string::npos);
  EXPECT_NE(std::string(tree).find(R"("name":"lbTitle","visible":true,"text":"Level 1 cleared!")"),
            std::string::npos);
  std::free(tree);

  EXPECT_EQ(errorOf(answers[7]), "no button 9 in GameWinLayer");
  EXPECT_EQ(errorOf(answers[8]), "button 3 in GameWinLayer is hidden");
  EXPECT_EQ(errorOf(answers[9]), "button 4 in GameWinLayer is disabled");
  EXPECT_EQ(errorOf(answers[10]), "button 5 in GameWinLayer is covered by ScrollView");
  EXPECT_EQ(errorOf(answers[11]), "no button 1/2 in GameWinLayer");
  EXPECT_NE(errorOf(answers[12]).find("usage: button PATH"), std::string::npos);

  // Play again: a new game screen with no dialog on it.
  EXPECT_STREQ(json_string_value(json_object_get(answers[13], "pressed")), "2");
  EXPECT_STREQ(json_string_value(json_object_get(answers[15], "scene")), "GameScene");
  EXPECT_EQ(json_array_size(json_object_get(answers[15], "dialogs")), 0u);
  EXPECT_EQ(json_integer_value(json_object_get(answers[15], "shotCount")), 0);
  release(answers);
}

TEST(UiCommandsOnTheMap, ASingleTagPrefersWhatCanBePressedOverAGroupOfButtonsOrAPlainSprite) {
  BUBBLE_NEEDS(std::filesystem::exists(kSim), "bubble-sim is not built");
  struct Case {
    const char* what;
    std::vector<std::string> before;
    const char* path;
    const char* pressed;  // the class of what the press reached
    std::vector<std::string> dialogs;
  };
  const Case cases[] = {
      // "0" is both the group of the lives button in layerButtons and the first level icon.
      {"a level icon over a group of buttons", {"start"}, "0", "LsTouch", {"LevelDetailLayer"}},
      {"the dialog's own close button", {"start", "button 0", "frames 20"}, "0", "ControlButton", {}},
      {"a path into the group", {"start"}, "1/0", "ControlButton", {"RewardCoinsLayer"}},  // the coin store handed over
      // "2" is both the climber's sprite at the Up-mode map's root and its settings button. Checked
      // in today, past level 50: nothing covers the map and the Up mode is open.
      {"a button over a plain sprite",
       {"store set ckn 1700000000", "store set ml 60", "start", "button 21", "frames 25"},
       "2",
       "ControlButton",
       {"GameSetting"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> commands = c.before;
    commands.insert(commands.end(), {std::string("button ") + c.path, "frames 20", "state"});
    auto answers = run("--seed 5 --now 1700000000", commands);
    ASSERT_EQ(answers.size(), commands.size());
    json_t* press = answers[answers.size() - 3];
    EXPECT_EQ(errorOf(press), "");
    EXPECT_STREQ(json_string_value(json_object_get(press, "pressed")), c.path);
    EXPECT_STREQ(json_string_value(json_object_get(press, "class")), c.pressed);
    std::vector<std::string> dialogs;
    size_t i;
    json_t* dialog;
    json_array_foreach(json_object_get(answers.back(), "dialogs"), i, dialog) {
      dialogs.push_back(json_string_value(json_object_get(dialog, "class")));
    }
    EXPECT_EQ(dialogs, c.dialogs);
    release(answers);
  }
}

// Level 4 opens with a tutorial card that closes itself on the touch it takes: the press is
// refused naming the card, which the answer may still read although it has left the screen.
TEST(UiCommandsOnAGame, APressThatATutorialCardTakesAndClosesOnNamesTheCard) {
  BUBBLE_NEEDS(std::filesystem::exists(kSim), "bubble-sim is not built");
  auto answers = run("--seed 5 --now 1700000000", {"start", "play 4", "button 20", "state"});
  ASSERT_EQ(answers.size(), 4u) << "the driver died on the press";
  EXPECT_EQ(errorOf(answers[2]), "button 20 in GameScene is covered by GuideLayer");
  EXPECT_STREQ(json_string_value(json_object_get(answers[3], "scene")), "GameScene");
  release(answers);
}

}  // namespace

namespace {

const std::string kLayoutTool = std::string(BUBBLE_BINARY_DIR) + "/bin/bubble-layout";

// Runs bubble-layout; its exit status, and what it wrote on both streams in `output`.
int runLayoutTool(const std::string& arguments, std::string* output) {
  std::string command = kLayoutTool + " " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output->append(buffer, n);
  int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Width and height from a PNG's header.
std::pair<uint32_t, uint32_t> pngSize(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char header[24] = {};
  in.read(reinterpret_cast<char*>(header), sizeof header);
  auto word = [&](int at) {
    return static_cast<uint32_t>(header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3]);
  };
  return {word(16), word(20)};
}

TEST(LayoutPreview, DrawsAShippedLayoutAtAHeightAndFailsWithTheReadersReason) {
  BUBBLE_NEEDS(std::filesystem::exists(kLayoutTool), "bubble-layout is not built (no SDL)");
  TempDir out;
  std::string output;
  std::string layout = std::string(BUBBLE_SOURCE_DIR) + "/assets/layout/GameWinLayer.json";
  EXPECT_EQ(runLayoutTool(layout + " --height 700 --outline --out " + (out / "win.png"), &output), 0) << output;
  EXPECT_EQ(pngSize(out / "win.png"), (std::pair<uint32_t, uint32_t>(640, 1400)));

  out.write("bad.json", R"({"kind": "X", "children": [{"kind": "Sprite", "position": 3}]})");
  output.clear();
  EXPECT_EQ(runLayoutTool(out / "bad.json", &output), 1);
  EXPECT_NE(output.find(R"(root/children/0 (Sprite): "position" must be [x, y])"), std::string::npos) << output;
}

}  // namespace
