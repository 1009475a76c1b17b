// The top bar at the window's shapes: 480 high (2:3 portrait, and every landscape window, whose
// play field letterboxes to 320 x 480), 569 (9:16) and 700. Board rows that run up under the bar
// show through it, its numbers stay solid, and over a board that fits below it the bar is solid.
#include <gtest/gtest.h>
#include <jansson.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/driver/DriverRun.h"

namespace {

struct Box {
  double x = 0, y = 0, width = 0, height = 0;
  double top() const { return y + height; }
};

Box boxOf(json_t* node) {
  json_t* b = json_object_get(node, "box");
  if (json_array_size(b) != 4) return {};
  return {json_number_value(json_array_get(b, 0)), json_number_value(json_array_get(b, 1)),
          json_number_value(json_array_get(b, 2)), json_number_value(json_array_get(b, 3))};
}

int opacityOf(json_t* node) {
  json_t* o = json_object_get(node, "opacity");
  return o ? static_cast<int>(json_integer_value(o)) : 255;
}

struct Screen {
  json_t* bar = nullptr;       // the bar's background
  json_t* barLayer = nullptr;  // the layer that holds it, its labels and its stars
  std::vector<Box> bubbles;    // shown board bubbles
};

void collect(json_t* node, json_t* parent, Screen& screen) {
  const char* name = json_string_value(json_object_get(node, "name"));
  if (name && std::string(name) == "barBackground") screen.bar = node, screen.barLayer = parent;
  const char* kind = json_string_value(json_object_get(node, "class"));
  if (kind && std::string(kind) == "Bubble" && json_is_true(json_object_get(node, "visible")))
    screen.bubbles.push_back(boxOf(node));
  size_t i;
  json_t* child;
  json_array_foreach(json_object_get(node, "children"), i, child) collect(child, node, screen);
}

TEST(TopBar, BoardRowsUnderItShowThroughAtEveryWindowShape) {
  if (!std::filesystem::exists(kSim)) GTEST_SKIP() << "bubble-sim is not built";
  struct Case {
    int height, level;
    bool rowsUnderBar;
  };
  // Level 400's board is deeper than any window; level 1's fits below the bar at 700.
  const Case cases[] = {{480, 400, true}, {569, 400, true}, {700, 400, true}, {700, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("height " + std::to_string(c.height) + ", level " + std::to_string(c.level));
    auto a = run("--seed 3 --now 1767225600 --window-height " + std::to_string(c.height),
                 {"play " + std::to_string(c.level), "frames 30", "ui"});
    ASSERT_EQ(a.size(), 3u);
    Screen screen;
    collect(json_object_get(a[2], "ui"), nullptr, screen);
    ASSERT_NE(screen.bar, nullptr);
    Box bar = boxOf(screen.bar);
    EXPECT_DOUBLE_EQ(bar.top(), c.height);
    bool under = false;
    for (const Box& bubble : screen.bubbles) under |= bubble.top() > bar.y + 0.5 && bubble.y < bar.top();
    EXPECT_EQ(under, c.rowsUnderBar);
    if (under) {
      EXPECT_LT(opacityOf(screen.bar), 200);
    } else {
      EXPECT_EQ(opacityOf(screen.bar), 255);
    }
    // Its numbers, captions and stars are drawn solid over whatever shows through.
    size_t i;
    json_t* child;
    json_array_foreach(json_object_get(screen.barLayer, "children"), i, child) {
      if (child == screen.bar) continue;
      EXPECT_EQ(opacityOf(child), 255) << json_string_value(json_object_get(child, "class"));
    }
    release(a);
  }
}

}  // namespace
