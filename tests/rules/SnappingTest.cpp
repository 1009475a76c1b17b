// The flight's collision tests and the snapping of a resting shot into a free cell.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Classes/board/BoardSnapping.h"
#include "tests/rules/FixtureBoard.h"

namespace {

using engine::Vec2;

// Feeds hand-placed positions and headings to the collision tests and to getAdjustBubbleRowCol,
// and compares the answers with tables of expected results. Most positions are built from
// cellCentre or getRowHeight plus a small offset, so they follow the grid, and y grows upwards:
// {0, 1} is a shot flying straight up. The collision tables sit on both sides of each limit. The
// snapping tables cover free cells, walls, the top line, and input for which no free cell exists.
constexpr float kSnapWindowWidth = 320;

// The limit is strict: for radius 13 the squared distance must be below 26 * 26 = 676. The
// diagonal (18.39, 18.39) gives about 676.4 and is a miss.
TEST(Collision, BubblesTouchWhenCloserThanTheSumOfTheirRadii) {
  struct Case {
    Vec2 a, b;
    float radius;
    bool touch;
  } cases[] = {
      {{0, 0}, {25.9f, 0}, 13, true},
      {{0, 0}, {26, 0}, 13, false},  // exactly touching is not a collision
      {{100, 200}, {100, 174.1f}, 13, true},
      {{0, 0}, {18.38f, 18.38f}, 13, true},  // 675.7 < 676
      {{0, 0}, {18.39f, 18.39f}, 13, false},
      {{0, 0}, {28.9f, 0}, 14.5f, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isCollisionWithBubble(c.a, c.radius, c.b, c.radius), c.touch) << c.b.x << "," << c.b.y;
    // Swapping the two bubbles must not change the answer.
    EXPECT_EQ(isCollisionWithBubble(c.b, c.radius, c.a, c.radius), c.touch) << "swapped " << c.b.x;
  }
}

// The margin is 14.5 on both sides, so the right limit is 320 - 14.5 = 305.5. Both limits
// themselves still count as inside.
TEST(Collision, ShotBouncesOnlyBeyondTheWallMargin) {
  struct Case {
    float x;
    bool bounce;
  } cases[] = {{-3, true}, {14.49f, true}, {14.5f, false}, {160, false}, {305.5f, false}, {305.51f, true}};
  for (const Case& c : cases) EXPECT_EQ(isCollisionWithBorder(c.x, kSnapWindowWidth), c.bounce) << c.x;
}

TEST(Collision, TopLineLies14AndAHalfBelowTheBoardsUpperEdge) {
  float h = getRowHeight(12);
  EXPECT_FALSE(isAboveTopLine(h - 14.5f, h));
  EXPECT_TRUE(isAboveTopLine(h - 14.4f, h));
}

// The position is where the shot came to rest and the direction is its heading. The search for a
// free cell steps against that heading.
struct SnapCase {
  std::string name;
  FixtureBoard board;
  Vec2 position, direction;
  RowCol expected;
};

TEST(Snapping, FindsTheFirstFreeCellWalkingBackAlongThePath) {
  const float h = getRowHeight(12);
  auto centre = [h](int row, int column) { return cellCentre(row, column, h); };
  // All cells of a row share one y, so column 0 stands for the whole row.
  const float row2 = centre(2, 0).y, row3 = centre(3, 0).y;
  const std::vector<SnapCase> cases = {
      {"nearest cell free", FixtureBoard{}, centre(4, 3) + Vec2(3, -4), {0, 1}, {4, 3}},
      {"straight back to the row below", FixtureBoard{"", "", ". . . . 1"}, {135, row2}, {0, 1}, {3, 4}},
      {"two rows back", FixtureBoard{"", "", ". . . . 1", " . . . . 1"}, {135, row2}, {0, 1}, {4, 4}},
      // The same touching point reached on a slant walks back down-left into another cell.
      {"slanted path", FixtureBoard{"", "", ". . . . 1"}, {135, row2}, {0.6f, 0.8f}, {3, 3}},
      // Walking back left beyond -29 mirrors the walk, which then finds the row's first free cell.
      {"mirrored beyond the left wall", FixtureBoard{"", "", "", " 1 1 1 1"}, {-28, row3}, {1, 0}, {3, 4}},
      {"odd row clamps to its last cell", FixtureBoard{}, {320, centre(1, 0).y}, {0, 1}, {1, 9}},
      {"top line, empty row 0", FixtureBoard{}, {100, h - 14.5f + 3}, {0.6f, 0.8f}, {0, 3}},
      // (-20 / 25.1 + 0.5) truncates toward zero to row 0 at once; flooring would give row -1 and
      // a walk back down-left into (0,2).
      {"top line overshot", FixtureBoard{}, {90, h - 14.5f + 20}, {0.6f, 0.8f}, {0, 3}},
      {"top line beyond the right wall", FixtureBoard{}, {330, h - 14.5f + 3}, {0, 1}, {0, 10}},
      {"above the grid walks back into row 0", FixtureBoard{}, {100, h + 40}, {0, 1}, {0, 3}},
      {"top line, row 0 taken", FixtureBoard{". . . 1"}, {100, h - 14.5f + 3}, {0, 1}, {1, 2}},
  };
  for (const SnapCase& c : cases) {
    EXPECT_EQ(getAdjustBubbleRowCol(c.board, c.position, c.direction, h, kSnapWindowWidth), c.expected) << c.name;
  }
}

TEST(Snapping, AShotTouchingTheLastRowFromBelowTakesItsNearestFreeCell) {
  const float h = getRowHeight(150);
  FixtureBoard board = FixtureBoard::full(150);
  // Column 5 stays as the one bubble in the last row, with free cells on both sides of it.
  for (int column = 0; column < columnsInRow(149); ++column)
    if (column != 5) board.clear(149, column);
  Vec2 below = cellCentre(149, 5, h) + Vec2(3, -20);
  EXPECT_EQ(getAdjustBubbleRowCol(board, below, {0, 1}, h, kSnapWindowWidth), (RowCol{149, 6}));
  // Moving 6 units left turns an offset of +3 from the centre of column 5 into -3, so the free
  // cell on the other side is taken.
  EXPECT_EQ(getAdjustBubbleRowCol(board, below - Vec2(6, 0), {0.6f, 0.8f}, h, kSnapWindowWidth), (RowCol{149, 4}));
}

TEST(Snapping, AWalkThatFindsNoFreeCellEndsInsideTheGrid) {
  const float h = getRowHeight(150);
  const FixtureBoard full = FixtureBoard::full(150);
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // With every cell taken, the search must still end and return a cell of the grid: rows stay
  // within 0 to 149, and a zero or NaN direction must not loop forever. A heading of {0, -1} walks
  // back upwards, hence row 0.
  struct Case {
    std::string name;
    Vec2 position, direction;
    RowCol expected;
  } cases[] = {
      {"zero direction stays on its cell", cellCentre(5, 5, h), {0, 0}, {5, 5}},
      {"walk runs off the bottom of a full board", cellCentre(5, 5, h), {0, 1}, {149, 6}},
      {"walk runs off the top of a full board", cellCentre(5, 5, h), {0, -1}, {0, 6}},
      {"absurd position", {1e30f, -1e30f}, {0, 1}, {149, 9}},
      {"infinite position", {-inf, inf}, {0, 1}, {0, 0}},
      {"not a number", {nan, nan}, {nan, nan}, {0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(getAdjustBubbleRowCol(full, c.position, c.direction, h, kSnapWindowWidth), c.expected) << c.name;
  }
}

}  // namespace
