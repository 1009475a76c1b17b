// A read-only view of the board's cells for the rules that are pure functions of the board
// (snapping, the finders, the fall check, the guide's path). The game screen answers it from
// its grid of bubbles; tests answer it from small fixture boards.
#pragma once
#include "Classes/board/BoardRules.h"

struct CellInfo {
  bool occupied = false;
  BUBBLE_COLOR color = COLOR_NONE;
  BUBBLE_TYPE type = TYPE_NORMAL;
};

class BoardGrid {
 public:
  virtual ~BoardGrid() = default;
  // Cells outside the grid are empty.
  virtual CellInfo cell(int row, int column) const = 0;
  bool occupied(RowCol c) const { return cell(c.row, c.column).occupied; }
};
