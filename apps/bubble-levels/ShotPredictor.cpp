/*
 * Works out a shot without firing it: an angle becomes a start and a direction, the shot is flown
 * over the board, and the game's resolver settles it from the given play state. The flight alone
 * makes the cache key, so a flight seen before skips the resolver. The hash of the settled board
 * lets callers compare the positions that shots lead to.
 */
#include "apps/bubble-levels/ShotPredictor.h"

#include <algorithm>
#include <cmath>

#include <cstdlib>
#include <string>

#include "Classes/services/StageTable.h"
#include "Classes/game/GameScene.h"
#include "apps/shared/HeadlessSession.h"
#include "engine/base/Director.h"

using engine::Vec2;

Board boardOf(const GameScene& game) { return game.boardValue(); }

ShotPlayState playStateOf(const PlayState& state) { return GameScene::shotPlayStateFor(state); }

// Each step depends on the value so far, so walking the cells oldest first brings the order of
// arrival into the hash.
uint64_t boardHash(const Board& board) {
  uint64_t h = 1469598103934665603ULL;
  auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ULL; };
  for (RowCol c : board.cellsOldestFirst()) {
    const BoardBubble& b = board.at(c);
    mix(static_cast<uint64_t>(c.row * BOARD_COLUMNS + c.column));
    mix(static_cast<uint64_t>(b.color) << 8 | static_cast<uint64_t>(b.type));
    // Through uint32_t first, so that a negative countdown does not spread its sign into the upper
    // 32 bits.
    mix(static_cast<uint64_t>(static_cast<uint32_t>(b.countdown)));
  }
  return h;
}

Aim aimFor(const PlayState& state, double degrees) {
  return aimFor(state.shooterOrigin, state.curRowCount, state.boardHeight, degrees);
}

Aim aimFor(Vec2 origin, int curRowCount, float boardHeight, double degrees) {
  // The same arithmetic as the touch: a point on the ray, the float direction from the origin,
  // the angle back from it, and the camera's placement of the ready bubble for that angle.
  Vec2 point = GameScene::aimPointFrom(origin, degrees);
  Vec2 direction = (point - origin).normalized();
  float shotAngle = std::atan2(direction.y, direction.x) * 57.29578f;
  engine::Size win = engine::Director::getInstance().getWinSize();
  float b = win.height - 50 - 50 - 130 - 32;
  float used = getRowHeight(curRowCount);
  // The larger of the two heights counts, so a board with many rows pushes the start further down.
  if (used > b) b = used;
  double a = shotAngle * 0.017453292;
  // Straight up (90 degrees) gives x at the middle of the window and y = -130 - (50 - 49) - (b -
  // boardHeight), which is -131 when b equals boardHeight; at 0 degrees x is 25 further right and
  // y is -156.
  Vec2 start(static_cast<float>(win.width * 0.5 + 25 * std::cos(a)),
             static_cast<float>(-130 - (50 - (25 * std::sin(a) + 24)) - (b - boardHeight)));
  return {start, direction};
}

ShotOutcome predictShot(const Board& board, const ShotPlayState& play, const Random48& random, BUBBLE_COLOR color,
                        const Aim& aim, Board* after, std::unordered_map<uint64_t, ShotOutcome>* cache) {
  Flight flight = flyShot(board, aim.start, aim.direction);
  // A landing in row 3, column 4 adds 3 * 11 + 4 = 37 to the part for the kind of ending. The
  // breaks are then folded in by order, so the same landing through other bubbles gets another
  // key.
  uint64_t key = static_cast<uint64_t>(flight.end) * 2000 +
                 static_cast<uint64_t>(flight.end == Flight::Landed ? flight.cell.row * 11 + flight.cell.column : 0);
  for (const FlightBreak& b : flight.breaks)
    key = key * 1315423911ULL + static_cast<uint64_t>(b.cell.row * 11 + b.cell.column + 1);
  // The key knows only the flight, so one cache serves one board, colour, play state and random
  // source. A caller that wants the board skips the lookup, because a stored outcome holds only
  // its hash.
  if (cache && !after) {
    auto it = cache->find(key);
    if (it != cache->end()) return it->second;
  }
  // Drawing from a copy leaves the caller's source where it was, so each angle tried meets the
  // same draws.
  Random48 draws = random;
  // The flight worked out for the key is the one the shot flies unless a break's consequences
  // come before its landing.
  ShotResult result = resolveShot(board, color, aim.start, aim.direction, play, draws, 5000, &flight);
  flight = result.flight;
  ShotOutcome out;
  out.landed = flight.end == Flight::Landed;
  out.swallowed = flight.end == Flight::Swallowed;
  out.cell = flight.cell;
  out.pierced = static_cast<int>(flight.breaks.size());
  out.hitDie = result.detonated;
  out.popped = result.popped;
  out.dropped = result.dropped;
  out.stars = result.stars;
  out.shotsGained = result.shotsGained;
  out.countdownsRemoved = result.countdownsRemoved;
  out.points = result.play.score - play.score;
  out.scoreAfter = result.play.score;
  out.starsLeftAfter = result.play.starsLeft;
  out.key = key;
  const Board& settled = result.board;
  // The landed bubble may be gone once the board has settled, so its cell is checked before its
  // colour is compared.
  if (out.landed && out.popped == 0 && settled.at(flight.cell).occupied()) {
    for (RowCol n : neighbourCells(flight.cell.row, flight.cell.column)) {
      const BoardBubble& b = settled.at(n);
      if (b.occupied() && b.color == settled.at(flight.cell).color && b.type != TYPE_BOX_CLOSED)
        ++out.sameColourNeighbours;
    }
  }
  out.deepestRow = settled.deepestRow();
  out.boardAfter = boardHash(settled);
  if (after) *after = result.board;
  if (cache) (*cache)[key] = out;
  return out;
}
