// One shot at a time: every consequence of a shot (fades, falls, delayed penalties and signs, the
// camera, the warning) is over before the controls come back, the last shot can still win, the
// shot count stays in 0 .. INT_MAX, and a finished level no longer changes.
#include <gtest/gtest.h>

#include <climits>

#include "Classes/dialogs/GameBackLayer.h"
#include "Classes/board/ScoreRules.h"
#include "Classes/dialogs/GameWinLayer.h"
#include "tests/support/GameFixture.h"

namespace {

class ShotChain : public GameFixture {
 protected:
  // Shoots straight up as soon as the game takes input again, `shots` times.
  void shootAsSoonAsAllowed(GameScene* game, int shots) {
    for (int i = 0; i < shots; ++i) {
      settle(game);
      shoot(game, 90);
    }
    settle(game);
    frames(180);
  }
  // What the bubbles-left counter shows.
  static std::string counterText(GameScene* game) {
    json_t* state = json_object();
    game->inspect(state);
    std::string text = json_string_value(json_object_get(json_object_get(state, "labels"), "leftBubble"));
    json_decref(state);
    return text;
  }
};

// Straight up from x = 160 the shot snaps into (1, 5) below (0, 5) and (0, 6). With (0, 6) a
// poison or energy bubble the group of three carries a sign that changes the shots 0.5 s after
// its fade starts, while the wrap-up (pop bonus, falls) is still 0.35 s away.
TEST_F(ShotChain, SignsOfAPopDoNotHandTheControlsBackBeforeTheWrapUp) {
  struct Case {
    int gid;
    int shotsAfter;
  } cases[] = {{24, 20 - 1 - 3}, {31, 20 - 1 + 3}};  // poison, energy (colour 2)
  for (const auto& c : cases) {
    GameScene* game = startLevel({{8, 0, 0, 0, 0, 3, c.gid}});
    ASSERT_NE(game, nullptr);
    shoot(game, 90);
    settle(game);
    EXPECT_EQ(game->state().score, 30 + 65) << c.gid << ": the pop bonus belongs to the shot before the next one";
    EXPECT_EQ(game->state().leftBubbleCount, c.shotsAfter) << c.gid;
    shoot(game, 90);  // the next shot must not take the first one's bonus away
    settle(game);
    EXPECT_EQ(game->state().score, 30 + 65) << c.gid << ": the next shot pops nothing and takes nothing away";
    engine::Director::getInstance().reset();
    GameData::getInstance()->clearStages();
  }
}

// A die bubble on the path empties the shots 1.4 s after the hit; a second shot fired before
// that would take the count to -1.
TEST_F(ShotChain, ADelayedPenaltyLandsBeforeTheNextShotAndTheCountStaysAtZero) {
  GameScene* game = startLevel({{8, 0, 0, 0, 0, 1}, {}, {0, 0, 0, 0, 0, 38}});
  ASSERT_NE(game, nullptr);
  shootAsSoonAsAllowed(game, 2);
  EXPECT_EQ(game->state().shotCount, 1);
  EXPECT_EQ(game->state().leftBubbleCount, 0);
  EXPECT_EQ(counterText(game), "0");
  EXPECT_NE(topDialog<GameBackLayer>(game), nullptr);
  EXPECT_EQ(game->state().dialogsOpened, 1u);
}

// The last shot takes both stars of the board: two popped, or one popped and one falling. The
// first star's end must not judge the level lost while the second is still on its way.
TEST_F(ShotChain, TheLastShotThatTakesTheLastStarWins) {
  const std::vector<std::vector<std::vector<int>>> boards = {
      {{0, 0, 0, 0, 0, 10, 10}},
      {{0, 0, 0, 0, 0, 10, 3}, {0, 0, 0, 0, 0, 0, 11}},
  };
  for (size_t b = 0; b < boards.size(); ++b) {
    GameScene* game = startLevel(boards[b], "2", 1);
    ASSERT_NE(game, nullptr);
    int coins = GameData::getInstance()->getCoinsCount();
    shoot(game, 90);
    settle(game);
    frames(180);
    EXPECT_EQ(game->state().starsLeft, 0) << b;
    EXPECT_NE(childOfType<GameWinLayer>(game), nullptr) << b;
    EXPECT_EQ(game->state().dialogsOpened, 1u) << b << ": no continue dialog before the win";
    EXPECT_EQ(GameData::getInstance()->getMaxLevel(), 2) << b;
    EXPECT_GT(GameData::getInstance()->getCoinsCount(), coins) << b;  // the reward, no continue paid
    engine::Director::getInstance().reset();
    GameData::getInstance()->clearStages();
    GameData::getInstance()->setMaxLevel(1);
  }
}

// A winning shot whose group is large: the star's fade ends early, and the pop bonus for the 20
// bubbles comes 1.7 s after the landing, later than the win's own second of delay. The stored
// best score, and the stars it earns, must hold every point the screen shows.
TEST_F(ShotChain, TheWinCountsEveryPointOfTheWinningShot) {
  std::vector<int> top(11, 3);
  top[5] = 10;  // the star, of the shot's colour
  std::vector<int> second = {3, 3, 3, 3, 0, 0, 3, 3, 3, 3};
  for (int moves : {1, 2}) {
    GameScene* game = startLevel({top, second}, "2", moves);
    ASSERT_NE(game, nullptr);
    shoot(game, 90);
    settle(game);
    frames(240);
    ASSERT_NE(childOfType<GameWinLayer>(game), nullptr) << moves;
    EXPECT_GT(game->state().score, getPopBonus(20)) << moves;
    EXPECT_EQ(GameData::getInstance()->getLevelMaxScore(1), game->state().score) << moves;
    engine::Director::getInstance().reset();
    GameData::getInstance()->clearStages();
    GameData::getInstance()->setMaxLevel(1);
    GameData::getInstance()->setLevelMaxScore(1, 0);
  }
}

// The winning shot pops a star and an energy bubble; the level is finished when the star goes,
// and neither the energy's late sign nor the prop buttons change the won game.
TEST_F(ShotChain, AFinishedLevelSellsNothingAndLateSignsChangeNothing) {
  GameScene* game = startLevel({{0, 0, 0, 0, 0, 10, 31}}, "2", 5);
  ASSERT_NE(game, nullptr);
  GameData* data = GameData::getInstance();
  data->setCoinsCount(50);
  shoot(game, 90);
  for (int i = 0; i < 600 && !game->state().finished; ++i) frames(1);
  ASSERT_TRUE(game->state().finished);
  engine::Node* bottom = game->getChildByName("layerBottom");
  ASSERT_NE(bottom, nullptr);
  PlacedBubble wait = game->state().wait;
  for (int tag : {1, 2, 3, 4}) game->onButtonClicked(bottom->getChildByTag(tag), {});
  settle(game);
  frames(120);
  EXPECT_NE(childOfType<GameWinLayer>(game), nullptr);
  EXPECT_EQ(game->state().leftBubbleCount, 4);
  EXPECT_EQ(game->state().score, 30 + 15 * 4 * 4 + 65 + 4 * 10);
  EXPECT_TRUE(game->state().hasWait);
  EXPECT_EQ(game->state().wait.color, wait.color);
  EXPECT_EQ(game->state().wait.position, wait.position);
  EXPECT_FALSE(game->state().navActive);
  EXPECT_LE(data->getCoinsCount(), 54);  // only the win's reward of 1 to 4
  EXPECT_GE(data->getCoinsCount(), 51);
  EXPECT_EQ(counterText(game), "0");
}

// A stage with the most shots a count can hold wins without a node per shot left, and the
// finish bonus saturates instead of overflowing.
TEST_F(ShotChain, AWinWithAllTheShotsOfTheWorldLeftSaturates) {
  GameScene* game = startLevel({{0, 0, 0, 0, 0, 10, 10}}, "2", INT_MAX);
  ASSERT_NE(game, nullptr);
  shoot(game, 90);
  settle(game, 30);
  frames(120);
  EXPECT_NE(childOfType<GameWinLayer>(game), nullptr);
  EXPECT_EQ(game->state().score, INT_MAX);
  EXPECT_EQ(game->state().leftBubbleCount, INT_MAX - 1);
  EXPECT_LT(game->getChildrenCount(), 200u);

  game->addBubbleCount(INT_MAX);  // finished: nothing changes
  EXPECT_EQ(game->state().leftBubbleCount, INT_MAX - 1);
}

}  // namespace
