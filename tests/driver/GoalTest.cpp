// What wins a level is told and counted: the start dialog says the goal beside the one-star score,
// and the top bar counts the stars still to free while the bottom bar names the bubbles left.
#include <gtest/gtest.h>
#include <jansson.h>

#include <filesystem>
#include <string>

#include "tests/driver/DriverRun.h"

namespace {

// Whether some node of the driver's `ui` tree shows `text`, visibly.
bool shows(json_t* node, const std::string& text) {
  if (!json_is_object(node)) return false;
  json_t* t = json_object_get(node, "text");
  if (json_is_string(t) && json_string_value(t) == text && json_is_true(json_object_get(node, "visible"))) return true;
  size_t i;
  json_t* child;
  json_array_foreach(json_object_get(node, "children"), i, child) {
    if (shows(child, text)) return true;
  }
  return false;
}

TEST(Goal, TheStartDialogSaysItAndTheBarsCountIt) {
  if (!std::filesystem::exists(kSim)) GTEST_SKIP() << "bubble-sim is not built";
  struct Case {
    const char* lang;
    const char* goal, *oneStar;
    const char* starsCaption, *bubblesCaption;
  };
  const Case cases[] = {
      {"en", "Goal: free every star bubble", "1 star: 400", "Stars left", "Bubbles left"},
      {"zh", "目标：消除全部星星泡泡", "一星分数: 400", "剩余星星", "剩余泡泡"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    // Level 1 from the map; the first shot at 60 degrees frees one of its five stars.
    auto a = run(std::string("--seed 5 --now 1700000000 --lang ") + c.lang,
                 {"start", "tap 40 345", "frames 20", "texts", "button 1", "frames 30", "state", "ui", "shoot 60",
                  "settle", "state"});
    ASSERT_EQ(a.size(), 11u);
    EXPECT_EQ(labelText(a[3], "lbTargetType"), c.goal);
    EXPECT_EQ(labelText(a[3], "lbScoreTarget"), c.oneStar);
    for (size_t at : {6u, 10u}) {
      json_t* labels = json_object_get(a[at], "labels");
      EXPECT_EQ(json_string_value(json_object_get(labels, "starsLeft")),
                std::to_string(json_integer_value(json_object_get(a[at], "starsLeft"))));
    }
    EXPECT_STREQ(json_string_value(json_object_get(json_object_get(a[6], "labels"), "starsLeft")), "5");
    EXPECT_STREQ(json_string_value(json_object_get(json_object_get(a[10], "labels"), "starsLeft")), "4");
    EXPECT_TRUE(shows(json_object_get(a[7], "ui"), c.starsCaption));
    EXPECT_TRUE(shows(json_object_get(a[7], "ui"), c.bubblesCaption));
    release(a);
  }
}

}  // namespace
