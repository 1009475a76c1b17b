// The OpenGL ES renderer against the desktop renderer on the game's own screens: one bubble-sim
// session reaches each screen as a player would, then takes the same frame twice, with the SDL
// renderer and with the OpenGL ES renderer on an offscreen EGL context (Mesa's llvmpipe), and the
// two pictures are compared pixel by pixel. Outside text at most 0.5 % of the pixels may differ by
// more than 16 of 255 (the edges of rotated and scaled sprites); inside the boxes of text lines at
// most 12 %, since two rasterisers may put a glyph's edge coverage a pixel apart. Each screen also
// names the kinds of shapes it must have drawn, so that a kind the renderer lost fails by name and
// not only by its pixels.
//
// The pictures stay in build/gles-shots/: NAME-sdl.png, NAME-gles.png and NAME-diff.png (grey:
// the difference, brightened; red: a pixel that counts outside text; blue: inside).
#include <gtest/gtest.h>
#include <jansson.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/backends/images/PngImage.h"
#include "tests/driver/DriverRun.h"
#include "tests/gles/PictureCompare.h"
#include "tests/support/LevelFiles.h"
#include "tests/support/Prerequisite.h"
#include "tests/support/TempDir.h"

namespace {

const std::string kModule = std::string(BUBBLE_BINARY_DIR) + "/bin/bubble-sim-screenshot.so";
const std::string kShots = std::string(BUBBLE_BINARY_DIR) + "/gles-shots";
constexpr double kOutsideBound = 0.005;
constexpr double kTextBound = 0.12;
constexpr int kScale = 2;  // screenshot pixels per design unit, and per texel of the 1× pictures

void writeFile(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

struct Screen {
  const char* name;
  bool ownLevel;         // plays the overlay's one-shot level instead of the shipped ones
  const char* language;  // --lang
  std::vector<std::string> commands;
  const char* shown;  // the topmost dialog's class, or the screen's when no dialog is open
  std::vector<const char*> kinds;  // counts of the OpenGL ES renderer's that must not be 0
};

// Checked in today, past level 50: the map opens with nothing over it.
const std::vector<std::string> kMap = {"store set ckn 1700000000", "store set ml 60", "start", "frames 30"};

std::vector<std::string> onMap(std::vector<std::string> more) {
  std::vector<std::string> all = kMap;
  all.insert(all.end(), more.begin(), more.end());
  return all;
}

// Settings, the quit question and giving up after a shot; each press waits out the double-tap
// interval of the one before, which closed a dialog.
const std::vector<std::string> kGivingUp = {"play 3",   "shoot 90",  "frames 2", "button 0", "frames 25",
                                            "button 1", "frames 25", "button 2", "frames 300"};

std::vector<std::string> upMode(std::vector<std::string> commands) {
  commands.front() += " 1";
  return commands;
}

const Screen kScreens[] = {
    {"level-map", false, "en", kMap, "LevelLayer", {"pictures", "textLines", "clips"}},
    {"board-aiming", false, "en", {"play 50", "frames 60", "aim 70"}, "GameScene", {"pictures", "textLines"}},
    {"board-mid-shot", false, "en", {"play 50", "frames 60", "shoot 70", "frames 9"}, "GameScene",
     {"pictures", "textLines"}},
    {"particles", true, "en", {"play 1", "shoot 90", "frames 40"}, "GameScene", {"pictures", "additive"}},
    {"win", true, "en", {"play 1", "shoot 90", "settle", "frames 60"}, "GameWinLayer",
     {"pictures", "textLines", "rectangles"}},
    {"fail", true, "en", kGivingUp, "GameFailLayer", {"pictures", "textLines", "rectangles"}},
    {"sparkles", true, "en", {"play 1", "shoot 90", "settle", "frames 20"}, "GameWinLayer",
     {"pictures", "additive", "textLines"}},
    {"continue", true, "en", {"play 2", "shoot 90", "settle", "frames 60"}, "GameBack",
     {"pictures", "textLines", "rectangles"}},
    {"win-up", true, "en", {"play 1 1", "shoot 90", "settle", "frames 60"}, "GameWinUpLayer",
     {"pictures", "textLines"}},
    {"fail-up", true, "en", upMode(kGivingUp), "GameFailUpLayer", {"pictures", "textLines"}},
    {"reward-coins", false, "en", onMap({"button 1/0", "frames 30"}), "RewardCoinsLayer",
     {"pictures", "textLines", "rectangles"}},
    // Too few coins for the shop: the not-enough-coins dialog hands over to the coin store, which
    // hands over to the rewarded-video coins, over the shop.
    {"coins-over-shop", false, "en", onMap({"button 12", "frames 30", "button 1", "frames 30"}), "RewardCoinsLayer",
     {"pictures", "textLines", "rectangles"}},
    {"shop-zh", false, "zh", onMap({"button 12", "frames 30"}), "ShopLayer", {"pictures", "textLines", "glyphs"}},
    {"settings-zh", false, "zh", onMap({"button 2", "frames 30"}), "GameSetting",
     {"pictures", "textLines", "glyphs"}},
    {"board-zh", false, "zh", {"play 50", "frames 60", "aim 110"}, "GameScene", {"pictures", "textLines"}},
};

std::string shownOf(json_t* state) {
  json_t* dialogs = json_object_get(state, "dialogs");
  if (json_array_size(dialogs) > 0) return json_string_value(json_object_get(json_array_get(dialogs, 0), "class"));
  json_t* scene = json_object_get(state, "scene");
  return scene ? json_string_value(scene) : "";
}

PixelBoxes boxesOf(json_t* drawn, const char* name) {
  PixelBoxes boxes;
  size_t i;
  json_t* box;
  json_array_foreach(json_object_get(drawn, name), i, box) {
    boxes.push_back({static_cast<int>(json_integer_value(json_array_get(box, 0))),
                     static_cast<int>(json_integer_value(json_array_get(box, 1))),
                     static_cast<int>(json_integer_value(json_array_get(box, 2))),
                     static_cast<int>(json_integer_value(json_array_get(box, 3)))});
  }
  return boxes;
}

class GlesScreens : public ::testing::TestWithParam<Screen> {
 protected:
  void SetUp() override {
    BUBBLE_NEEDS(std::filesystem::exists(kModule), "bubble-sim's drawing module is not built");
    std::filesystem::create_directories(kShots);
    // One shot at 90 degrees pops both stars of level 1 (and of the Up stage 1); level 2 has one
    // move and a board that a shot to the side does not clear; level 3 is level 2 with moves to
    // spare, so that a player can give up after a shot that decided nothing.
    writeFile(overlay / "share/stage", encryptAsset(stageTableXml(
                                           {{1, 7, 100, 200, 300, "2"}, {2, 1, 100, 200, 300, "2"}, {3, 7, 100, 200, 300, "2"}})));
    writeFile(overlay / "share/map/m1", encryptAsset(levelMapXml({{0, 0, 0, 0, 0, 10, 10}})));
    for (const char* map : {"share/map/m2", "share/map/m3"})
      writeFile(overlay / map, encryptAsset(levelMapXml({{0, 0, 0, 0, 0, 10, 10}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}})));
  }
  TempDir overlay;
};

TEST_P(GlesScreens, MatchTheDesktopRenderer) {
  const Screen& s = GetParam();
  std::string sdlFile = kShots + "/" + s.name + "-sdl.png", glesFile = kShots + "/" + s.name + "-gles.png";
  std::vector<std::string> commands = s.commands;
  commands.push_back("state");
  commands.push_back("screenshot " + sdlFile + " " + std::to_string(kScale));
  commands.push_back("screenshot " + glesFile + " " + std::to_string(kScale) + " gles");
  std::string options = std::string("--seed 5 --now 1700000000 --lang ") + s.language;
  if (s.ownLevel) options += " --overlay " + overlay.path();
  int status = -1;
  auto answers = run(options, commands, "", &status);
  EXPECT_EQ(status, 0) << "the driver's exit (under the sanitizers: a leak or an error at exit)";
  ASSERT_EQ(answers.size(), commands.size());
  for (size_t i = 0; i < answers.size(); ++i) EXPECT_EQ(errorOf(answers[i]), "") << commands[i];
  EXPECT_EQ(shownOf(answers[answers.size() - 3]), s.shown);
  json_t* drawn = json_object_get(answers.back(), "drawn");
  ASSERT_TRUE(drawn) << "the OpenGL ES screenshot says nothing of what it drew";
  for (const char* kind : s.kinds)
    EXPECT_GT(json_integer_value(json_object_get(drawn, kind)), 0) << "no " << kind << " drawn";

  engine::PngImage sdl, gles, diff;
  std::string error;
  ASSERT_TRUE(sdl.load(sdlFile, &error)) << error;
  ASSERT_TRUE(gles.load(glesFile, &error)) << error;
  ASSERT_EQ(gles.width, sdl.width);
  ASSERT_EQ(gles.height, sdl.height);
  Comparison c = comparePictures(sdl, gles, boxesOf(drawn, "textBoxes"), boxesOf(drawn, "turnedBoxes"), kScale, &diff);
  EXPECT_TRUE(diff.save(kShots + "/" + s.name + "-diff.png", &error)) << error;
  EXPECT_EQ(c.notOpaque, 0) << "the frame must be opaque";
  EXPECT_LE(c.outsideShare(), kOutsideBound)
      << c.outsideDifferent << " of " << c.outside << " pixels outside text differ (see " << s.name << "-diff.png)";
  EXPECT_LE(c.textShare(), kTextBound) << c.textDifferent << " of " << c.text << " pixels of text differ";
  RecordProperty("outsideDifferent", std::to_string(c.outsideDifferent));
  RecordProperty("textDifferent", std::to_string(c.textDifferent));
  std::printf("%s: outside text %.3f %% differ, text %.2f %% (%ld px); %lld draw calls\n", s.name,
              100 * c.outsideShare(), 100 * c.textShare(), c.text,
              static_cast<long long>(json_integer_value(json_object_get(drawn, "drawCalls"))));
  release(answers);
}

void PrintTo(const Screen& s, std::ostream* out) { *out << s.name; }

INSTANTIATE_TEST_SUITE_P(Table, GlesScreens, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Screen>& screen) {
                           std::string name = screen.param.name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
