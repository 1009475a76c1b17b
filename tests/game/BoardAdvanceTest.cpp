// Neighbour reactions, the per-shot board advance, the interstitial rule and free props.
#include <gtest/gtest.h>

#include "Classes/game/GuideLayer.h"
#include "Classes/services/Analytics.h"
#include "host/desktop/DesktopHost.h"
#include "tests/support/GameFixture.h"

namespace {

class BoardAdvance : public GameFixture {
 protected:
  GameScene* start(const std::vector<std::vector<int>>& rows, int position = 1) {
    return startLevel(rows, "2", 20, position);
  }
  int colorAt(GameScene* game, int r, int c) {
    Bubble* b = game->bubbleAt(r, c);
    return b ? b->getBubbleColor() : -1;
  }
};

TEST_F(BoardAdvance, CountdownsSpawnersAndBoxesAdvanceOncePerShot) {
  // Countdown 4 (GID 39); two spawners around the single free cell (0, 1); a closed box. The
  // shooter's colours never make three of a kind, so nothing pops.
  GameScene* game = startLevel(
      {{8, 0, 46, 1, 1, 1, 1, 1, 1, 1, 39}, {46, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 50}}, "2,3,4,5");
  ASSERT_NE(game, nullptr);
  Bubble* countdown = game->bubbleAt(0, 10);
  Bubble* box = game->bubbleAt(2, 4);
  shoot(game, 90);
  settle(game);
  EXPECT_EQ(countdown->getCountDown(), 3);
  EXPECT_EQ(box->getBubbleType(), TYPE_BOX_OPEN);
  ASSERT_NE(game->bubbleAt(0, 1), nullptr);  // the newer spawner, walked first, filled the one free cell
  EXPECT_EQ(game->boardContents().back().row, 0);
  EXPECT_EQ(game->boardContents().back().color, game->bubbleAt(1, 0)->pendingSpawnColor);
  shoot(game, 60);
  settle(game);
  EXPECT_EQ(box->getBubbleType(), TYPE_BOX_CLOSED);
  shoot(game, 120);
  settle(game);
  EXPECT_EQ(game->state().leftBubbleCount, 17);
  shoot(game, 75);
  settle(game);
  EXPECT_EQ(game->bubbleAt(0, 10), nullptr);  // reached 0 after the fourth shot: the die penalty
  EXPECT_EQ(game->state().leftBubbleCount, 0);
}

TEST_F(BoardAdvance, InterstitialEveryThirdGameOrAfter180Seconds) {
  GameScene* game = start({{8}});
  ASSERT_NE(game, nullptr);
  GameData::getInstance()->setMaxLevel(10);
  AnalyticsRecorder::getInstance().setOnlineValue("ad_cp_freq", "3");
  GameData::getInstance()->setLastShowAdTime(env.now() - 10);
  host::DesktopHost::getInstance().takeCalls();
  auto adsShown = [] {
    int n = 0;
    for (const auto& call : host::DesktopHost::getInstance().takeCalls()) n += call.find("showScreenAd") != std::string::npos;
    return n;
  };
  game->showScreenAd();
  game->showScreenAd();
  EXPECT_EQ(adsShown(), 0);
  game->showScreenAd();
  EXPECT_EQ(adsShown(), 1);
  env.advanceClock(181);
  game->showScreenAd();
  EXPECT_EQ(adsShown(), 1);
  AnalyticsRecorder::getInstance().setOnlineValue("ad_cp_freq", "");
  env.advanceClock(1000);
  game->showScreenAd();
  EXPECT_EQ(adsShown(), 0);
}

TEST_F(BoardAdvance, StageSixGivesNineBombsAway) {
  GameScene* game = start({{8}}, 6);
  ASSERT_NE(game, nullptr);
  GameData::getInstance()->setCoinsCount(100);
  EXPECT_EQ(game->bombPrice(), 0);
  // The level's card points at the bomb button and goes with a tap there; then each bomb is fired
  // before the next is bought, as a bomb is not bought over a bomb.
  auto* card = childOfType<GuideLayer>(game);
  ASSERT_NE(card, nullptr);
  engine::Rect hole = card->getHole();
  engine::Vec2 inHole(hole.origin.x + hole.size.width / 2, hole.origin.y + hole.size.height / 2);
  auto& touches = engine::Director::getInstance().getEventDispatcher();
  touches.dispatchTouch(engine::EventDispatcher::TouchPhase::Began, inHole);
  touches.dispatchTouch(engine::EventDispatcher::TouchPhase::Ended, inHole);
  ASSERT_FALSE(game->hasTutorialCard());
  for (int i = 0; i < 9; ++i) {
    ASSERT_NE(game->state().ready.color, COLOR_BOMB);
    game->onButtonClicked(game->getChildByName("layerBottom")->getChildByTag(3), {});
    ASSERT_EQ(game->state().ready.color, COLOR_BOMB);
    shoot(game, 90);
    settle(game);
  }
  EXPECT_EQ(GameData::getInstance()->getCoinsCount(), 100);
  EXPECT_EQ(game->bombPrice(), 5);
}

}  // namespace
