// The rewarded-video coins dialog says "Not enough coins." when a purchase that lacked coins led
// there, and only then; its other texts stay as they are.
#include <gtest/gtest.h>
#include <jansson.h>

#include <filesystem>
#include <string>

#include "tests/driver/DriverRun.h"

namespace {

TEST(ShortOfCoins, TheCoinsDialogSaysWhyWhenAPurchaseLackedThem) {
  if (!std::filesystem::exists(kSim)) GTEST_SKIP() << "bubble-sim is not built";
  struct Case {
    const char* what;
    const char* lang;
    std::vector<std::string> commands;
    // The exact text expected in lbShortOfCoins; empty for the case that opens the dialog without
    // a failed purchase.
    const char* line;
  };
  const Case cases[] = {
      {"the bomb without coins", "en", {"store set coins 0", "play 1", "button 3"}, "Not enough coins."},
      {"the bomb without coins", "zh", {"store set coins 0", "play 1", "button 3"}, "金币不足。"},
      {"a life without coins",
       "en",
       {"store set coins 0", "store set life 3", "store set lst 1700000000", "start", "button 0/10", "frames 20",
        "button 2"},
       "Not enough coins."},
      {"the map's coin button", "en", {"store set coins 0", "start", "button 1/0"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ", " + c.lang);
    // These run before the case's own commands, so the stored ckn, equal to --now, and the video
    // setting are in place before any screen opens.
    std::vector<std::string> commands = {"store set ckn 1700000000", "host video 1"};
    commands.insert(commands.end(), c.commands.begin(), c.commands.end());
    // "texts" has to stay last, because the checks read the dialog from the final answer.
    commands.insert(commands.end(), {"frames 40", "texts"});
    auto a = run(std::string("--seed 5 --now 1700000000 --lang ") + c.lang, commands);
    // One answer per command: the bomb cases send 2 + 3 + 2 = 7.
    ASSERT_EQ(a.size(), commands.size());
    json_t* texts = a.back();
    // A missing class gives a null pointer, which this comparison reports as a failure instead of
    // crashing.
    ASSERT_STREQ(json_string_value(json_object_get(texts, "class")), "RewardCoinsLayer");
    EXPECT_EQ(labelText(texts, "lbShortOfCoins", true), c.line);
    EXPECT_FALSE(labelText(texts, "lbInfo", true).empty());
    release(a);
  }
}

}  // namespace
