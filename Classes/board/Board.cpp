/*
 * Keeps the bubbles in a grid of cells and their arrival order in a separate log of cell and age
 * pairs. Each put draws a fresh age and appends to the log, while clearing or replacing a bubble
 * leaves its old entry behind. An entry counts when its age still matches the cell's, which makes
 * removal cheap and lets the ordered list be rebuilt by one pass.
 */
#include "Classes/board/Board.h"

#include <algorithm>
#include <utility>

const BoardBubble Board::kNoBubble{};

namespace {
size_t rowIndex(RowCol c) { return static_cast<size_t>(c.row); }
size_t columnIndex(RowCol c) { return static_cast<size_t>(c.column); }
}  // namespace

BoardBubble* Board::find(RowCol c) {
  if (!isInsideBoard(c.row, c.column)) return nullptr;
  BoardBubble& b = cells_[rowIndex(c)][columnIndex(c)];
  return b.occupied() ? &b : nullptr;
}

// Replacing a bubble leaves the count alone but gives the cell a new age, so it moves to the end
// of the order. Stale entries are purged past a limit that grows with the board: with 10 bubbles,
// once the log holds more than 84.
void Board::put(RowCol c, BUBBLE_COLOR color, BUBBLE_TYPE type, int countdown) {
  if (!isInsideBoard(c.row, c.column)) return;
  BoardBubble& b = cells_[rowIndex(c)][columnIndex(c)];
  if (!b.occupied()) ++bubbles_;
  b = {color, type, countdown, COLOR_NONE, nextAge_++};
  if (arrivals_.size() > 2 * static_cast<size_t>(bubbles_) + 64) {
    std::erase_if(arrivals_, [this](const auto& a) { return at(a.first).age != a.second; });
  }
  arrivals_.push_back({c, b.age});
}

void Board::clear(RowCol c) {
  if (!find(c)) return;
  cells_[rowIndex(c)][columnIndex(c)] = {};
  --bubbles_;
}

// Like the other setters, keeps the bubble's age and thus its place in the order, and does nothing
// for an empty or outside cell.
void Board::setColor(RowCol c, BUBBLE_COLOR color) {
  if (BoardBubble* b = find(c)) b->color = color;
}

void Board::setType(RowCol c, BUBBLE_TYPE type) {
  if (BoardBubble* b = find(c)) b->type = type;
}

void Board::setCountdown(RowCol c, int countdown) {
  if (BoardBubble* b = find(c)) b->countdown = countdown;
}

void Board::setSpawnColor(RowCol c, int color) {
  if (BoardBubble* b = find(c)) b->spawnColor = color;
}

std::vector<RowCol> Board::cellsOldestFirst() const {
  std::vector<RowCol> list;
  list.reserve(static_cast<size_t>(bubbles_));
  for (const auto& [cell, age] : arrivals_)
    if (at(cell).age == age) list.push_back(cell);
  return list;
}

int Board::starCount() const {
  int stars = 0;
  for (const auto& row : cells_)
    for (const BoardBubble& b : row) stars += b.occupied() && b.type == TYPE_STAR ? 1 : 0;
  return stars;
}

int Board::deepestRow() const {
  // Row 0 is not searched, as the fallback result is 0 anyway.
  for (int r = BOARD_ROWS - 1; r > 0; --r)
    for (int c = 0; c < columnsInRow(r); ++c)
      if (cells_[static_cast<size_t>(r)][static_cast<size_t>(c)].occupied()) return r;
  return 0;
}

bool Board::operator==(const Board& other) const {
  if (bubbles_ != other.bubbles_ || anchorCells != other.anchorCells) return false;
  for (int r = 0; r < BOARD_ROWS; ++r) {
    for (int c = 0; c < columnsInRow(r); ++c) {
      const BoardBubble& a = at({r, c});
      const BoardBubble& b = other.at({r, c});
      if (a.occupied() != b.occupied()) return false;
      if (a.occupied() && (a.color != b.color || a.type != b.type || a.countdown != b.countdown)) return false;
    }
  }
  // Ages are compared by the order they give, not by value: ages 0 and 1 match 5 and 9.
  return cellsOldestFirst() == other.cellsOldestFirst();
}
