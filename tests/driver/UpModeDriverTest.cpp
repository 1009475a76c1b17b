// The Up mode as a player meets it, played headless through the driver: launched with `start`,
// into the ladder from the level map, a rung started, played and won or lost, and back on the
// ladder with the climb or the fall shown.
#include <gtest/gtest.h>
#include <jansson.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/driver/DriverRun.h"
#include "tests/support/Prerequisite.h"

namespace {

std::string tmx(const std::string& row) {
  return "<map orientation=\"orthogonal\" width=\"11\" height=\"1\" tilewidth=\"32\" tileheight=\"32\">"
         "<layer name=\"bubble\" width=\"11\" height=\"1\"><data encoding=\"csv\">" + row +
         "</data></layer></map>";
}

// A full stage table whose stage 15 the first straight shot wins and whose stage 16 has one shot
// that cannot win.
void writeLadderOverlay(const std::filesystem::path& overlay) {
  std::string stages = "<stages>";
  for (int n = 0; n <= 440; ++n) {
    stages += "<stage><stageid>" + std::to_string(n) + "</stageid><move>" + (n == 16 ? "1" : "7") +
              "</move><onestar>100</onestar><twostar>200</twostar><threestar>300</threestar><ready>2</ready></stage>";
  }
  writeEncrypted(overlay / "share/stage", stages + "</stages>");
  writeEncrypted(overlay / "share/map/m15", tmx("0,0,0,0,0,10,10,0,0,0,0"));
  writeEncrypted(overlay / "share/map/m16", tmx("8,0,0,0,0,1,1,0,0,0,0"));
}

std::string text(json_t* answer, const char* key) {
  json_t* value = json_object_get(answer, key);
  return json_is_string(value) ? json_string_value(value) : "";
}
std::string topDialog(json_t* state) {
  json_t* first = json_array_get(json_object_get(state, "dialogs"), 0);
  return first ? text(first, "class") : "";
}
long long integer(json_t* answer, const char* key) { return json_integer_value(json_object_get(answer, key)); }

class UpModeDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    BUBBLE_NEEDS(std::filesystem::exists(kSim) && std::filesystem::exists(kCrypt), "the tools are not built");
    writeLadderOverlay(dir / "overlay");
  }
  TempDir dir;
};

TEST_F(UpModeDriver, AWholeClimbFromTheLevelMap) {
  // Past level 50, checked in today, on rung 12 whose stage (15) is already drawn.
  auto a = run("--overlay overlay --now 1700000000 --seed 5",
               {"store set ml 60", "store set upl 12", "store set utl 15", "store set ckn 1700000000", "start",
                "button 21", "frames 25", "state",            // 5..7: the level map's Up button
                "button 21", "state",                          // 8, 9: the rung's start dialog
                "button 1", "frames 25", "state",              // 10..12: the game
                "shoot 90", "settle", "state",                 // 13..15: won
                "wait 0.5", "button 1", "frames 1", "state",   // 16..19: back on the ladder
                "wait 0.6", "state", "progress"},
               dir.path());
  ASSERT_EQ(a.size(), 23u);
  for (size_t i : {5u, 8u, 10u, 13u, 17u}) EXPECT_EQ(errorOf(a[i]), "") << "answer " << i;
  EXPECT_EQ(text(a[7], "scene"), "UpLevelLayer");
  EXPECT_EQ(text(a[7], "title"), "Rung 12");
  EXPECT_EQ(integer(a[7], "titleOpacity"), 255) << "no animation on entering from the map";
  EXPECT_EQ(topDialog(a[9]), "LevelDetailUpLayer");
  EXPECT_EQ(text(a[12], "scene"), "GameScene");
  EXPECT_EQ(integer(a[12], "stageid"), 15);
  EXPECT_EQ(topDialog(a[15]), "GameWinUpLayer");
  EXPECT_EQ(text(a[19], "scene"), "UpLevelLayer");
  EXPECT_EQ(text(a[19], "title"), "Rung 12");
  EXPECT_EQ(text(a[21], "title"), "Rung 13");
  EXPECT_LT(integer(a[21], "titleOpacity"), 255) << "still fading in";
  EXPECT_EQ(integer(a[22], "upl"), 13);
  EXPECT_EQ(integer(a[22], "upstatus"), 1);
  EXPECT_EQ(integer(a[22], "utl"), -1);
  EXPECT_EQ(integer(a[22], "mode"), 1);
  EXPECT_EQ(integer(a[22], "life"), 5);
  release(a);
}

TEST_F(UpModeDriver, TheRungIsShownAndItsWinCountsItsScoreInBothLanguages) {
  struct Case {
    const char* lang;
    const char* rung;   // the start and the win dialog's rung line
    const char* score;  // the win dialog's score label, before the number
  };
  const Case cases[] = {{"en", "Up mode · Rung 12", "Score: "}, {"zh", "天梯模式 · 第12层", "得分: "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    auto a = run(std::string("--overlay overlay --now 1700000000 --seed 5 --lang ") + c.lang,
                 {"store set ml 60", "store set upl 12", "store set utl 15", "store set ckn 1700000000", "start",
                  "button 21", "frames 25", "button 21", "state",  // 5..8: the rung's start dialog
                  "button 1", "frames 25", "shoot 90", "settle",   // 9..12: played and won
                  "wait 1.5", "state", "ui"},                       // 13..15: the win dialog, its stars lit
                 dir.path());
    ASSERT_EQ(a.size(), 16u);
    for (size_t i : {5u, 7u, 9u, 11u}) EXPECT_EQ(errorOf(a[i]), "") << "answer " << i;
    json_t* start = json_array_get(json_object_get(a[8], "dialogs"), 0);
    EXPECT_EQ(text(json_object_get(start, "labels"), "lbLevel"), c.rung);
    ASSERT_EQ(topDialog(a[14]), "GameWinUpLayer");
    long long score = integer(a[14], "score");
    EXPECT_GT(score, 0);
    json_t* labels = json_object_get(json_array_get(json_object_get(a[14], "dialogs"), 0), "labels");
    EXPECT_EQ(text(labels, "lbScore"), c.score + std::to_string(score));
    EXPECT_EQ(text(labels, "lbLevel"), c.rung);
    int stars = score >= 300 ? 3 : score >= 200 ? 2 : score >= 100 ? 1 : 0;  // the stage's thresholds
    EXPECT_EQ(framesUnder(json_object_get(a[15], "ui"), "class", "GameWinUpLayer", "images/dxx2.png"), stars);
    release(a);
  }
}

TEST_F(UpModeDriver, AWholeFallThroughTheContinueDialog) {
  // Rung 12 plays stage 16, whose only shot cannot win; the player gives up when offered more.
  auto a = run("--overlay overlay --now 1700000000 --seed 5",
               {"store set ml 60", "store set upl 12", "store set utl 16", "store set ckn 1700000000", "start",
                "button 21", "frames 25", "button 21", "button 1", "frames 25",  // 5..9: into the game
                "shoot 90", "settle", "wait 0.3", "state",                     // 10..13: out of bubbles
                "button 2", "frames 25", "state",                              // 14..16: given up
                "button 1", "frames 1", "state",                               // 17..19: back on the ladder
                "wait 0.6", "state", "progress"},
               dir.path());
  ASSERT_EQ(a.size(), 23u);
  for (size_t i : {5u, 7u, 8u, 10u, 14u, 17u}) EXPECT_EQ(errorOf(a[i]), "") << "answer " << i;
  EXPECT_EQ(topDialog(a[13]), "GameBack");  // the continue dialog, by its layout
  EXPECT_EQ(topDialog(a[16]), "GameFailUpLayer");
  EXPECT_EQ(text(a[19], "scene"), "UpLevelLayer");
  EXPECT_EQ(text(a[19], "title"), "Rung 12");
  EXPECT_EQ(text(a[21], "title"), "Rung 11");
  EXPECT_EQ(integer(a[22], "upl"), 11);
  EXPECT_EQ(integer(a[22], "updiff"), -1);
  EXPECT_EQ(integer(a[22], "upstatus"), 2);
  EXPECT_EQ(integer(a[22], "utl"), -1);
  EXPECT_EQ(integer(a[22], "life"), 4) << "a lost rung keeps the life it took";
  release(a);
}

}  // namespace
