#include "Classes/board/ShotFlight.h"

#include <algorithm>
#include <cmath>

using engine::Vec2;

namespace {

bool isBroken(const std::vector<FlightBreak>& breaks, RowCol c) {
  return std::any_of(breaks.begin(), breaks.end(), [c](const FlightBreak& b) { return b.cell == c; });
}

// The board as the rest of the flight sees it: the cells broken on the way are empty.
class FlightView : public BoardGrid {
 public:
  FlightView(const Board& board, const std::vector<FlightBreak>& breaks) : board_(board), breaks_(breaks) {}
  CellInfo cell(int row, int column) const override {
    return isBroken(breaks_, {row, column}) ? CellInfo{} : board_.cell(row, column);
  }

 private:
  const Board& board_;
  const std::vector<FlightBreak>& breaks_;
};

// The newest bubble the shot at p touches. Only cells near p can: their centres lie on the grid.
// Inlined into the flight loops: it is most of what a flight costs.
[[gnu::always_inline]] inline bool touched(const Board& board, const std::vector<FlightBreak>& breaks, Vec2 p,
                                           RowCol* hit) {
  double rowGuess = (board.boardHeight - static_cast<double>(p.y) - BUBBLE_RADIUS) / ROW_PITCH;
  int firstRow = std::max(0, static_cast<int>(std::floor(rowGuess)) - 2);
  int lastRow = std::min(BOARD_ROWS - 1, static_cast<int>(std::floor(rowGuess)) + 2);
  int columnGuess = static_cast<int>(std::floor(p.x / (2 * BUBBLE_RADIUS)));
  long newest = -1;
  for (int r = firstRow; r <= lastRow; ++r) {
    for (int c = std::max(0, columnGuess - 2); c <= std::min(columnsInRow(r) - 1, columnGuess + 2); ++c) {
      const BoardBubble& b = board.at({r, c});
      if (!b.occupied() || b.age <= newest) continue;
      if (!isCollisionWithBubble(p, kCollisionRadius, cellCentre(r, c, board.boardHeight), kCollisionRadius)) continue;
      if (isBroken(breaks, {r, c})) continue;
      newest = b.age;
      *hit = {r, c};
    }
  }
  return newest >= 0;
}

}  // namespace

bool shotTouches(const Board& board, Vec2 p, RowCol* hit) { return touched(board, {}, p, hit); }

Flight flyShot(const Board& board, Vec2 start, Vec2 direction, int maxSteps) {
  Flight flight;
  ShotInFlight shot{start, direction};
  for (int step = 1; step <= maxSteps; ++step) {
    flight.steps = step;
    advanceShot(shot, board.windowWidth);
    RowCol hit;
    bool top = reachesTopLine(shot.position, board.boardHeight);
    if (!top && !touched(board, flight.breaks, shot.position, &hit)) continue;
    ShotContact contact = top ? ShotContact::Rest : shotContactWith(board.at(hit).color);
    if (contact != ShotContact::Rest) {
      flight.breaks.push_back({hit, contact, step});
      if (contact != ShotContact::Swallow) continue;
      flight.end = Flight::Swallowed;
      return flight;
    }
    FlightView view(board, flight.breaks);
    RowCol cell = getAdjustBubbleRowCol(view, shot.position, shot.velocity, board.boardHeight, board.windowWidth);
    if (view.occupied(cell)) return flight;  // no room behind the shot: it is lost
    flight.cell = cell;
    flight.end = Flight::Landed;
    return flight;
  }
  return flight;
}
