// The finders of the landing rules: which cells a match, a bomb, a row bomb or a colour bomb takes
// off the board. Each reads the board and returns a new ordered cell list; the removal takes the
// cells in list order, so the order (and the neighbour order it follows) is part of the rules.
// A list may name empty cells or a cell twice; the removal skips what is empty by then.
#pragma once
#include <vector>

#include "Classes/board/BoardGrid.h"

// The connected group of the bubble at start, breadth first from start. A neighbour joins when it
// is not a closed box and has the colour of the bubble it is reached from, or that bubble is
// colourful and the neighbour basic, or the neighbour is colourful.
std::vector<RowCol> findSameBubble(const BoardGrid& grid, RowCol start);

// The group of the shot if it is big enough to pop (5 cells for an infect shot, else 3), otherwise
// empty; empty too when the cell holds no bubble or one without colour.
std::vector<RowCol> findMatch3Bubble(const BoardGrid& grid, RowCol shotCell);

// A bomb's blast: the centre, then for each occupied neighbour in order that neighbour (even if
// already listed) followed by its neighbours not yet listed, occupied or not.
std::vector<RowCol> findBombBubble(const BoardGrid& grid, RowCol centre);

// Every occupied cell of the row, left to right, except anchors. Empty for a row outside the grid.
std::vector<RowCol> findRowBubble(const BoardGrid& grid, int row);

// The cells of the board's bubbles, in the order given (oldest first), whose colour is color.
std::vector<RowCol> findAllColorBubble(const BoardGrid& grid,
                                       const std::vector<RowCol>& boardBubblesOldestFirst,
                                       BUBBLE_COLOR color);
