// The fall check after a shot: which bubbles no longer hang from the top row or from an anchor.
#pragma once
#include <vector>

#include "Classes/board/BoardGrid.h"

// The cells of the bubbles that must fall. A bubble stays when a chain of occupied neighbours links
// it to an occupied cell of row 0 or to one of anchorCells; an anchor cell keeps holding its chain
// even after its own bubble is gone. The result is in row-major order, except when nothing holds at
// all (no bubble in row 0 and no anchor cells): then every bubble falls, newest first.
// boardBubblesOldestFirst lists every bubble of the grid.
std::vector<RowCol> checkFallBubble(const BoardGrid& grid, const std::vector<RowCol>& anchorCells,
                                    const std::vector<RowCol>& boardBubblesOldestFirst);
