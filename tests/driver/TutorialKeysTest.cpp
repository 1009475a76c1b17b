// A keyboard or gamepad player closes the tutorial card as a tap would (Enter, Space, the
// gamepad's A, which arrives as Enter), and that key fires nothing; the next one plays.
#include <gtest/gtest.h>
#include <jansson.h>

#include <filesystem>

#include "tests/driver/DriverRun.h"

namespace {

bool flag(json_t* state, const char* key) { return json_is_true(json_object_get(state, key)); }

TEST(TutorialKeys, EnterAndSpaceCloseTheCardAndFireNothing) {
  if (!std::filesystem::exists(kSim)) GTEST_SKIP() << "bubble-sim is not built";
  struct Case {
    int level;  // 4: the guide line's card, pointing at its button; 57: a plain hint card
    const char* key;
  };
  const Case cases[] = {{4, "enter"}, {4, "space"}, {57, "enter"}, {57, "space"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + " " + c.key);
    std::string key = std::string("key ") + c.key;
    auto a = run("--seed 5 --now 1700000000",
                 {"store set ml 60", "play " + std::to_string(c.level), "state", key, "frames 10", "state", key,
                  "frames 2", "state"});
    ASSERT_EQ(a.size(), 9u);
    EXPECT_TRUE(flag(a[2], "tutorial"));
    EXPECT_FALSE(flag(a[5], "tutorial"));
    EXPECT_FALSE(flag(a[5], "busy")) << "the key that closed the card fired nothing";
    EXPECT_TRUE(flag(a[8], "busy")) << "the next one fires";
    release(a);
  }
}

}  // namespace
