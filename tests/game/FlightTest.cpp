// Shots through special bubbles, and the shooter's colour sequence across shots.
#include <gtest/gtest.h>

#include "Classes/dialogs/GameBackLayer.h"

#include "engine/input/EventDispatcher.h"
#include "tests/support/GameFixture.h"

namespace {

using Phase = engine::EventDispatcher::TouchPhase;

class Flight : public GameFixture {};

TEST_F(Flight, PiercesSeveralAndSticksAtTheTopLine) {
  // Pierceables at (4, 5) and (2, 5) on the straight path; row 0 is empty there.
  GameScene* game = startLevel({{8}, {}, {0, 0, 0, 0, 0, 16}, {}, {0, 0, 0, 0, 0, 16}});
  ASSERT_NE(game, nullptr);
  shoot(game, 90);
  settle(game);
  EXPECT_EQ(game->board[2][5], nullptr);
  EXPECT_EQ(game->board[4][5], nullptr);
  ASSERT_NE(game->board[0][5], nullptr);
  EXPECT_EQ(game->board[0][5]->getBubbleColor(), 2);
  EXPECT_EQ(game->leftBubbleCount, 19);
}

TEST_F(Flight, SwallowTakesTheShotAndDieEmptiesTheShots) {
  GameScene* game = startLevel({{8, 0, 0, 0, 0, 42}});
  ASSERT_NE(game, nullptr);
  size_t before = game->boardBubbles.size();
  shoot(game, 90);
  settle(game);
  EXPECT_EQ(game->boardBubbles.size(), before - 1);  // the swallow went, the shot never stuck
  EXPECT_EQ(game->leftBubbleCount, 19);
  EXPECT_NE(game->readyBubble, nullptr);

  engine::Director::getInstance().reset();
  GameData::getInstance()->clearStages();
  game = startLevel({{8, 0, 0, 0, 0, 1}, {}, {0, 0, 0, 0, 0, 38}});
  ASSERT_NE(game, nullptr);
  shoot(game, 90);
  settle(game);
  frames(90);  // the penalty reaches the counter 1.4 s after the hit; then the judgement
  EXPECT_EQ(game->leftBubbleCount, 0);
  EXPECT_EQ(game->board[2][5], nullptr);
  EXPECT_NE(topDialog<GameBackLayer>(game), nullptr);
}

TEST_F(Flight, ShooterColoursFollowTheListAndRefillWhenShotsComeBack) {
  GameScene* game = startLevel({{8}}, "2,9,4", 20);
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->readyBubble->getBubbleColor(), 2);
  EXPECT_TRUE(game->waitBubble->isBasicBubble());
  shoot(game, 60);
  settle(game);
  EXPECT_EQ(game->shotColorIndex, 1);
  EXPECT_EQ(game->waitBubble->getBubbleColor(), 4);
  shoot(game, 120);
  settle(game);
  EXPECT_EQ(game->waitBubble->getBubbleColor(), 2);

  engine::Director::getInstance().reset();
  GameData::getInstance()->clearStages();
  game = startLevel({{8}}, "3", 2);
  ASSERT_NE(game, nullptr);
  shoot(game, 60);
  settle(game);
  EXPECT_EQ(game->leftBubbleCount, 1);
  EXPECT_NE(game->readyBubble, nullptr);
  EXPECT_EQ(game->waitBubble, nullptr);  // fewer than two shots left: no waiting bubble
  game->leftBubbleCount += 3;
  game->renewWaitBubble();
  ASSERT_NE(game->waitBubble, nullptr);
  EXPECT_EQ(game->waitBubble->getBubbleColor(), 3);
}

TEST_F(Flight, ShortGuideHasSevenDotsAndTheLongGuideEndsInTheLandingCell) {
  GameScene* game = startLevel({{8, 0, 0, 0, 0, 1, 1}});
  ASSERT_NE(game, nullptr);
  auto& d = engine::Director::getInstance().getEventDispatcher();
  d.dispatchTouch(Phase::Began, {160, 300});
  EXPECT_EQ(game->guideNode->getChildrenCount(), 7u);
  EXPECT_FLOAT_EQ(game->guideNode->getRotation(), -90);
  d.dispatchTouch(Phase::Cancelled, {160, 300});
  game->navActive = true;
  d.dispatchTouch(Phase::Began, {160, 300});
  ASSERT_GT(game->guideNode->getChildrenCount(), 3u);
  engine::Node* last = game->guideNode->getChildren().back();
  engine::Vec2 p = game->boardLayer->convertToNodeSpace(game->guideNode->convertToWorldSpace(last->getPosition()));
  engine::Vec2 cell = cellCentre(1, 5, game->boardHeight);
  EXPECT_NEAR(p.x, cell.x, 1e-3);
  EXPECT_NEAR(p.y, cell.y, 1e-3);
}

// Both guides follow the touch they are drawn for: the short one turns with the newest aim, and
// the long one starts where the ready bubble is swung to, so it ends where the shot lands.
TEST_F(Flight, GuidesShowTheAimTheTouchJustMade) {
  GameScene* game = startLevel({{8, 0, 0, 0, 0, 1, 1}});
  ASSERT_NE(game, nullptr);
  auto& d = engine::Director::getInstance().getEventDispatcher();
  auto at = [game](double degrees) {
    double a = degrees * M_PI / 180;
    return engine::Vec2(static_cast<float>(game->shooterOrigin.x + 150 * std::cos(a)),
                        static_cast<float>(game->shooterOrigin.y + 150 * std::sin(a)));
  };
  d.dispatchTouch(Phase::Began, at(45));
  d.dispatchTouch(Phase::Moved, at(135));
  EXPECT_NEAR(game->guideNode->getRotation(), -135, 1e-3);
  EXPECT_EQ(game->readyBubble->getRotation(), 0);  // the symbol stays upright
  d.dispatchTouch(Phase::Cancelled, at(135));

  game->navActive = true;
  d.dispatchTouch(Phase::Began, at(40));
  d.dispatchTouch(Phase::Moved, at(140));
  ASSERT_GT(game->guideNode->getChildrenCount(), 3u);
  engine::Node* last = game->guideNode->getChildren().back();
  engine::Vec2 end = game->boardLayer->convertToNodeSpace(game->guideNode->convertToWorldSpace(last->getPosition()));
  d.dispatchTouch(Phase::Ended, at(140));
  settle(game);
  ASSERT_EQ(game->boardBubbles.size(), 4u);
  Bubble* landed = game->boardBubbles.back();
  EXPECT_NEAR(end.x, landed->getPositionX(), 1e-3);
  EXPECT_NEAR(end.y, landed->getPositionY(), 1e-3);
  EXPECT_EQ(landed->getRotation(), 0);
}

}  // namespace

namespace {

TEST_F(Flight, AShotWhoseNearestCellIsTakenWalksBackAlongItsPath) {
  // A step that carries the shot deep into (0, 5): its nearest cell is taken, so the snap walks
  // back along the shot's own direction to a free cell.
  GameScene* game = startLevel({{8, 0, 0, 0, 0, 1}});
  ASSERT_NE(game, nullptr);
  size_t before = game->boardBubbles.size();
  engine::Vec2 taken = cellCentre(0, 5, game->boardHeight);
  game->readyBubble->setPosition(taken.x + 3, taken.y - 16);
  game->shotVelocity = engine::Vec2(0.2f, 1).normalized();
  game->onUpdate(GameScene::kFlightInterval);
  EXPECT_EQ(game->boardBubbles.size(), before + 1);
  // Back along (0.2, 1) from deep in (0, 5), the first free cell is the one below it.
  EXPECT_NE(game->board[1][5], nullptr);
  EXPECT_EQ(game->board[1][4], nullptr);
}

}  // namespace
