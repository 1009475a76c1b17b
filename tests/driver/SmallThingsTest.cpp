// Small things a player sees: no pop-up for 0 points, no aim left under a dialog, switches that
// say "Off", a cannon that stays above its limits, and a prop price that says when it rises.
#include <gtest/gtest.h>
#include <jansson.h>

#include <filesystem>

#include "tests/driver/DriverRun.h"
#include "tests/support/LevelFiles.h"
#include "tests/support/TempDir.h"

namespace {

// Whether a shown label of the driver's `ui` tree reads `text` below the height `below`.
bool shows(json_t* node, const std::string& text, double below = 1e9, bool shown = true) {
  if (!json_is_object(node)) return false;
  shown = shown && json_is_true(json_object_get(node, "visible"));
  json_t* t = json_object_get(node, "text");
  json_t* at = json_object_get(node, "position");
  if (shown && json_is_string(t) && json_string_value(t) == text &&
      json_real_value(json_array_get(at, 1)) < below)
    return true;
  size_t i;
  json_t* child;
  json_array_foreach(json_object_get(node, "children"), i, child) {
    if (shows(child, text, below, shown)) return true;
  }
  return false;
}

class SmallThings : public OwnLevels {
 protected:
  void SetUp() override {
    OwnLevels::SetUp();
    // A shot at 90 degrees completes the colour-2 row (0,4) to (0,6) and drops the one bubble
    // that hangs from (0,6) alone; the star in the corner keeps the level going.
    writeOverlayStages(overlay, {{1, 7, 100, 200, 300, "2"}});
    writeOverlayMap(overlay, 1, {{9, 0, 0, 0, 3, 0, 3}, {0, 0, 0, 0, 0, 0, 2}});
  }
  std::vector<json_t*> play(const std::vector<std::string>& commands) {
    std::vector<std::string> all = {"play 1"};
    all.insert(all.end(), commands.begin(), commands.end());
    return runOwn(all);
  }
};

TEST_F(SmallThings, ADropOfOneBubbleShowsNoZero) {
  std::vector<std::string> commands = {"shoot 90"};
  for (int i = 0; i < 40; ++i) commands.insert(commands.end(), {"frames 5", "ui"});
  commands.push_back("state");
  auto a = play(commands);
  ASSERT_EQ(a.size(), commands.size() + 1);
  EXPECT_EQ(json_integer_value(json_object_get(a.back(), "droppedCount")), 1) << "the fixture drops one bubble";
  for (size_t i = 3; i + 1 < a.size(); i += 2) {
    EXPECT_FALSE(shows(json_object_get(a[i], "ui"), "0", 440)) << "after " << (i - 1) * 5 / 2 << " frames";
  }
  release(a);
}

TEST_F(SmallThings, NoAimIsLeftUnderADialog) {
  struct Case {
    const char* what;
    std::vector<std::string> aim;
  };
  const Case cases[] = {{"aimed by key", {"key left", "key left"}}, {"aimed by a finger still down", {"aim 70"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> commands = c.aim;
    // The settings open over the board; the finger, if down, lifts there.
    commands.insert(commands.end(), {"state", "key back", "frames 12", "touch up 250 300", "frames 2", "state", "ui"});
    auto a = play(commands);
    ASSERT_EQ(a.size(), commands.size() + 1);
    size_t n = a.size();
    EXPECT_GT(json_array_size(json_object_get(a[c.aim.size() + 1], "guide")), 0u) << "aimed before the dialog";
    json_t* state = a[n - 2];
    EXPECT_EQ(json_array_size(json_object_get(state, "guide")), 0u);
    EXPECT_EQ(json_integer_value(json_object_get(state, "shotCount")), 0);
    EXPECT_TRUE(json_is_false(json_object_get(state, "busy"))) << "the lifted finger fired nothing";
    EXPECT_FALSE(shows(json_object_get(a[n - 1], "ui"), "92.0°")) << "the angle readout went with the aim";
    release(a);
  }
}

TEST_F(SmallThings, TheCannonStaysAboveItsLimits) {
  struct Case {
    float x, y;  // where the finger moves, below the aiming band
    double angle;
  };
  const Case cases[] = {{300, 60, 17.5}, {20, 60, 162.5}, {300, 80, 17.5}, {160, 20, 17.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    std::string to = std::to_string(c.x) + " " + std::to_string(c.y);
    auto a = play({"touch down 160 300", "touch move " + to, "state", "touch up " + to, "frames 2", "state"});
    ASSERT_EQ(a.size(), 7u);
    EXPECT_NEAR(json_real_value(json_object_get(a[3], "shotAngle")), c.angle, 1e-4);
    EXPECT_NEAR(json_real_value(json_object_get(a[6], "shotAngle")), c.angle, 1e-4) << "nor when it lifts there";
    EXPECT_TRUE(json_is_false(json_object_get(a[6], "busy")));
    release(a);
  }
}

TEST_F(SmallThings, SwitchesSayOffAndARisingPriceSaysSo) {
  auto a = runOwn({"store set music false", "store set coins 100", "play 1", "key back", "frames 12", "texts",
                   "key back", "frames 30", "button 3", "state", "ui"});
  ASSERT_EQ(a.size(), 11u);
  std::map<std::string, std::string> marks;
  size_t i;
  json_t* label;
  json_array_foreach(json_object_get(a[5], "labels"), i, label) {
    if (json_is_true(json_object_get(label, "visible")))
      marks[json_string_value(json_object_get(label, "member"))] = json_string_value(json_object_get(label, "text"));
  }
  EXPECT_EQ(marks["lbMusicOnOff"], "Off");
  EXPECT_EQ(marks["lbSoundOnOff"], "On");
  EXPECT_STREQ(json_string_value(json_object_get(json_object_get(a[9], "labels"), "priceBomb")), "15");
  EXPECT_TRUE(shows(json_object_get(a[10], "ui"), "Price up!"));
  release(a);
}

}  // namespace
