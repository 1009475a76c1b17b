// The top bar over a board deeper than the band below it: the rows that run up under the bar show
// through it, in every frame of a shot that brings them down, and the bar is solid again once none
// is left under it.
#include <gtest/gtest.h>

#include "engine/sprite/Sprite.h"
#include "tests/support/GameFixture.h"

namespace {

class TopBar : public GameFixture {
 protected:
  static const engine::Sprite* barBackground(const engine::Node* node) {
    for (const engine::Node* child : node->getChildren()) {
      if (child->getName() == "barBackground") return dynamic_cast<const engine::Sprite*>(child);
      if (const engine::Sprite* found = barBackground(child)) return found;
    }
    return nullptr;
  }

  // Whether a board bubble reaches up past the bar's lower edge (the lowest point of the bar).
  static bool bubbleUnderBar(const GameScene* game, float barBottom) {
    for (const engine::Node* child : game->boardView()->getChildren()) {
      auto* bubble = dynamic_cast<const Bubble*>(child);
      if (!bubble || !bubble->isVisible()) continue;
      const engine::Size size = bubble->getContentSize();
      if (bubble->convertToWorldSpace({size.width / 2, size.height}).y > barBottom + 0.5f) return true;
    }
    return false;
  }
};

// Nine rows: one more than fits below the bar in a window 480 high. The shot pops the colour-2
// pair of row 0; the chain of colour 0 hanging from it down to row 8 falls, and the star's row is
// all that is left, so the camera brings the board down under the bar.
TEST_F(TopBar, RowsUnderTheBarShowThroughUntilTheCameraBringsThemDown) {
  std::vector<std::vector<int>> rows = {{8, 0, 0, 0, 0, 3, 3}};
  for (int row = 1; row < 9; ++row) rows.push_back({0, 0, 0, 0, 0, 0, 1});
  GameScene* game = startLevel(rows);
  ASSERT_NE(game, nullptr);
  const engine::Sprite* bar = barBackground(game);
  ASSERT_NE(bar, nullptr);
  const float barBottom = bar->convertToWorldSpace({0, 0}).y;
  ASSERT_FLOAT_EQ(barBottom, 480 - 32);

  ASSERT_TRUE(bubbleUnderBar(game, barBottom));
  EXPECT_EQ(bar->getOpacity(), GameScene::kSeeThroughBarOpacity);
  shoot(game, 90);
  int underFrames = 0, frame = 0;
  for (; frame < 600 && !game->isAcceptingInput(); ++frame) {
    frames(1);
    bool under = bubbleUnderBar(game, barBottom);
    underFrames += under;
    if (under) {
      ASSERT_LT(bar->getOpacity(), 255) << "frame " << frame;
    }
  }
  ASSERT_TRUE(game->isAcceptingInput());
  EXPECT_EQ(game->boardContents().size(), 1u);  // the star alone
  EXPECT_GT(underFrames, 0);                    // through the pops and falls, until the camera moved
  EXPECT_FALSE(bubbleUnderBar(game, barBottom));
  EXPECT_EQ(bar->getOpacity(), 255);
}

TEST_F(TopBar, IsSolidOverABoardThatFitsBelowIt) {
  GameScene* game = startLevel({{8, 0, 0, 0, 0, 3, 3}, {0, 0, 0, 0, 0, 0, 1}});
  ASSERT_NE(game, nullptr);
  const engine::Sprite* bar = barBackground(game);
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bubbleUnderBar(game, bar->convertToWorldSpace({0, 0}).y));
  EXPECT_EQ(bar->getOpacity(), 255);
}

}  // namespace
