#include "apps/bubble-levels/ShotPredictor.h"

#include <algorithm>
#include <cmath>

#include "Classes/board/BoardFalling.h"
#include "Classes/board/BoardFinders.h"
#include "Classes/board/BoardSnapping.h"
#include "Classes/board/ScoreRules.h"
#include "Classes/game/GameScene.h"
#include "apps/shared/HeadlessSession.h"
#include "engine/base/Director.h"

using engine::Vec2;

BoardModel BoardModel::of(const GameScene& game) {
  BoardModel model;
  model.boardHeight = game.boardHeight;
  model.windowWidth = engine::Director::getInstance().getWinSize().width;
  model.anchorCells = game.anchorCells;
  for (const Bubble* b : game.boardBubbles) {
    model.put({b->getRowIndex(), b->getColumnIndex()}, b->getBubbleColor(), b->getBubbleType(), b->getCountDown());
  }
  return model;
}

CellInfo BoardModel::cell(int row, int column) const {
  if (!isInsideBoard(row, column)) return {};
  const ModelBubble& b = cells_[static_cast<size_t>(row)][static_cast<size_t>(column)];
  if (!b.occupied()) return {};
  return {true, b.color, b.type};
}

void BoardModel::put(RowCol c, BUBBLE_COLOR color, BUBBLE_TYPE type, int countdown) {
  if (!isInsideBoard(c.row, c.column)) return;
  ModelBubble& b = cellRef(c);
  if (!b.occupied()) ++bubbles_;
  b = {color, type, countdown, nextAge_++};
}

void BoardModel::clear(RowCol c) {
  if (!isInsideBoard(c.row, c.column) || !cellRef(c).occupied()) return;
  cellRef(c) = {};
  --bubbles_;
}

std::vector<RowCol> BoardModel::cellsOldestFirst() const {
  std::vector<std::pair<int, RowCol>> aged;
  for (int r = 0; r < BOARD_ROWS; ++r) {
    for (int c = 0; c < columnsInRow(r); ++c) {
      if (cells_[static_cast<size_t>(r)][static_cast<size_t>(c)].occupied()) {
        aged.push_back({cells_[static_cast<size_t>(r)][static_cast<size_t>(c)].age, {r, c}});
      }
    }
  }
  std::sort(aged.begin(), aged.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<RowCol> cells;
  cells.reserve(aged.size());
  for (const auto& [age, c] : aged) cells.push_back(c);
  return cells;
}

int BoardModel::starCount() const {
  int stars = 0;
  for (int r = 0; r < BOARD_ROWS; ++r) {
    for (int c = 0; c < columnsInRow(r); ++c) {
      const ModelBubble& b = cells_[static_cast<size_t>(r)][static_cast<size_t>(c)];
      if (b.occupied() && b.type == TYPE_STAR) ++stars;
    }
  }
  return stars;
}

Aim aimFor(const GameScene& game, double degrees) {
  return aimFor(game.shooterOrigin, game.curRowCount, game.boardHeight, degrees);
}

Aim aimFor(Vec2 origin, int curRowCount, float boardHeight, double degrees) {
  // The same arithmetic as the touch: a point on the ray, the float direction from the origin,
  // the angle back from it, and the camera's placement of the ready bubble for that angle.
  Vec2 point = headless::aimPoint(origin, degrees);
  Vec2 direction = (point - origin).normalized();
  float shotAngle = std::atan2(direction.y, direction.x) * 57.29578f;
  engine::Size win = engine::Director::getInstance().getWinSize();
  float b = win.height - 50 - 50 - 130 - 32;
  float used = getRowHeight(curRowCount);
  if (used > b) b = used;
  double a = shotAngle * 0.017453292;
  Vec2 start(static_cast<float>(win.width * 0.5 + 25 * std::cos(a)),
             static_cast<float>(-130 - (50 - (25 * std::sin(a) + 24)) - (b - boardHeight)));
  return {start, direction};
}

namespace {

// The board as the flight sees it: the cells broken on the way are empty.
class FlightView : public BoardGrid {
 public:
  FlightView(const BoardModel& board, const std::vector<RowCol>& broken) : board_(board), broken_(broken) {}
  CellInfo cell(int row, int column) const override {
    for (RowCol b : broken_) {
      if (b.row == row && b.column == column) return {};
    }
    return board_.cell(row, column);
  }

 private:
  const BoardModel& board_;
  const std::vector<RowCol>& broken_;
};

struct Flight {
  enum End { Landed, Swallowed, Lost } end = Lost;
  RowCol cell;
  std::vector<RowCol> broken;  // in the order the shot broke them
  bool hitDie = false;
};

bool isBroken(const std::vector<RowCol>& broken, RowCol c) {
  return std::find(broken.begin(), broken.end(), c) != broken.end();
}

// The bubble the shot at p touches, newest first, as the game's isCollision walks them.
bool touched(const BoardModel& board, const std::vector<RowCol>& broken, Vec2 p, RowCol* hit) {
  double rowGuess = (board.boardHeight - static_cast<double>(p.y) - BUBBLE_RADIUS) / ROW_PITCH;
  int firstRow = std::max(0, static_cast<int>(std::floor(rowGuess)) - 2);
  int lastRow = std::min(BOARD_ROWS - 1, static_cast<int>(std::floor(rowGuess)) + 2);
  int columnGuess = static_cast<int>(std::floor(p.x / (2 * BUBBLE_RADIUS)));
  int bestAge = -1;
  for (int r = firstRow; r <= lastRow; ++r) {
    for (int c = std::max(0, columnGuess - 2); c <= std::min(columnsInRow(r) - 1, columnGuess + 2); ++c) {
      const ModelBubble& b = board.at({r, c});
      if (!b.occupied() || b.age <= bestAge) continue;
      if (!isCollisionWithBubble(p, kCollisionRadius, cellCentre(r, c, board.boardHeight), kCollisionRadius)) continue;
      if (isBroken(broken, {r, c})) continue;
      bestAge = b.age;
      *hit = {r, c};
    }
  }
  return bestAge >= 0;
}

Flight fly(const BoardModel& board, const Aim& aim) {
  Flight flight;
  Vec2 p = aim.start;
  Vec2 v = aim.direction;
  for (int step = 0; step < 5000; ++step) {
    if (isCollisionWithBorder(p.x, board.windowWidth)) v.x = -v.x;
    p = p + v * kShotStep;
    RowCol hit;
    bool top = p.y > board.boardHeight - 14.5f;
    if (!top && !touched(board, flight.broken, p, &hit)) continue;
    if (!top) {
      BUBBLE_COLOR color = board.at(hit).color;
      if (color == COLOR_PIERCEABLE || color == COLOR_DIE) {
        flight.broken.push_back(hit);
        if (color == COLOR_DIE) flight.hitDie = true;
        continue;
      }
      if (color == COLOR_SWALLOW) {
        flight.broken.push_back(hit);
        flight.end = Flight::Swallowed;
        return flight;
      }
    }
    FlightView view(board, flight.broken);
    RowCol cell = getAdjustBubbleRowCol(view, p, v, board.boardHeight, board.windowWidth);
    if (view.occupied(cell)) return flight;  // no room behind the shot: it is lost
    flight.cell = cell;
    flight.end = Flight::Landed;
    return flight;
  }
  return flight;
}

// Applies removals to the model the way the removal sequence does, and keeps the tally.
class Removal {
 public:
  Removal(BoardModel& board, ShotOutcome& out) : board_(board), out_(out) {}

  void list(const std::vector<RowCol>& cells) {
    for (RowCol c : cells) {
      if (!isInsideBoard(c.row, c.column) || !board_.at(c).occupied()) continue;
      if (board_.at(c).type == TYPE_SHIELDED) {
        board_.setType(c, TYPE_NORMAL);
        continue;
      }
      take(c, true);
    }
  }
  void one(RowCol c) {
    if (isInsideBoard(c.row, c.column) && board_.at(c).occupied()) take(c, false);
  }
  // What the end of each removal does to its neighbours: absorbing bubbles take its colour and
  // fragile ones break.
  void neighbourReactions() {
    for (size_t i = 0; i < removed_.size(); ++i) {
      auto [cell, color] = removed_[i];
      if (color == COLOR_ROW_BOMB || color == COLOR_FRAGILE) continue;
      for (RowCol n : neighbourCells(cell.row, cell.column)) {
        if (!board_.at(n).occupied()) continue;
        if (board_.at(n).color == COLOR_ABSORB) board_.setColor(n, color);
        else if (board_.at(n).color == COLOR_FRAGILE) one(n);
      }
    }
  }
  int others = 0;  // removed without counting as popped

 private:
  void take(RowCol c, bool counted) {
    const ModelBubble& b = board_.at(c);
    if (b.type == TYPE_STAR) ++out_.stars;
    if (b.type == TYPE_POISON) out_.shotsGained -= 3;
    if (b.type == TYPE_ENERGY) out_.shotsGained += 3;
    if (b.color == COLOR_COUNTDOWN) ++out_.countdownsRemoved;
    if (counted) {
      ++out_.popped;
    } else {
      ++others;
    }
    removed_.push_back({c, b.color});
    board_.clear(c);
  }

  BoardModel& board_;
  ShotOutcome& out_;
  std::vector<std::pair<RowCol, BUBBLE_COLOR>> removed_;
};

void land(BoardModel& board, RowCol shotCell, BUBBLE_COLOR color, ShotOutcome& out) {
  board.put(shotCell, color, TYPE_NORMAL);
  Removal removal(board, out);
  if (color == COLOR_BOMB) {
    removal.list(findBombBubble(board, shotCell));
  } else {
    bool triggered = false;
    BUBBLE_COLOR shotColor = color;
    for (RowCol n : neighbourCells(shotCell.row, shotCell.column)) {
      if (!board.at(n).occupied()) continue;
      switch (board.at(n).color) {
        case COLOR_ROW_BOMB:
          removal.list(findRowBubble(board, n.row));
          triggered = true;
          break;
        case COLOR_COLOR_BOMB: {
          std::vector<RowCol> cells = findAllColorBubble(board, board.cellsOldestFirst(), shotColor);
          cells.push_back(n);
          removal.list(cells);
          triggered = true;
          break;
        }
        case COLOR_BOMB:
          removal.list(findBombBubble(board, n));
          triggered = true;
          break;
        case COLOR_PAINT:
          for (RowCol y : neighbourCells(n.row, n.column)) {
            if (board.at(y).occupied() && board.at(y).type == TYPE_NORMAL) board.setColor(y, shotColor);
          }
          removal.one(n);
          removal.one(shotCell);
          triggered = true;
          break;
        case COLOR_INFECT:
          shotColor = COLOR_INFECT;
          if (board.at(shotCell).occupied()) board.setColor(shotCell, COLOR_INFECT);
          break;
        default:
          break;
      }
    }
    if (!triggered) removal.list(findMatch3Bubble(board, shotCell));
  }
  removal.neighbourReactions();
  if (out.popped == 0 && board.at(shotCell).occupied()) {
    for (RowCol n : neighbourCells(shotCell.row, shotCell.column)) {
      if (board.at(n).occupied() && board.at(n).color == board.at(shotCell).color && board.at(n).type != TYPE_BOX_CLOSED) {
        ++out.sameColourNeighbours;
      }
    }
  }
  for (RowCol c : checkFallBubble(board, board.anchorCells, board.cellsOldestFirst())) {
    const ModelBubble& b = board.at(c);
    if (!b.occupied()) continue;
    if (b.type == TYPE_STAR) ++out.stars;
    if (b.color == COLOR_COUNTDOWN) ++out.countdownsRemoved;
    ++out.dropped;
    board.clear(c);
  }
  out.points = 10 * (out.popped + removal.others + out.dropped + out.pierced) + getPopBonus(out.popped) +
               getDropBonus(out.dropped);
}

}  // namespace

ShotOutcome predictShot(const BoardModel& board, BUBBLE_COLOR color, const Aim& aim, BoardModel* after,
                        std::unordered_map<uint64_t, ShotOutcome>* cache) {
  Flight flight = fly(board, aim);
  uint64_t key = static_cast<uint64_t>(flight.end) * 2000 + (flight.end == Flight::Landed ? static_cast<uint64_t>(flight.cell.row * 11 + flight.cell.column) : 0);
  for (RowCol b : flight.broken) key = key * 1315423911ULL + static_cast<uint64_t>(b.row * 11 + b.column + 1);
  if (cache && !after) {
    auto it = cache->find(key);
    if (it != cache->end()) return it->second;
  }
  ShotOutcome out;
  out.hitDie = flight.hitDie;
  out.pierced = static_cast<int>(flight.broken.size());
  out.swallowed = flight.end == Flight::Swallowed;
  out.landed = flight.end == Flight::Landed;
  out.cell = flight.cell;
  out.key = key;

  BoardModel scratch = board;
  for (RowCol b : flight.broken) {
    const ModelBubble& m = scratch.at(b);
    if (m.type == TYPE_STAR) ++out.stars;
    if (m.color == COLOR_COUNTDOWN) ++out.countdownsRemoved;
    scratch.clear(b);
  }
  if (out.landed) {
    land(scratch, flight.cell, color, out);
  } else {
    for (RowCol c : checkFallBubble(scratch, scratch.anchorCells, scratch.cellsOldestFirst())) {
      if (!scratch.at(c).occupied()) continue;
      if (scratch.at(c).type == TYPE_STAR) ++out.stars;
      ++out.dropped;
      scratch.clear(c);
    }
    out.points = 10 * (out.dropped + out.pierced) + getDropBonus(out.dropped);
  }
  for (int r = BOARD_ROWS - 1; r >= 0 && out.deepestRow == 0; --r) {
    for (int c = 0; c < columnsInRow(r); ++c) {
      if (scratch.at({r, c}).occupied()) {
        out.deepestRow = r;
        break;
      }
    }
  }
  if (after) *after = std::move(scratch);
  if (cache) (*cache)[key] = out;
  return out;
}
