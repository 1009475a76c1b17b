// The stage table: lenient numbers, the "ready" carry-over, the once-per-process load and the
// failures that leave the table empty.
#include <gtest/gtest.h>

#include "tests/support/GameFixture.h"

namespace {

// Leading blanks and a plus sign are skipped, and reading stops at the first character that is not
// a digit: "4 5" gives 4. Text without a number gives 0, and values beyond int stop at its limits.
// The lowest int is written as a subtraction because 2147483648 does not fit in an int.
TEST(StageTable, LenientNumbers) {
  struct Case {
    const char* text;
    int value;
  } cases[] = {{"12", 12}, {"  -7", -7}, {"+3x", 3}, {"abc", 0}, {"", 0},
               {"4 5", 4}, {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1}};
  for (const auto& c : cases) EXPECT_EQ(parseLenientInt(c.text), c.value) << c.text;
  EXPECT_EQ(parseLenientInt(nullptr), 0);
}

// Element names do not matter, only their order. The second entry has no ready and takes "0,1"
// from the first, while its missing twostar is 0, and "20moves" reads as 20.
TEST(StageTable, ChildrenInOrderAndReadyCarriesOver) {
  std::vector<StageInfo> stages;
  std::string error;
  ASSERT_TRUE(parseStageTable("<anything><a><stageid>0</stageid><ready>0,1</ready></a>"
                              "<b><stageid> 1</stageid><move>20moves</move><onestar>100</onestar></b></anything>",
                              &stages, &error));
  ASSERT_EQ(stages.size(), 2u);
  EXPECT_EQ(stages[1].stageid, 1);
  EXPECT_EQ(stages[1].move, 20);
  EXPECT_EQ(stages[1].onestar, 100);
  EXPECT_EQ(stages[1].twostar, 0);
  EXPECT_EQ(stages[1].ready, "0,1");
  EXPECT_FALSE(parseStageTable("<stages><stage>", &stages, &error));
  EXPECT_FALSE(error.empty());
}

// A move of 0 keeps its value but is logged all the same; 2147483648 is one too many and becomes
// 2147483647.
TEST(StageTable, ShotCountsOutsideOneToIntMaxAreReadIntoRangeAndLogged) {
  struct Case {
    const char* move;
    int shots;
    bool logged;
  } cases[] = {{"20", 20, false}, {"0", 0, true}, {"-5", 0, true}, {"2147483647", 2147483647, false},
               {"2147483648", 2147483647, true}, {"-99999999999", 0, true}};
  for (const auto& c : cases) {
    std::vector<StageInfo> stages;
    std::string error;
    // Drops older lines. Without this, the good 2147483647 would be judged by the line logged for
    // -5 just before it.
    engine::takeLogLines();
    ASSERT_TRUE(parseStageTable(std::string("<s><a><stageid>7</stageid><move>") + c.move + "</move></a></s>", &stages,
                                &error));
    EXPECT_EQ(stages.at(0).move, c.shots) << c.move;
    auto lines = engine::takeLogLines();
    EXPECT_EQ(!lines.empty() && lines.back().find("stage 7: move") != std::string::npos, c.logged) << c.move;
  }
}

class StageTableLoad : public GameFixture {};

TEST_F(StageTableLoad, LoadsOncePerProcess) {
  writeStages({{1, 20, 1, 2, 3, "1"}});
  loadStageTableOnce();
  ASSERT_EQ(GameData::getInstance()->getStageCount(), 2u);
  // The new file has one stage more, so an unchanged count shows that the second call did not load
  // it.
  writeStages({{1, 20, 1, 2, 3, "1"}, {2, 20, 1, 2, 3, "1"}});
  loadStageTableOnce();
  EXPECT_EQ(GameData::getInstance()->getStageCount(), 2u);
}

TEST_F(StageTableLoad, BrokenTablesLeaveItEmptyAndSayWhy) {
  // Only this test's files: the built tree ships a good table.
  engine::FileUtils::getInstance()->setAssetRoot(env.data().path());
  struct Case {
    const char* name;
    std::function<void()> write;
    const char* reason;
  } cases[] = {
      {"missing", [] {}, "missing"},
      {"not encrypted", [this] { env.assets().write("share/stage", "<stages/>"); }, "cannot be decrypted"},
      {"not XML", [this] { writeEncrypted("share/stage", "<stages><stage>"); }, "not well-formed XML"},
  };
  // A failed load must not use up the single load: each pass calls loadStageTableOnce again and
  // expects its own reason in the log.
  for (const auto& c : cases) {
    // Removing a file that is not there is no error, so the first pass may run this too.
    std::filesystem::remove(env.assets() / "share/stage");
    c.write();
    engine::takeLogLines();
    loadStageTableOnce();
    EXPECT_EQ(GameData::getInstance()->getStageCount(), 0u) << c.name;
    auto lines = engine::takeLogLines();
    ASSERT_FALSE(lines.empty()) << c.name;
    EXPECT_NE(lines.back().find(c.reason), std::string::npos) << c.name << ": " << lines.back();
  }
}

}  // namespace
