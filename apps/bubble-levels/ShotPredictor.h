// What a shot will do, worked out with the game's own resolver on a copy of the state: the board
// as the screen holds it, its play state as the shot leaves, and a copy of its random source.
// The bot asks it about every angle it considers; the real game screen then plays the chosen shot.
#pragma once
#include <cstdint>
#include <unordered_map>

#include "Classes/board/ShotResolver.h"
#include "Classes/game/PlayState.h"
#include "engine/base/Types.h"

class GameScene;

// The settled board of a game screen, and its play state as a shot now fired would leave it.
Board boardOf(const GameScene& game);
ShotPlayState playStateOf(const PlayState& state);
// A hash of the board's bubbles (cells, colours, types, countdowns, arrival order).
uint64_t boardHash(const Board& board);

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
  int points = 0;          // every point the shot scores
  int sameColourNeighbours = 0;  // for a shot that pops nothing: how well it builds a group
  int deepestRow = 0;      // the lowest used row after the shot
  int scoreAfter = 0;      // the score, stars left and board once the shot has settled
  int starsLeftAfter = 0;
  uint64_t boardAfter = 0;
  uint64_t key = 0;        // equal keys: the same landing and the same breaks on the way
};

// The position a shooter bubble takes for an aim angle (the camera's placement of the ready
// bubble) and the unit velocity that the touch at the driver's aim point gives.
struct Aim {
  engine::Vec2 start;
  engine::Vec2 direction;
};
Aim aimFor(const PlayState& state, double degrees);
Aim aimFor(engine::Vec2 shooterOrigin, int curRowCount, float boardHeight, double degrees);

// Flies a shot of `color` from `aim` over `board` and resolves it from `play` with a copy of
// `random`. `after`, when given, receives the board as the shot leaves it. `cache`, when given,
// answers flights already worked out for this board and colour (keyed by ShotOutcome::key).
ShotOutcome predictShot(const Board& board, const ShotPlayState& play, const Random48& random, BUBBLE_COLOR color,
                        const Aim& aim, Board* after = nullptr,
                        std::unordered_map<uint64_t, ShotOutcome>* cache = nullptr);
