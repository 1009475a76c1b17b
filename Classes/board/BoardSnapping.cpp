#include "Classes/board/BoardSnapping.h"

#include <climits>
#include <cmath>

using engine::Vec2;

namespace {

// (int) of a double, truncating toward zero. Values beyond int's range saturate and NaN gives 0,
// so that absurd positions stay defined behaviour instead of an undefined conversion.
int truncateToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

// The cell whose centre is nearest to p; the row may lie outside 0..149, the column is clamped
// into the row's width.
RowCol nearestCell(Vec2 p, float boardHeight) {
  int row = truncateToInt((boardHeight - static_cast<double>(p.y) - BUBBLE_RADIUS) / ROW_PITCH + 0.5);
  int parity = row % 2;  // -1 for odd rows above the board
  int column = truncateToInt((p.x - parity * BUBBLE_RADIUS - BUBBLE_RADIUS) / (2 * BUBBLE_RADIUS) + 0.5);
  if (column >= BOARD_COLUMNS - parity) column = BOARD_COLUMNS - 1 - parity;
  if (column < 0) column = 0;
  return {row, column};
}

// Whether no later step of the walk can find a cell: it stands still, or it has left the grid's rows
// on the side it keeps moving away to (p.y only ever changes by -d.y, and the row follows p.y).
bool walkCannotReturn(RowCol candidate, Vec2 d) {
  return (d.x == 0 && d.y == 0) || (candidate.row >= BOARD_ROWS && d.y >= 0) ||
         (candidate.row < 0 && d.y <= 0);
}

// The free cell of the last row whose centre is nearest to p; the first of equals from the left.
bool nearestFreeInLastRow(const BoardGrid& grid, Vec2 p, float boardHeight, RowCol* found) {
  const int row = BOARD_ROWS - 1;
  double best = 0;
  bool any = false;
  for (int column = 0; column < columnsInRow(row); ++column) {
    if (grid.occupied({row, column})) continue;
    Vec2 c = cellCentre(row, column, boardHeight);
    double dx = static_cast<double>(c.x) - p.x, dy = static_cast<double>(c.y) - p.y;
    double distance = dx * dx + dy * dy;
    if (!any || distance < best) *found = {row, column}, best = distance, any = true;
  }
  return any;
}

RowCol clampIntoGrid(RowCol c) {
  int row = c.row < 0 ? 0 : c.row >= BOARD_ROWS ? BOARD_ROWS - 1 : c.row;
  int lastColumn = columnsInRow(row) - 1;
  int column = c.column < 0 ? 0 : c.column > lastColumn ? lastColumn : c.column;
  return {row, column};
}

}  // namespace

RowCol getAdjustBubbleRowCol(const BoardGrid& grid, Vec2 position, Vec2 direction, float boardHeight,
                             float windowWidth) {
  constexpr double kMirrorMargin = 2 * BUBBLE_RADIUS;
  Vec2 p = position;
  Vec2 d = direction;
  for (int step = 0;; ++step) {
    RowCol candidate = nearestCell(p, boardHeight);
    if (candidate.row >= 0 && candidate.row < BOARD_ROWS && !grid.occupied(candidate)) return candidate;
    if (step == kMaxSnapSteps || walkCannotReturn(candidate, d)) {
      // Behind a shot that has left the grid below lies only the last row: any free cell of it.
      RowCol free;
      if (candidate.row >= BOARD_ROWS && nearestFreeInLastRow(grid, p, boardHeight, &free)) return free;
      return clampIntoGrid(candidate);
    }
    p = p - d;
    if (p.x < -kMirrorMargin || p.x > windowWidth + kMirrorMargin) d.x = -d.x;
  }
}
