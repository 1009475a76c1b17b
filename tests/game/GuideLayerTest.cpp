// The tutorial overlay: which levels get a card, the hole of the prop levels and its touches.
#include <gtest/gtest.h>

#include "Classes/game/GuideLayer.h"
#include "engine/input/EventDispatcher.h"
#include "engine/node/ClippingNode.h"
#include "tests/support/GameFixture.h"

namespace {

using Phase = engine::EventDispatcher::TouchPhase;

// Fixture for the tutorial overlay: a test puts picture files in place, then asks GuideLayer or
// plays a level and taps.
class Guide : public GameFixture {
 protected:
  // The bytes are no real image; the tests need only the file to exist under the level's number.
  void card(int number) { env.assets().write("share/yd/" + std::to_string(number) + ".png", "not read"); }
  // Both phases go out at the same point with no frame between them, so any effect is visible as
  // soon as this returns.
  void tap(engine::Vec2 p) {
    auto& d = engine::Director::getInstance().getEventDispatcher();
    d.dispatchTouch(Phase::Began, p);
    d.dispatchTouch(Phase::Ended, p);
  }
};

TEST_F(Guide, CardsComeFromThePicturesAndToolHintLevelsShowCardZero) {
  card(6);
  card(0);
  EXPECT_TRUE(GuideLayer::hasGuide(6));
  EXPECT_FALSE(GuideLayer::hasGuide(13));  // no picture, no overlay
  // Level 57 has no picture of its own; it counts as guided because it maps to card 0, written
  // above.
  EXPECT_TRUE(GuideLayer::hasGuide(57));
  EXPECT_EQ(GuideLayer::guideNumberFor(57), 0);
  // The mode lives in a singleton, so it is set back to 0 below.
  GameData::getInstance()->setCurrentMode(1);
  EXPECT_FALSE(GuideLayer::hasGuide(6));
  GameData::getInstance()->setCurrentMode(0);
}

TEST_F(Guide, BombLevelDarkensAllButTheButtonAndOnlyItsTapCloses) {
  card(6);
  writeStages({{1, 20, 1, 2, 3, "1"}, {2, 20, 1, 2, 3, "1"}, {3, 20, 1, 2, 3, "1"}, {4, 20, 1, 2, 3, "1"},
               {5, 20, 1, 2, 3, "1"}, {6, 20, 1, 2, 3, "1"}});
  writeEncrypted("share/map/m6", csvMap({{8}}));
  GameScene* game = play(6);
  ASSERT_NE(game, nullptr) << GameScene::lastBuildError();
  GuideLayer* guide = nullptr;
  for (auto* child : game->getChildren())
    if (auto* g = dynamic_cast<GuideLayer*>(child)) guide = g;
  ASSERT_NE(guide, nullptr);
  EXPECT_EQ(guide->getToolGuideIndex(), 1);
  // The hole spans x 241 to 281 and y 57 to 112, so (260, 80) falls inside it and (100, 300)
  // outside.
  EXPECT_EQ(guide->getHole(), engine::Rect(241, 57, 40, 55));
  engine::ClippingNode* clipper = nullptr;
  for (auto* child : guide->getChildren())
    if (auto* c = dynamic_cast<engine::ClippingNode*>(child)) clipper = c;
  ASSERT_NE(clipper, nullptr);
  EXPECT_FALSE(clipper->containsPoint({260, 80}));  // the hole shows the button
  EXPECT_TRUE(clipper->containsPoint({100, 300}));  // darkened elsewhere
  tap({100, 300});
  frames(10);
  EXPECT_EQ(guide->getParent(), game);
  EXPECT_EQ(game->state().ready.color, 1);  // the tap never reached the game
  // Closing detaches the guide from its parent; the extra reference keeps it alive for the
  // getParent check, and release balances it.
  guide->retain();
  tap({260, 80});
  EXPECT_EQ(guide->getParent(), nullptr);
  guide->release();
}

}  // namespace
