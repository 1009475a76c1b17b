// The board as a value: every cell's bubble with what the rules read of it, and the arrival order
// of the bubbles (the game's list of board bubbles, oldest first), which the collision test, the
// colour bomb and the fall check follow. The resolver plays a shot's rules on it; the bot plays
// candidate shots on copies of it.
#pragma once
#include <array>
#include <cstddef>
#include <utility>
#include <vector>

#include "Classes/board/BoardGrid.h"

struct BoardBubble {
  BUBBLE_COLOR color = COLOR_NONE;
  BUBBLE_TYPE type = TYPE_NORMAL;
  int countdown = 0;
  int spawnColor = COLOR_NONE;  // a spawner's colour, drawn at its first growth and kept
  long age = -1;                // position in the arrival order; -1 = empty cell
  bool occupied() const { return age >= 0; }
};

class Board : public BoardGrid {
 public:
  CellInfo cell(int row, int column) const override {
    const BoardBubble& b = at({row, column});
    return b.occupied() ? CellInfo{true, b.color, b.type} : CellInfo{};
  }
  // The bubble of a cell; an empty one for cells outside the grid.
  const BoardBubble& at(RowCol c) const {
    return isInsideBoard(c.row, c.column) ? cells_[static_cast<size_t>(c.row)][static_cast<size_t>(c.column)]
                                          : kNoBubble;
  }
  // Places a new bubble (the newest); a bubble already there is replaced. Ignored outside the grid.
  void put(RowCol c, BUBBLE_COLOR color, BUBBLE_TYPE type, int countdown = 0);
  void clear(RowCol c);
  void setColor(RowCol c, BUBBLE_COLOR color);
  void setType(RowCol c, BUBBLE_TYPE type);
  void setCountdown(RowCol c, int countdown);
  void setSpawnColor(RowCol c, int color);
  // The occupied cells, oldest first.
  std::vector<RowCol> cellsOldestFirst() const;
  int bubbleCount() const { return bubbles_; }
  int starCount() const;
  // The lowest used row, 0 for an empty board.
  int deepestRow() const;
  bool operator==(const Board& other) const;

  float boardHeight = 0;
  float windowWidth = 320;
  std::vector<RowCol> anchorCells;

 private:
  static const BoardBubble kNoBubble;
  BoardBubble* find(RowCol c);
  std::array<std::array<BoardBubble, BOARD_COLUMNS>, BOARD_ROWS> cells_{};
  // Every bubble put, in arrival order; entries whose cell has been cleared or refilled since are
  // stale and skipped, and dropped once they outnumber the bubbles.
  std::vector<std::pair<RowCol, long>> arrivals_;
  long nextAge_ = 0;
  int bubbles_ = 0;
};
