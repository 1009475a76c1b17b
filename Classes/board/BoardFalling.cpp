#include "Classes/board/BoardFalling.h"

#include "Classes/board/CellSet.h"

std::vector<RowCol> checkFallBubble(const BoardGrid& grid, const std::vector<RowCol>& anchorCells,
                                    const std::vector<RowCol>& boardBubblesOldestFirst) {
  std::vector<RowCol> held;
  CellSet isHeld;
  for (int column = 0; column < columnsInRow(0); ++column) {
    if (grid.occupied({0, column})) {
      held.push_back({0, column});
      isHeld.insert({0, column});
    }
  }
  for (RowCol anchor : anchorCells) {
    held.push_back(anchor);
    isHeld.insert(anchor);
  }
  if (held.empty()) return {boardBubblesOldestFirst.rbegin(), boardBubblesOldestFirst.rend()};

  for (std::size_t i = 0; i < held.size(); ++i) {
    RowCol at = held[i];
    for (RowCol n : neighbourCells(at.row, at.column)) {
      if (grid.occupied(n) && isHeld.insert(n)) held.push_back(n);
    }
  }

  // The bubbles not held, in row-major order: marked from the list, then read off the grid's order
  // (a mark costs less than asking the grid about every one of its 1650 cells).
  CellSet isFalling;
  size_t count = 0;
  for (RowCol c : boardBubblesOldestFirst) {
    if (!isHeld.contains(c) && grid.occupied(c) && isFalling.insert(c)) ++count;
  }
  std::vector<RowCol> falling;
  falling.reserve(count);
  for (int row = 0; row < BOARD_ROWS && falling.size() < count; ++row) {
    for (int column = 0; column < columnsInRow(row); ++column) {
      if (isFalling.contains({row, column})) falling.push_back({row, column});
    }
  }
  return falling;
}
