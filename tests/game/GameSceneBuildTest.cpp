// The game screen built from an encrypted Tiled map and the stage table: the starting board, the
// play state in both modes, and the clean failures.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <iterator>

#include "Classes/dialogs/PauseLayer.h"
#include "tests/support/GameFixture.h"

namespace {

// Adds nothing to GameFixture but a suite name. Each test writes the stage table and the maps
// first and calls play after that; play returns null when the screen cannot be built, and
// lastBuildError then holds the reason.
class GameSceneBuild : public GameFixture {};

TEST_F(GameSceneBuild, StartingBoardFromATiledMap) {
  writeStages({{1, 25, 100, 200, 300, "3"}});
  // Row 0: a basic, a star, a countdown of 36, an anchor; row 1: star of COLOR_7, a spawner;
  // rows 2-3 mostly empty; 4 rows in all.
  writeEncrypted("share/map/m1", csvMap({{1, 9, 41, 36, 0, 0, 0, 0, 0, 0, 2},
                                         {19, 46, 0, 0, 0, 0, 0, 0, 0, 0, 7},  // column 10 of an odd row: ignored
                                         {0, 0, 0, 0, 0, 64},
                                         {57, 0, 0, 0, 0, 0, 0, 0, 0, 50}}));
  GameScene* game = play(1);
  ASSERT_NE(game, nullptr) << GameScene::lastBuildError();
  EXPECT_EQ(game->state().curRowCount, 4);
  EXPECT_FLOAT_EQ(game->state().boardHeight, getRowHeight(4));
  struct Expected {
    int row, column, color, type, countdown;
  } expected[] = {{0, 0, 0, TYPE_NORMAL, 0},          {0, 1, 1, TYPE_STAR, 0},
                  {0, 2, COLOR_COUNTDOWN, TYPE_NORMAL, 36}, {0, 3, COLOR_ANCHOR, TYPE_NORMAL, 0},
                  {0, 10, 1, TYPE_NORMAL, 0},         {1, 0, COLOR_7, TYPE_STAR, 0},
                  {1, 1, COLOR_SPAWNER, TYPE_NORMAL, 0}, {2, 5, COLOR_INFECT, TYPE_NORMAL, 0},
                  {3, 0, 0, TYPE_SHIELDED, 0},        {3, 9, 0, TYPE_BOX_CLOSED, 0}};
  std::vector<PlacedBubble> board = game->boardContents();
  // The map has eleven filled cells, but the one at column 10 of row 1 is dropped, which leaves
  // ten: 5 + 2 + 1 + 2 by row. The contents come row by row and left to right, as the table above
  // lists them. This has to be an ASSERT, because the loop indexes board by the table's length.
  ASSERT_EQ(board.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const PlacedBubble& b = board[i];
    const auto& e = expected[i];
    EXPECT_EQ(b.row, e.row) << i;
    EXPECT_EQ(b.column, e.column) << i;
    EXPECT_EQ(b.color, e.color) << i;
    EXPECT_EQ(b.type, e.type) << i;
    EXPECT_EQ(b.countdown, e.countdown) << i;
    EXPECT_EQ(b.position, cellCentre(e.row, e.column, game->state().boardHeight)) << i;
    ASSERT_NE(game->bubbleAt(e.row, e.column), nullptr) << i;
    // The position is checked both in the reported contents and on the bubble node itself, so the
    // two cannot drift apart.
    EXPECT_EQ(game->bubbleAt(e.row, e.column)->getPosition(), b.position) << i;
  }
  // The stars at (0, 1) and (1, 0). Before the first shot the total and the number left agree.
  EXPECT_EQ(game->state().starsTotal, 2);
  EXPECT_EQ(game->state().starsLeft, 2);
  std::vector<RowCol> anchors;
  for (const PlacedBubble& b : board)
    if (b.color == COLOR_ANCHOR) anchors.push_back({b.row, b.column});
  // Comparing the whole list also catches an anchor too many, not just a missing one.
  EXPECT_EQ(anchors, (std::vector<RowCol>{{0, 3}}));
  // Odd rows have ten cells, columns 0 to 9, so the 7 written at column 10 must not become a
  // bubble.
  EXPECT_EQ(game->bubbleAt(1, 10), nullptr);
  EXPECT_EQ(game->bubbleAt(1, 1)->getNumberOfRunningActions(), 1u);  // the spawner pulses
  EXPECT_EQ(game->boardView()->getParent()->getName(), "bottomLayer");
}

TEST_F(GameSceneBuild, PlayStateInBothModes) {
  writeStages({{1, 25, 100, 200, 300, "2,9,4"}, {2, 30, 100, 200, 300, "3"}, {3, 12, 50, 80, 90, "5,6"}});
  // All three maps are the same, so any difference in the play state comes from the stage table.
  for (int n = 1; n <= 3; ++n) writeEncrypted("share/map/m" + std::to_string(n), csvMap({{8, 1, 2}}));

  GameScene* game = play(2);
  ASSERT_NE(game, nullptr) << GameScene::lastBuildError();
  EXPECT_EQ(game->state().stage.stageid, 2);
  EXPECT_EQ(game->state().leftBubbleCount, 30);
  // A list with one entry serves both the ready and the waiting bubble, since it starts again at
  // its end.
  EXPECT_EQ(game->state().ready.color, 3);
  EXPECT_EQ(game->state().wait.color, 3);
  EXPECT_TRUE(game->state().controlsEnabled);
  json_t* state = json_object();
  game->inspect(state);
  // json_object_get lends its result, so labels must not be released; the one json_decref on state
  // below frees the whole tree. A label that is absent gives a null string, which EXPECT_STREQ
  // reports as a mismatch instead of crashing.
  json_t* labels = json_object_get(state, "labels");
  EXPECT_STREQ(json_string_value(json_object_get(labels, "leftBubble")), "30");
  EXPECT_STREQ(json_string_value(json_object_get(labels, "level")), "2");
  EXPECT_STREQ(json_string_value(json_object_get(labels, "score")), "0");
  EXPECT_STREQ(json_string_value(json_object_get(labels, "coins")), "50");
  EXPECT_STREQ(json_string_value(json_object_get(labels, "priceNav")), "15");
  EXPECT_STREQ(json_string_value(json_object_get(labels, "priceBomb")), "10");
  json_decref(state);

  // After the reset the old game pointer is not to be used again; play supplies the next one.
  engine::Director::getInstance().reset();
  game = play(3, 1);  // Up mode plays the stage position "utl"
  ASSERT_NE(game, nullptr) << GameScene::lastBuildError();
  EXPECT_EQ(game->state().stage.stageid, 3);
  EXPECT_EQ(game->state().leftBubbleCount, 12);
  // The pieces are kept as strings in list order; the first becomes the ready bubble and the
  // second the waiting one.
  EXPECT_EQ(game->state().shotColors, (std::vector<std::string>{"5", "6"}));
  EXPECT_EQ(game->state().ready.color, 5);
  EXPECT_EQ(game->state().wait.color, 6);

  engine::Director::getInstance().reset();
  game = play(1);
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->state().ready.color, 2);
  EXPECT_TRUE(isBasic(game->state().wait));  // 9: a random basic colour
  // The three calls build on each other. 25 + INT_MAX stops at INT_MAX, taking 30 off is then
  // plain arithmetic, and INT_MAX - 30 + INT_MIN would be -31, which is held at 0.
  game->addBubbleCount(INT_MAX);
  EXPECT_EQ(game->state().leftBubbleCount, INT_MAX);  // clamped, never wrapped
  game->addBubbleCount(-30);
  EXPECT_EQ(game->state().leftBubbleCount, INT_MAX - 30);
  game->addBubbleCount(INT_MIN);
  EXPECT_EQ(game->state().leftBubbleCount, 0);

  // Every comma splits, and an empty piece is colour 0.
  for (auto [ready, pieces] : {std::pair<const char*, std::vector<std::string>>{"3,", {"3", ""}},
                               {"", {""}},
                               {"1,,2", {"1", "", "2"}}}) {
    engine::Director::getInstance().reset();
    // The stage table lives in GameData and not in the scene, so resetting the director does not
    // clear it. Without this call, stages from an earlier play could remain beside the new one.
    GameData::getInstance()->clearStages();
    writeStages({{1, 25, 100, 200, 300, ready}});
    game = play(1);
    ASSERT_NE(game, nullptr) << ready << ": " << GameScene::lastBuildError();
    EXPECT_EQ(game->state().shotColors, pieces) << ready;
    // atoi turns an empty piece into 0, so both "3," and "1,,2" wait with colour 0. The list ""
    // has only one piece and no pieces[1]; it starts again, and that piece is colour 0 too.
    EXPECT_EQ(game->state().wait.color, pieces.size() > 1 ? std::atoi(pieces[1].c_str()) : 0) << ready;
  }
}

// play takes a position in the stage table, not a stage number, so positions 1 to 6 stand for
// stages 901 to 906, and position 9 lies past the end. Stage 901 gets no map file at all.
TEST_F(GameSceneBuild, BrokenLevelsFailCleanly) {
  // Stage numbers no shipped map uses, so that only this test's files are found.
  writeStages({{901, 20, 1, 2, 3, "1"}, {902, 20, 1, 2, 3, "1"}, {903, 20, 1, 2, 3, "1"}, {904, 20, 1, 2, 3, "1"},
               {905, 20, 1, 2, 3, "1"}, {906, 20, 1, 2, 3, "3,99"}});
  env.assets().write("share/map/m902", "this is not a container at all");
  writeEncrypted("share/map/m903", csvMap({{1}}), "another password");
  // The 10240 spaces alone exceed the limit of 10239 bytes, however short the map is. The map in
  // front of them is a valid one, so its size is the only reason to refuse it.
  writeEncrypted("share/map/m904", csvMap({{1}}) + std::string(10240, ' '));
  writeEncrypted("share/map/m905", csvMap({{1}}, "walls"));
  // This map is sound, so the failure can only come from the 99 in the stage's colour list.
  writeEncrypted("share/map/m906", csvMap({{1}}));
  struct Case {
    int position;
    const char* reason;
  } cases[] = {
      {1, "share/map/m901: missing"},
      {2, "share/map/m902: cannot be decrypted"},
      {3, "share/map/m903: cannot be decrypted"},
      {4, "share/map/m904: larger than 10239 bytes"},
      {5, "share/map/m905: the map has no layer \"bubble\""},
      {6, "stage 906: shooter entry '99' is not a colour of the game"},
      {9, "the stage table holds no stage 9"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(play(c.position), nullptr) << c.position;
    EXPECT_NE(GameScene::lastBuildError().find(c.reason), std::string::npos)
        << c.position << ": " << GameScene::lastBuildError();
    bool logged = false;
    // Taking the lines empties the log, so each case sees only what its own play wrote.
    for (const auto& line : engine::takeLogLines()) logged |= line.find(c.reason) != std::string::npos;
    EXPECT_TRUE(logged) << c.position;
  }
  // After seven failed builds no scene may be running: a screen that could not be finished is
  // never handed to the director.
  EXPECT_EQ(engine::Director::getInstance().getRunningScene(), nullptr);
  EXPECT_FALSE(env.platform().audio().isMusicPlaying());  // a level that does not start plays nothing
}

}  // namespace

namespace {

TEST_F(GameSceneBuild, MemberOfTheWrongKindIsReportedAndTheScreenIsNotBuilt) {
  writeStages({{1, 20, 1, 2, 3, "1"}});
  writeEncrypted("share/map/m1", csvMap({{8}}));
  // Starts from the real layout in the source tree and changes one member, so everything else in
  // the screen is as the game has it.
  std::ifstream source(std::string(BUBBLE_SOURCE_DIR) + "/assets/layout/GameScene.json");
  // The extra parentheses around the first argument are needed: without them C++ reads the line as
  // the declaration of a function.
  std::string layout((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
  // "lbScore" as a picture instead of a text label.
  std::string from = "{\"kind\": \"Label\", \"member\": \"lbScore\", \"text\": \"0\",";
  size_t at = layout.find(from);
  // The search text must match the layout file character for character. If that file is
  // reformatted, the test stops here instead of going on with an unchanged layout.
  ASSERT_NE(at, std::string::npos);
  layout.replace(at, from.size(), "{\"kind\": \"Sprite\", \"member\": \"lbScore\",");
  env.assets().write("layout/GameScene.json", layout);
  EXPECT_EQ(play(1), nullptr);
  bool reported = false;
  for (const auto& line : engine::takeLogLines()) {
    // rfind with position 0 is a test for a prefix, so the line number and the text after it may
    // change freely.
    reported |= line.rfind("A Classes/GameScene function:onAssignMember line:", 0) == 0;
  }
  EXPECT_TRUE(reported);
}

TEST_F(GameSceneBuild, BackKeyOpensTheSettings) {
  writeStages({{1, 20, 1, 2, 3, "1"}});
  writeEncrypted("share/map/m1", csvMap({{8}}));
  GameScene* game = play(1);
  ASSERT_NE(game, nullptr);
  // The key goes through the event dispatcher, not straight to openSettings, so the test also
  // covers the screen's listening for it.
  engine::Director::getInstance().getEventDispatcher().dispatchKey(engine::KeyCode::Back, false);
  EXPECT_NE(topDialog<PauseLayer>(game), nullptr);
}

}  // namespace
