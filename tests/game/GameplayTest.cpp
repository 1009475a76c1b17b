// Whole shots on small fixture boards through the game screen: the flight, the landing rules,
// removal and falling with their exact scores and timings, the board advance and the level end.
#include <gtest/gtest.h>

#include "Classes/dialogs/GameBackLayer.h"

#include "Classes/services/Analytics.h"
#include "Classes/dialogs/GameFailUpLayer.h"
#include "Classes/dialogs/GameWinLayer.h"
#include "engine/input/EventDispatcher.h"
#include "engine/node/ParticleSystem.h"
#include "engine/ui/Label.h"
#include "tests/support/GameFixture.h"
#include "tests/support/DialogQueries.h"

namespace {

class Gameplay : public GameFixture {};

// Straight up from x = 160 the shot touches row 0 at column 5 and snaps into (1, 5), whose
// upper neighbours are (0, 5) and (0, 6).
TEST_F(Gameplay, ThreePoppedScore95AndTwoDroppedAnother75) {
  GameScene* game = startLevel({{8, 0, 0, 0, 0, 3, 3}, {0, 0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0, 1}});
  ASSERT_NE(game, nullptr);
  shoot(game, 90);
  EXPECT_FALSE(game->state().controlsEnabled);
  settle(game);
  EXPECT_EQ(game->state().poppedCount, 3);
  EXPECT_EQ(game->state().droppedCount, 2);
  EXPECT_EQ(game->state().score, 95 + 75);
  EXPECT_EQ(game->state().leftBubbleCount, 19);
  EXPECT_EQ(game->state().shotCount, 1);
  EXPECT_EQ(game->boardContents().size(), 1u);  // the star alone is left
  EXPECT_TRUE(game->state().levelStarted);
  EXPECT_EQ(GameData::getInstance()->getLifeCount(), 4);  // the frontier level costs a life
}

TEST_F(Gameplay, ShotSnapsIntoTheFirstFreeCellAndSticksWithoutPopping) {
  GameScene* game = startLevel({{8, 0, 0, 0, 0, 1, 1}});
  ASSERT_NE(game, nullptr);
  shoot(game, 90);
  double seconds = settle(game);
  ASSERT_NE(game->bubbleAt(1, 5), nullptr);
  EXPECT_EQ(game->bubbleAt(1, 5)->getBubbleColor(), 2);
  EXPECT_EQ(game->bubbleAt(1, 5)->getPosition(), cellCentre(1, 5, game->state().boardHeight));
  EXPECT_EQ(game->state().score, 0);
  EXPECT_LT(seconds, 1.0);
  EXPECT_EQ(game->state().ready.color, 2);  // the wait bubble moved up
}

TEST_F(Gameplay, ShieldBreaksFirstAndPopsTheNextTime) {
  // A shielded colour-2 bubble (GID 59) in the group.
  GameScene* game = startLevel({{8, 0, 0, 0, 0, 59, 3}});
  ASSERT_NE(game, nullptr);
  shoot(game, 90);
  settle(game);
  ASSERT_NE(game->bubbleAt(0, 5), nullptr);
  EXPECT_EQ(game->bubbleAt(0, 5)->getBubbleType(), TYPE_NORMAL);  // the shield broke, the bubble stayed
  EXPECT_EQ(game->state().poppedCount, 2);                        // the shot and (0, 6)
}

TEST_F(Gameplay, WinningWithSixLeftAddsTheFinishBonusAndWinsAfter1_1Seconds) {
  // The shot pops the star group; 7 shots: 6 are left after it.
  GameScene* game = startLevel({{0, 0, 0, 0, 0, 10, 10}}, "2", 7);
  ASSERT_NE(game, nullptr);
  shoot(game, 90);
  // Run until the judgement finishes the level.
  for (int i = 0; i < 600 && !game->state().finished; ++i) frames(1);
  ASSERT_TRUE(game->state().finished);
  // Three pops of 10 (the shot, then both stars; the second star wins) and the finish bonus 15 × 6².
  EXPECT_EQ(game->state().score, 30 + 540);
  EXPECT_EQ(game->state().leftBubbleCount, 6);
  int frame = 0;
  while (game->state().dialogsOpened == 0 && frame < 600) {
    frames(1);
    ++frame;
  }
  EXPECT_NEAR(frame / 60.0, 1.1, 1.0 / 60 + 1e-9);
  EXPECT_NE(childOfType<GameWinLayer>(game), nullptr);
  // Then the pop bonus of the shot (65) and 10 for each of the six released bubbles.
  EXPECT_EQ(game->state().score, 570 + 65 + 60);
  EXPECT_EQ(GameData::getInstance()->getLevelMaxScore(1), 695);
  EXPECT_EQ(GameData::getInstance()->getMaxLevel(), 2);
  EXPECT_EQ(GameData::getInstance()->getLifeCount(), 5);  // the frontier life is given back
}

TEST_F(Gameplay, TenLeftWarningHoldsInputUntilItHasGone) {
  for (int moves : {11, 10}) {
    GameScene* game = startLevel({{8, 0, 0, 0, 0, 1, 1}}, "2", moves);
    ASSERT_NE(game, nullptr);
    shoot(game, 90);
    double seconds = settle(game);
    if (moves == 11) {
      EXPECT_GT(seconds, 1.5) << "the banner takes 1.6 s";
    } else {
      EXPECT_LT(seconds, 1.0);
    }
    engine::Director::getInstance().reset();
    GameData::getInstance()->clearStages();
  }
}

TEST_F(Gameplay, OutOfBubblesOpensTheContinueDialogAndReportsTheFailure) {
  GameScene* game = startLevel({{8, 0, 0, 0, 0, 1, 1}}, "2", 1);
  ASSERT_NE(game, nullptr);
  AnalyticsRecorder::getInstance().takeCalls();
  shoot(game, 90);
  settle(game);
  ASSERT_NE(topDialog<GameBackLayer>(game), nullptr);
  EXPECT_EQ(topDialog<GameBackLayer>(game)->kind(), GameBackLayer::Kind::Continue);
  bool failEvent = false;
  for (const auto& call : AnalyticsRecorder::getInstance().takeCalls()) {
    failEvent |= call.find("game_finish_fail") != std::string::npos;
  }
  EXPECT_TRUE(failEvent);
  game->addGameContinueBubbles(3);
  EXPECT_FALSE(game->state().finished);
  EXPECT_EQ(game->state().leftBubbleCount, 3);
  EXPECT_EQ(game->state().videoContinues, 1);
  EXPECT_TRUE(game->state().controlsEnabled);
}

TEST_F(Gameplay, UpModeFallBack) {
  struct Case {
    int upLevel, expectedLevel, expectedDiff, expectedStatus;
  } cases[] = {{401, 398, -3, 2}, {200, 199, -1, 2}, {1, 1, 0, 0}, {801, 797, -4, 2}};
  for (const auto& c : cases) {
    GameScene* game = startLevel({{8}});
    ASSERT_NE(game, nullptr);
    GameData* data = GameData::getInstance();
    data->setCurrentMode(1);
    data->setUpLevel(c.upLevel);
    data->setUpDiff(0);
    data->setUpStatus(1);
    game->fail();
    EXPECT_EQ(data->getUpLevel(), c.expectedLevel) << c.upLevel;
    EXPECT_EQ(data->getUpDiff(), c.expectedDiff) << c.upLevel;
    EXPECT_EQ(data->getUpStatus(), c.expectedStatus) << c.upLevel;
    EXPECT_NE(childOfType<GameFailUpLayer>(game), nullptr);
    engine::Director::getInstance().reset();
    GameData::getInstance()->clearStages();
  }
}

// Points shown at the edge stay whole on screen, and points scored at one place at once stack
// instead of covering each other.
TEST_F(Gameplay, ScorePopUpsStayOnScreenAndApart) {
  GameScene* game = startLevel({{8}});
  ASSERT_NE(game, nullptr);
  auto shown = [game] {
    std::vector<engine::Rect> boxes;
    for (engine::Node* child : game->boardView()->getChildren()) {
      auto* label = dynamic_cast<engine::Label*>(child);
      if (label && label->isVisible()) boxes.push_back(label->getBoundingBox());
    }
    return boxes;
  };
  engine::Vec2 corner = game->boardView()->convertToNodeSpace({0, 0});
  for (int i = 0; i < 3; ++i) game->showScore(10, corner);
  auto boxes = shown();
  ASSERT_EQ(boxes.size(), 3u);
  for (size_t i = 0; i < boxes.size(); ++i) {
    engine::Vec2 lowerLeft = game->boardView()->convertToWorldSpace(boxes[i].origin);
    EXPECT_GE(lowerLeft.x, 0);
    EXPECT_GE(lowerLeft.y, 0);
    for (size_t j = 0; j < i; ++j) {
      bool apart = boxes[i].maxX() <= boxes[j].minX() || boxes[j].maxX() <= boxes[i].minX() ||
                   boxes[i].maxY() <= boxes[j].minY() || boxes[j].maxY() <= boxes[i].minY();
      EXPECT_TRUE(apart) << i << " " << j;
    }
  }
}

// The bubbles that fly off when a level is won belong to the screen, not to the board: their
// points and burst show where they pop, not a board offset higher against the top bar.
TEST_F(Gameplay, ScreenBubblesPopWhereTheyAre) {
  GameScene* game = startLevel({{8}});
  ASSERT_NE(game, nullptr);
  ASSERT_GT(game->boardView()->getPositionY(), 0);
  Bubble* bubble = game->createBubble(COLOR_3, TYPE_NORMAL);
  ASSERT_NE(bubble, nullptr);
  engine::Vec2 where(200, 300);
  bubble->setPosition(where);
  game->addChild(bubble);
  game->showRemoved(bubble, false);
  auto at = [&](engine::Node* node) {
    engine::Vec2 world = game->boardView()->convertToWorldSpace(node->getPosition());
    EXPECT_NEAR(world.x, where.x, 0.01);
    EXPECT_NEAR(world.y, where.y, 0.01);
  };
  int labels = 0, bursts = 0;
  for (engine::Node* child : game->boardView()->getChildren()) {
    auto* label = dynamic_cast<engine::Label*>(child);
    if (label && label->isVisible()) {
      ++labels;
      at(label);
    }
    if (dynamic_cast<engine::ParticleSystem*>(child)) {
      ++bursts;
      at(child);
    }
  }
  EXPECT_EQ(labels, 1);
  EXPECT_EQ(bursts, 1);
}

TEST_F(Gameplay, PropPricesAndTheGuideLine) {
  GameScene* game = startLevel({{8}});
  ASSERT_NE(game, nullptr);
  GameData* data = GameData::getInstance();
  auto press = [&](int tag) { game->onButtonClicked(game->getChildByName("layerBottom")->getChildByTag(tag), {}); };
  auto* bottom = game->getChildByName("layerBottom");
  ASSERT_NE(bottom, nullptr);
  data->setCoinsCount(14);
  press(2);
  EXPECT_FALSE(game->state().navActive);
  // The coin chain has run: the rewarded-coins dialog is what remains of it on the game screen.
  EXPECT_TRUE(hasDialog(game, "RewardCoinsLayer"));
  EXPECT_FALSE(hasDialog(game, "NoCoinsLayout"));
  data->setCoinsCount(15);
  press(2);
  EXPECT_TRUE(game->state().navActive);
  EXPECT_EQ(data->getCoinsCount(), 0);
  data->setCoinsCount(100);
  press(3);
  EXPECT_EQ(game->state().ready.color, COLOR_BOMB);
  press(3);  // already a bomb: nothing charged
  EXPECT_EQ(data->getCoinsCount(), 90);
  press(4);  // the bomb turns into a colour bubble at the colour price
  EXPECT_EQ(game->state().ready.color, COLOR_COLORFUL);
  EXPECT_EQ(data->getCoinsCount(), 80);
  EXPECT_EQ(game->state().propCode, 10101);
  EXPECT_EQ(game->bombPrice(), 15);
}

}  // namespace
