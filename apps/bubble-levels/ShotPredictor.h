// What a shot will do, worked out on a copy of the board with the game's own pure rules: the
// flight (fixed steps, wall bounces, the collision test against the newest bubble first), the
// snapping, the landing finders and the fall check. The bot asks it about every angle it
// considers; the real game screen then plays the chosen shot.
// Outcomes that depend on random draws (mystery and changing colours) are taken as they stand.
#pragma once
#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "Classes/board/BoardGrid.h"
#include "engine/base/Types.h"

class GameScene;

struct ModelBubble {
  BUBBLE_COLOR color = COLOR_NONE;
  BUBBLE_TYPE type = TYPE_NORMAL;
  int countdown = 0;
  int age = -1;  // position in the board's arrival order; -1 = empty cell
  bool occupied() const { return age >= 0; }
};

class BoardModel : public BoardGrid {
 public:
  // The settled board of a game screen.
  static BoardModel of(const GameScene& game);

  CellInfo cell(int row, int column) const override;
  const ModelBubble& at(RowCol c) const { return cells_[static_cast<size_t>(c.row)][static_cast<size_t>(c.column)]; }
  void put(RowCol c, BUBBLE_COLOR color, BUBBLE_TYPE type, int countdown = 0);
  void clear(RowCol c);
  void setColor(RowCol c, BUBBLE_COLOR color) { cellRef(c).color = color; }
  void setType(RowCol c, BUBBLE_TYPE type) { cellRef(c).type = type; }
  // The occupied cells, oldest first (the game's boardBubbles order).
  std::vector<RowCol> cellsOldestFirst() const;
  int starCount() const;
  int bubbleCount() const { return bubbles_; }

  float boardHeight = 0;
  float windowWidth = 320;
  std::vector<RowCol> anchorCells;

 private:
  ModelBubble& cellRef(RowCol c) { return cells_[static_cast<size_t>(c.row)][static_cast<size_t>(c.column)]; }
  std::array<std::array<ModelBubble, BOARD_COLUMNS>, BOARD_ROWS> cells_{};
  int nextAge_ = 0;
  int bubbles_ = 0;
};

struct ShotOutcome {
  bool landed = false;     // came to rest in a cell (not swallowed, not lost)
  bool swallowed = false;
  bool hitDie = false;     // all remaining shots are lost
  RowCol cell;             // where it came to rest
  int pierced = 0;         // bubbles broken on the way (pierceable, die, swallow)
  int popped = 0;
  int dropped = 0;
  int stars = 0;           // star bubbles taken off the board
  int shotsGained = 0;     // energy (+3) and poison (-3) removed
  int countdownsRemoved = 0;
  int points = 0;          // 10 a bubble plus the pop and drop bonuses
  int sameColourNeighbours = 0;  // for a shot that pops nothing: how well it builds a group
  int deepestRow = 0;      // the lowest used row after the shot
  uint64_t key = 0;        // equal keys: the same landing and the same breaks on the way
};

// The position a shooter bubble takes for an aim angle (the camera's placement of the ready
// bubble) and the unit velocity that the touch at the driver's aim point gives.
struct Aim {
  engine::Vec2 start;
  engine::Vec2 direction;
};
Aim aimFor(const GameScene& game, double degrees);
Aim aimFor(engine::Vec2 shooterOrigin, int curRowCount, float boardHeight, double degrees);

// Flies a shot of `color` from `aim` over `board` and applies its landing. `after`, when given,
// receives the board as the shot leaves it (removals and falls applied). `cache`, when given,
// answers flights already worked out for this board and colour (keyed by ShotOutcome::key).
ShotOutcome predictShot(const BoardModel& board, BUBBLE_COLOR color, const Aim& aim, BoardModel* after = nullptr,
                        std::unordered_map<uint64_t, ShotOutcome>* cache = nullptr);
