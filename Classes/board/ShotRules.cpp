/*
 * Decides what a shot sets in motion and hands each effect to the ShotBoard, keeping no state of
 * its own between calls. All three functions copy a cell just before judging it, so that changes
 * made by earlier steps are seen. The order of neighbours and bubbles therefore matters: an effect
 * early in a loop can change what later steps find.
 */
#include "Classes/board/ShotRules.h"

#include "Classes/board/BoardFinders.h"

namespace {
bool isBasic(CellInfo c) { return c.occupied && c.color >= COLOR_0 && c.color <= COLOR_6 && c.type == TYPE_NORMAL; }
}  // namespace

void landShot(ShotBoard& board, RowCol shotCell, BUBBLE_COLOR shotColor) {
  if (shotColor == COLOR_BOMB) {
    board.removeList(findBombBubble(board, shotCell));
    return;
  }
  // Mystery and infect neighbours leave this false, so the match at the end still runs after them.
  bool triggered = false;
  for (RowCol n : neighbourCells(shotCell.row, shotCell.column)) {
    CellInfo x = board.cell(n.row, n.column);
    if (!x.occupied) continue;
    switch (x.color) {
      case COLOR_ROW_BOMB:
        board.removeList(findRowBubble(board, n.row));
        triggered = true;
        break;
      case COLOR_COLOR_BOMB: {
        std::vector<RowCol> cells = findAllColorBubble(board, board.cellsOldestFirst(), shotColor);
        // The search is given the shot's colour, so the bomb's own cell is added separately.
        cells.push_back(n);
        board.removeList(cells);
        triggered = true;
        break;
      }
      case COLOR_BOMB:
        board.removeList(findBombBubble(board, n));
        triggered = true;
        break;
      case COLOR_PAINT:
        for (RowCol y : neighbourCells(n.row, n.column)) {
          CellInfo painted = board.cell(y.row, y.column);
          if (painted.occupied && painted.type == TYPE_NORMAL) board.setColor(y, shotColor);
        }
        // The neighbours were recoloured first, and these two leave without counting as popped.
        board.removeOne(n);
        board.removeShot();
        triggered = true;
        break;
      case COLOR_MYSTERY:
        board.setColor(n, board.drawListColor());
        break;
      case COLOR_INFECT:
        // The local colour changes along with the board's, so a colour bomb later in the loop
        // searches for COLOR_INFECT, while an earlier one used the original colour.
        shotColor = COLOR_INFECT;
        board.setShotColor(COLOR_INFECT);
        break;
      default:
        break;
    }
  }
  if (!triggered) board.removeList(findMatch3Bubble(board, shotCell));
}

void reactToRemoval(ShotBoard& board, RowCol cell, BUBBLE_COLOR removedColor) {
  if (removedColor == COLOR_ROW_BOMB || removedColor == COLOR_FRAGILE) return;
  for (RowCol n : neighbourCells(cell.row, cell.column)) {
    CellInfo neighbour = board.cell(n.row, n.column);
    if (!neighbour.occupied) continue;
    switch (neighbour.color) {
      case COLOR_ABSORB:
        board.setColor(n, removedColor);
        break;
      case COLOR_MYSTERY:
        board.setColor(n, board.drawListColor());
        break;
      case COLOR_FRAGILE:
        board.removeOne(n);
        break;
      default:
        break;
    }
  }
}

void advanceBoard(ShotBoard& board) {
  std::vector<RowCol> walk = board.cellsOldestFirst();
  for (auto it = walk.rbegin(); it != walk.rend(); ++it) {
    RowCol at = *it;
    CellInfo b = board.cell(at.row, at.column);
    if (!b.occupied) continue;
    if (b.color == COLOR_COUNTDOWN) {
      // A countdown of 2 drops to 1 and stays; one of 1 reaches 0 and goes off in this same pass.
      board.setCountdown(at, board.countdown(at) - 1);
      if (board.countdown(at) <= 0) board.detonate(at);
    } else if (b.color == COLOR_SPAWNER) {
      // A stored colour is reused; one is drawn even when no neighbour turns out to be free.
      if (board.spawnColor(at) == COLOR_NONE) board.setSpawnColor(at, board.drawListColor());
      for (RowCol n : neighbourCells(at.row, at.column)) {
        if (board.cell(n.row, n.column).occupied) continue;
        board.spawn(at, n, static_cast<BUBBLE_COLOR>(board.spawnColor(at)));
        break;
      }
    } else if (b.type == TYPE_CHANGING) {
      board.setColor(at, board.drawListColor());
    } else if (b.color == COLOR_CONVERTER) {
      for (RowCol n : neighbourCells(at.row, at.column)) {
        if (isBasic(board.cell(n.row, n.column))) {
          board.setColor(n, COLOR_PIERCEABLE);
          break;
        }
      }
    } else if (b.type == TYPE_BOX_CLOSED) {
      // The branches exclude each other, so a box toggles once per pass.
      board.setType(at, TYPE_BOX_OPEN);
    } else if (b.type == TYPE_BOX_OPEN) {
      board.setType(at, TYPE_BOX_CLOSED);
    }
  }
}
