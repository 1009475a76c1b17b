// The board's geometry and the level format's tile table, as pure functions.
// Rows are numbered from 0 at the top; even rows hold 11 cells, odd rows 10, shifted right by
// half a cell. Arithmetic is in double precision; results stored as floats.
#pragma once
#include <vector>

#include "Classes/board/BubbleKinds.h"
#include "engine/base/Types.h"

constexpr int BOARD_ROWS = 150;
constexpr int BOARD_COLUMNS = 11;
constexpr double BUBBLE_RADIUS = 14.5;
constexpr double ROW_SPACING_FACTOR = 0.8657598394923444;
// 2 * 14.5 * 0.8657598394923444
constexpr double ROW_PITCH = 2 * BUBBLE_RADIUS * ROW_SPACING_FACTOR;

struct RowCol {
  int row = 0;
  int column = 0;
  bool operator==(const RowCol&) const = default;
};

// Cells in a row: 11 in even rows, 10 in odd ones.
inline int columnsInRow(int row) { return row % 2 == 0 ? 11 : 10; }
inline bool isInsideBoard(int row, int column) {
  return row >= 0 && row < BOARD_ROWS && column >= 0 && column < columnsInRow(row);
}

// Height of a board of n rows; getRowHeight(1) = 29.
float getRowHeight(int rows);

// Centre of a cell in the board layer's coordinates, for a board of height boardHeight.
engine::Vec2 cellCentre(int row, int column, float boardHeight);

// The neighbours inside the grid in the fixed order: left, right, upper, lower, upper diagonal,
// lower diagonal. A cell outside the grid has none.
std::vector<RowCol> neighbourCells(int row, int column);

// What a tile number of the layer "bubble" creates.
struct GidBubble {
  bool empty = true;
  BUBBLE_COLOR color = COLOR_NONE;
  BUBBLE_TYPE type = TYPE_NORMAL;
  int countdown = 0;
  bool star = false;
  bool anchor = false;
  bool randomShooterColor = false;  // colour drawn from the stage's list when the board is built
  bool spawner = false;
};
GidBubble bubbleForGid(unsigned gid);
