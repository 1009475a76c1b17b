// A set of board cells with constant-time membership, for the flood fills over the grid.
// Lives on the stack (1650 flags); cells outside the grid are never members.
#pragma once
#include <array>
#include <cstddef>

#include "Classes/board/BoardRules.h"

class CellSet {
 public:
  bool contains(RowCol c) const { return isInsideBoard(c.row, c.column) && members_[index(c)]; }
  // Adds c; true when it was not yet a member. A cell outside the grid is never added.
  bool insert(RowCol c) {
    if (!isInsideBoard(c.row, c.column) || members_[index(c)]) return false;
    members_[index(c)] = true;
    return true;
  }

 private:
  static std::size_t index(RowCol c) { return static_cast<std::size_t>(c.row * BOARD_COLUMNS + c.column); }
  std::array<bool, BOARD_ROWS * BOARD_COLUMNS> members_{};
};
