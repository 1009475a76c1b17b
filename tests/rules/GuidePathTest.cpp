// The long aiming guide: its dots, the wall bounce, and where it ends.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Classes/board/GuidePath.h"
#include "tests/rules/FixtureBoard.h"

namespace {

using engine::Vec2;

constexpr float kWindowWidth = 320;

std::vector<Vec2> guide(const FixtureBoard& board, float h, Vec2 start, Vec2 direction) {
  return longGuidePath(board, board.centresNewestFirst(h), start, direction, h, kWindowWidth);
}

TEST(LongGuide, DotsEvery22PixelsEndingInTheLandingCell) {
  const float h = getRowHeight(12);
  const FixtureBoard board{"1 1 1 1 1 1 1 1 1 1 1", " 2 2 2 2 2 2 2 2 2 2"};
  // Straight up between (1,4) and (1,5): touches them 21.6 below row 1 at step 20, lands in (2,5).
  std::vector<Vec2> dots = guide(board, h, {159.5f, 14.5f}, {0, 1});
  ASSERT_EQ(dots.size(), 10u);  // steps 3, 5, … 19, then the landing cell
  for (size_t i = 0; i + 1 < dots.size(); ++i) {
    EXPECT_FLOAT_EQ(dots[i].x, 159.5f);
    EXPECT_FLOAT_EQ(dots[i].y, 14.5f + 44 + 22 * static_cast<float>(i));
  }
  EXPECT_EQ(dots.back(), cellCentre(2, 5, h));
}

TEST(LongGuide, NoDotsWhenTheFirstThreeStepsHit) {
  const float h = getRowHeight(12);
  const float top = h - 14.5f;
  struct Case {
    std::string name;
    FixtureBoard board;
    Vec2 start;
    std::vector<Vec2> expected;
  };
  const std::vector<Case> cases = {
      {"a bubble right above", FixtureBoard{". . . . . 1"}, {159.5f, top - 34.5f}, {}},
      {"the top line at the third step", FixtureBoard{}, {159.5f, top - 30}, {}},
      {"the top line at the fourth step lands at once",
       FixtureBoard{},
       {159.5f, top - 40},
       {cellCentre(0, 5, h)}},
  };
  for (const Case& c : cases) EXPECT_EQ(guide(c.board, h, c.start, {0, 1}), c.expected) << c.name;
}

TEST(LongGuide, BouncesOffTheLeftWallKeepingItsVerticalSpeed) {
  const float h = getRowHeight(150);
  const float rad = 30 * 3.14159265f / 180;
  // 30 degrees above horizontal, to the left: x falls 9.526 a step, y rises 5.5.
  std::vector<Vec2> dots = guide(FixtureBoard{}, h, {50, 0}, {-std::cos(rad), std::sin(rad)});
  ASSERT_GE(dots.size(), 4u);
  // Step 3 is already past the margin (the bounce comes at the start of the next step), so the
  // path comes back through the same points it went out on.
  const float expectedX[] = {11.8949f, 30.9474f, 50.0f, 69.0526f};
  const float expectedY[] = {22, 33, 44, 55};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(dots[i].x, expectedX[i], 1e-3) << i;
    EXPECT_NEAR(dots[i].y, expectedY[i], 1e-3) << i;
  }
}

TEST(LongGuide, APathThatNeverLandsEnds) {
  const float h = getRowHeight(12);
  std::vector<Vec2> dots = guide(FixtureBoard{}, h, {160, 20}, {1, 0});  // wall to wall forever
  EXPECT_FALSE(dots.empty());
  EXPECT_LE(dots.size(), static_cast<size_t>(kMaxGuideSteps / 2));
  for (Vec2 dot : dots) EXPECT_FLOAT_EQ(dot.y, 20);
}

}  // namespace
