/*
 * Collects cells for the landing rules without changing the board. The match finder checks the
 * shot, lets the group search spread from it and keeps the group only if it is large enough. The
 * group and bomb searches use a cell set to track what is listed, while the row and colour finders
 * are plain filters.
 */
#include "Classes/board/BoardFinders.h"

#include "Classes/board/CellSet.h"

namespace {

bool isBasicColor(BUBBLE_COLOR c) { return c >= COLOR_0 && c <= COLOR_6; }

// Whether a bubble of colour `to` joins the group through a neighbour of colour `from`.
bool joinsGroup(BUBBLE_COLOR from, BUBBLE_COLOR to) {
  // The rule has a direction: COLOR_7 is joined by a colourful neighbour, but a colourful bubble
  // does not bring in COLOR_7. Colours can also change along a chain: COLOR_1, colourful, COLOR_2
  // in a line form one group of three.
  return to == from || (from == COLOR_COLORFUL && isBasicColor(to)) || to == COLOR_COLORFUL;
}

}  // namespace

std::vector<RowCol> findSameBubble(const BoardGrid& grid, RowCol start) {
  std::vector<RowCol> group{start};
  CellSet members;
  members.insert(start);
  for (std::size_t i = 0; i < group.size(); ++i) {
    RowCol at = group[i];
    CellInfo bubble = grid.cell(at.row, at.column);
    if (!bubble.occupied) continue;
    for (RowCol n : neighbourCells(at.row, at.column)) {
      CellInfo neighbour = grid.cell(n.row, n.column);
      // The insert comes last, so a cell is marked only once it qualifies; one refused from this
      // bubble can still join through another.
      if (neighbour.occupied && neighbour.type != TYPE_BOX_CLOSED &&
          joinsGroup(bubble.color, neighbour.color) && members.insert(n)) {
        group.push_back(n);
      }
    }
  }
  return group;
}

std::vector<RowCol> findMatch3Bubble(const BoardGrid& grid, RowCol shotCell) {
  CellInfo shot = grid.cell(shotCell.row, shotCell.column);
  if (!shot.occupied || shot.color == COLOR_NONE) return {};
  std::vector<RowCol> group = findSameBubble(grid, shotCell);
  std::size_t needed = shot.color == COLOR_INFECT ? 5 : 3;
  if (group.size() < needed) return {};
  return group;
}

std::vector<RowCol> findBombBubble(const BoardGrid& grid, RowCol centre) {
  std::vector<RowCol> blast{centre};
  CellSet listed;
  listed.insert(centre);
  for (RowCol n : neighbourCells(centre.row, centre.column)) {
    if (!grid.occupied(n)) continue;
    // Added without asking the set, so a neighbour can appear twice. In an even row the left
    // neighbour already lists the upper diagonal one, which is listed again on its own turn if
    // occupied.
    blast.push_back(n);
    listed.insert(n);
    for (RowCol m : neighbourCells(n.row, n.column)) {
      if (listed.insert(m)) blast.push_back(m);
    }
  }
  return blast;
}

std::vector<RowCol> findRowBubble(const BoardGrid& grid, int row) {
  std::vector<RowCol> cells;
  if (row < 0 || row >= BOARD_ROWS) return cells;
  for (int column = 0; column < columnsInRow(row); ++column) {
    CellInfo c = grid.cell(row, column);
    if (c.occupied && c.color != COLOR_ANCHOR) cells.push_back({row, column});
  }
  return cells;
}

std::vector<RowCol> findAllColorBubble(const BoardGrid& grid,
                                       const std::vector<RowCol>& boardBubblesOldestFirst,
                                       BUBBLE_COLOR color) {
  std::vector<RowCol> cells;
  for (RowCol at : boardBubblesOldestFirst) {
    // The colour is read from the grid now, so a listed position whose bubble is gone is skipped.
    CellInfo c = grid.cell(at.row, at.column);
    if (c.occupied && c.color == color) cells.push_back(at);
  }
  return cells;
}
