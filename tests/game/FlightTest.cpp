// Shots through special bubbles, and the shooter's colour sequence across shots.
#include <gtest/gtest.h>

#include "Classes/dialogs/GameBackLayer.h"

#include "engine/input/EventDispatcher.h"
#include "tests/support/GameFixture.h"

namespace {

using Phase = engine::EventDispatcher::TouchPhase;

class Flight : public GameFixture {
 protected:
  // The direction (degrees, 90 = up) from the first dot of a straight guide to its last.
  static double directionOf(const std::vector<engine::Vec2>& dots) {
    engine::Vec2 way = dots.back() - dots.front();
    return std::atan2(way.y, way.x) * 180 / M_PI;
  }
  // Turns the long guide line on as a player does: bought with coins.
  static void buyGuideLine(GameScene* game) {
    GameData::getInstance()->setCoinsCount(100);
    ASSERT_TRUE(game->useProp(Prop::GuideLine));
  }
};

TEST_F(Flight, PiercesSeveralAndSticksAtTheTopLine) {
  // Pierceables at (4, 5) and (2, 5) on the straight path; row 0 is empty there.
  GameScene* game = startLevel({{8}, {}, {0, 0, 0, 0, 0, 16}, {}, {0, 0, 0, 0, 0, 16}});
  ASSERT_NE(game, nullptr);
  shoot(game, 90);
  settle(game);
  EXPECT_EQ(game->bubbleAt(2, 5), nullptr);
  EXPECT_EQ(game->bubbleAt(4, 5), nullptr);
  ASSERT_NE(game->bubbleAt(0, 5), nullptr);
  EXPECT_EQ(game->bubbleAt(0, 5)->getBubbleColor(), 2);
  EXPECT_EQ(game->state().leftBubbleCount, 19);
}

TEST_F(Flight, SwallowTakesTheShotAndDieEmptiesTheShots) {
  GameScene* game = startLevel({{8, 0, 0, 0, 0, 42}});
  ASSERT_NE(game, nullptr);
  size_t before = game->boardContents().size();
  shoot(game, 90);
  settle(game);
  EXPECT_EQ(game->boardContents().size(), before - 1);  // the swallow went, the shot never stuck
  EXPECT_EQ(game->state().leftBubbleCount, 19);
  EXPECT_TRUE(game->state().hasReady);

  engine::Director::getInstance().reset();
  GameData::getInstance()->clearStages();
  game = startLevel({{8, 0, 0, 0, 0, 1}, {}, {0, 0, 0, 0, 0, 38}});
  ASSERT_NE(game, nullptr);
  shoot(game, 90);
  settle(game);
  frames(90);  // the penalty reaches the counter 1.4 s after the hit; then the judgement
  EXPECT_EQ(game->state().leftBubbleCount, 0);
  EXPECT_EQ(game->bubbleAt(2, 5), nullptr);
  EXPECT_NE(topDialog<GameBackLayer>(game), nullptr);
}

TEST_F(Flight, ShooterColoursFollowTheListAndRefillWhenShotsComeBack) {
  GameScene* game = startLevel({{8}}, "2,9,4", 20);
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->state().ready.color, 2);
  EXPECT_TRUE(isBasic(game->state().wait));
  shoot(game, 60);
  settle(game);
  EXPECT_EQ(game->state().shotColorIndex, 1);
  EXPECT_EQ(game->state().wait.color, 4);
  shoot(game, 120);
  settle(game);
  EXPECT_EQ(game->state().wait.color, 2);

  engine::Director::getInstance().reset();
  GameData::getInstance()->clearStages();
  game = startLevel({{8}}, "3", 2);
  ASSERT_NE(game, nullptr);
  shoot(game, 60);
  settle(game);
  EXPECT_EQ(game->state().leftBubbleCount, 1);
  EXPECT_TRUE(game->state().hasReady);
  EXPECT_FALSE(game->state().hasWait);  // fewer than two shots left: no waiting bubble

  // The same, with an energy bubble (GID 32) in the group the shot pops: its three shots come
  // back after the shot was counted, and the waiting bubble is filled again.
  engine::Director::getInstance().reset();
  GameData::getInstance()->clearStages();
  game = startLevel({{8, 0, 0, 0, 0, 4, 32}}, "3", 2);
  ASSERT_NE(game, nullptr);
  shoot(game, 90);
  settle(game);
  EXPECT_EQ(game->state().leftBubbleCount, 1 + 3);
  ASSERT_TRUE(game->state().hasWait);
  EXPECT_EQ(game->state().wait.color, 3);
}

TEST_F(Flight, ShortGuideHasSevenDotsAndTheLongGuideEndsInTheLandingCell) {
  GameScene* game = startLevel({{8, 0, 0, 0, 0, 1, 1}});
  ASSERT_NE(game, nullptr);
  auto& d = engine::Director::getInstance().getEventDispatcher();
  d.dispatchTouch(Phase::Began, {160, 300});
  std::vector<engine::Vec2> dots = game->guideDots();
  ASSERT_EQ(dots.size(), 7u);
  EXPECT_NEAR(directionOf(dots), 90, 1e-3);
  d.dispatchTouch(Phase::Cancelled, {160, 300});
  buyGuideLine(game);
  d.dispatchTouch(Phase::Began, {160, 300});
  dots = game->guideDots();
  ASSERT_GT(dots.size(), 3u);
  engine::Vec2 p = dots.back();
  engine::Vec2 cell = cellCentre(1, 5, game->state().boardHeight);
  EXPECT_NEAR(p.x, cell.x, 1e-3);
  EXPECT_NEAR(p.y, cell.y, 1e-3);
}

// Both guides follow the touch they are drawn for: the short one turns with the newest aim, and
// the long one starts where the ready bubble is swung to, so it ends where the shot lands.
TEST_F(Flight, GuidesShowTheAimTheTouchJustMade) {
  GameScene* game = startLevel({{8, 0, 0, 0, 0, 1, 1}});
  ASSERT_NE(game, nullptr);
  auto& d = engine::Director::getInstance().getEventDispatcher();
  auto at = [game](double degrees) { return game->aimPoint(degrees); };
  d.dispatchTouch(Phase::Began, at(45));
  d.dispatchTouch(Phase::Moved, at(135));
  EXPECT_NEAR(directionOf(game->guideDots()), 135, 1e-3);
  EXPECT_EQ(game->state().ready.rotation, 0);  // the symbol stays upright
  d.dispatchTouch(Phase::Cancelled, at(135));

  buyGuideLine(game);
  d.dispatchTouch(Phase::Began, at(40));
  d.dispatchTouch(Phase::Moved, at(140));
  std::vector<engine::Vec2> dots = game->guideDots();
  ASSERT_GT(dots.size(), 3u);
  engine::Vec2 end = dots.back();
  d.dispatchTouch(Phase::Ended, at(140));
  settle(game);
  std::vector<PlacedBubble> board = game->boardContents();
  ASSERT_EQ(board.size(), 4u);
  const PlacedBubble& landed = board.back();
  EXPECT_NEAR(end.x, landed.position.x, 1e-3);
  EXPECT_NEAR(end.y, landed.position.y, 1e-3);
  EXPECT_EQ(landed.rotation, 0);
}

}  // namespace

namespace {

TEST_F(Flight, AShotWhoseNearestCellIsTakenWalksBackAlongItsPath) {
  // A step that carries the shot deep into (0, 5): its nearest cell is taken, so the snap walks
  // back along the shot's own direction to a free cell.
  GameScene* game = startLevel({{8, 0, 0, 0, 0, 1}});
  ASSERT_NE(game, nullptr);
  engine::Vec2 taken = cellCentre(0, 5, game->state().boardHeight);
  RowCol snapped = getAdjustBubbleRowCol(game->boardValue(), {taken.x + 3, taken.y - 16},
                                         engine::Vec2(0.2f, 1).normalized(), game->state().boardHeight, 320);
  // Back along (0.2, 1) from deep in (0, 5), the first free cell is the one below it.
  EXPECT_EQ(snapped, (RowCol{1, 5})) << snapped.row << " " << snapped.column;
}

}  // namespace
