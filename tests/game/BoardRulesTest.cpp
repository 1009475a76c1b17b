// Board geometry, neighbour order and the tile table.
#include <gtest/gtest.h>

#include "Classes/board/BoardRules.h"

namespace {

// A cell is 29 across and each further row adds 29 * sqrt(3) / 2 = 25.107, because the rows
// interlock. Twenty rows give 29 + 19 * 25.107 = 506.034.
TEST(BoardRules, RowHeightAndCellCentres) {
  EXPECT_FLOAT_EQ(getRowHeight(1), 29.0f);
  EXPECT_NEAR(getRowHeight(20), 506.0337, 1e-3);
  float h = getRowHeight(20);
  // Rows count downwards from the top while y grows upwards, so the last of 20 rows lies half a
  // cell above the bottom.
  EXPECT_NEAR(cellCentre(19, 0, h).y, 14.5, 1e-3);
  EXPECT_EQ(cellCentre(0, 0, h), engine::Vec2(14.5f, static_cast<float>(h - 14.5)));
  engine::Vec2 c = cellCentre(1, 0, h);
  // Odd rows are shifted right by half a cell: 14.5 + 14.5 = 29. The row is one step lower, hence
  // 14.5 + 25.107 = 39.607 below the top.
  EXPECT_FLOAT_EQ(c.x, 29.0f);
  EXPECT_FLOAT_EQ(c.y, static_cast<float>(h - 39.607035345277986));
  EXPECT_FLOAT_EQ(cellCentre(1, 9, h).x, 29.0f * 9 + 29.0f);
  EXPECT_NEAR(getRowHeight(12), 305.2, 0.1);
}

// The order is left, right, then above and below in the same column, then above and below in the
// other touching column. That last column is one less for even rows and one more for odd rows: (2,
// 5) ends with column 4, (3, 5) with column 6. Cells outside the grid are left out without
// changing the order of the rest, and a cell that is itself outside has no neighbours.
TEST(BoardRules, NeighboursComeInTheirFixedOrderInsideTheGrid) {
  struct Case {
    RowCol cell;
    std::vector<RowCol> expected;
  } cases[] = {
      {{0, 0}, {{0, 1}, {1, 0}}},
      {{1, 9}, {{1, 8}, {0, 9}, {2, 9}, {0, 10}, {2, 10}}},
      {{2, 5}, {{2, 4}, {2, 6}, {1, 5}, {3, 5}, {1, 4}, {3, 4}}},
      {{3, 5}, {{3, 4}, {3, 6}, {2, 5}, {4, 5}, {2, 6}, {4, 6}}},
      {{148, 10}, {{148, 9}, {147, 9}, {149, 9}}},
      {{149, 9}, {{149, 8}, {148, 9}, {148, 10}}},
      {{1, 10}, {}},   // outside: odd rows have 10 cells
      {{-1, 0}, {}},
      {{150, 0}, {}},
      {{0, -1}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(neighbourCells(c.cell.row, c.cell.column), c.expected) << c.cell.row << "," << c.cell.column;
  }
}

// Runs of seven GIDs share a type and count the colour up from 0. GIDs 22 to 28, for example, are
// TYPE_POISON in colours 0 to 6, so the table checks both ends of such a run. GID 65 lies past the
// special tiles and falls back to GID minus one, colour 64.
TEST(BoardRules, TileTable) {
  struct Case {
    unsigned gid;
    int color;
    int type;
    int countdown;
    bool star;
  } cases[] = {
      {1, 0, TYPE_NORMAL, 0, false},      {7, 6, TYPE_NORMAL, 0, false},
      {8, 0, TYPE_STAR, 0, true},         {14, 6, TYPE_STAR, 0, true},
      {15, COLOR_7, TYPE_NORMAL, 0, false}, {16, COLOR_PIERCEABLE, TYPE_NORMAL, 0, false},
      {17, COLOR_ABSORB, TYPE_NORMAL, 0, false}, {18, COLOR_ROW_BOMB, TYPE_NORMAL, 0, false},
      {19, COLOR_7, TYPE_STAR, 0, true},  {20, COLOR_PIERCEABLE, TYPE_STAR, 0, true},
      {21, COLOR_ABSORB, TYPE_STAR, 0, true}, {22, 0, TYPE_POISON, 0, false},
      {28, 6, TYPE_POISON, 0, false},     {29, 0, TYPE_ENERGY, 0, false},
      {35, 6, TYPE_ENERGY, 0, false},     {36, COLOR_ANCHOR, TYPE_NORMAL, 0, false},
      {37, COLOR_COLOR_BOMB, TYPE_NORMAL, 0, false}, {38, COLOR_DIE, TYPE_NORMAL, 0, false},
      {39, COLOR_COUNTDOWN, TYPE_NORMAL, 4, false}, {40, COLOR_COUNTDOWN, TYPE_NORMAL, 15, false},
      {41, COLOR_COUNTDOWN, TYPE_NORMAL, 36, false}, {42, COLOR_SWALLOW, TYPE_NORMAL, 0, false},
      {43, COLOR_MYSTERY, TYPE_NORMAL, 0, false}, {44, COLOR_BOMB, TYPE_NORMAL, 0, false},
      {45, COLOR_PAINT, TYPE_NORMAL, 0, false}, {46, COLOR_SPAWNER, TYPE_NORMAL, 0, false},
      {47, COLOR_FRAGILE, TYPE_NORMAL, 0, false}, {48, COLOR_NONE, TYPE_CHANGING, 0, false},
      {49, COLOR_CONVERTER, TYPE_NORMAL, 0, false}, {50, 0, TYPE_BOX_CLOSED, 0, false},
      {56, 6, TYPE_BOX_CLOSED, 0, false}, {57, 0, TYPE_SHIELDED, 0, false},
      {63, 6, TYPE_SHIELDED, 0, false},   {64, COLOR_INFECT, TYPE_NORMAL, 0, false},
      {65, 64, TYPE_NORMAL, 0, false},
  };
  for (const auto& c : cases) {
    GidBubble b = bubbleForGid(c.gid);
    EXPECT_FALSE(b.empty) << c.gid;
    EXPECT_EQ(b.color, c.color) << c.gid;
    EXPECT_EQ(b.type, c.type) << c.gid;
    EXPECT_EQ(b.countdown, c.countdown) << c.gid;
    EXPECT_EQ(b.star, c.star) << c.gid;
    // Each of these three flags belongs to a single GID, so every other row of the table also
    // proves that it stays false.
    EXPECT_EQ(b.anchor, c.gid == 36) << c.gid;
    EXPECT_EQ(b.spawner, c.gid == 46) << c.gid;
    EXPECT_EQ(b.randomShooterColor, c.gid == 48) << c.gid;
  }
  EXPECT_TRUE(bubbleForGid(0).empty);
}

}  // namespace
