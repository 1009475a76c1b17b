// The flight of a shot as pure functions: the fixed step the game runs every 0.0125 s, what a
// contact with a bubble does to the shot, and the whole flight over a board value for the bot.
#pragma once
#include <vector>

#include "Classes/board/Board.h"
#include "Classes/board/BoardSnapping.h"
#include "engine/base/Types.h"

struct ShotInFlight {
  engine::Vec2 position;
  engine::Vec2 velocity;  // a unit vector
};

// One step: the bounce off a side wall the shot has reached, then kShotStep pixels along the velocity.
inline void advanceShot(ShotInFlight& shot, float windowWidth) {
  if (isCollisionWithBorder(shot.position.x, windowWidth)) shot.velocity.x = -shot.velocity.x;
  shot.position = shot.position + shot.velocity * kShotStep;
}

// Whether the shot has reached the top line and comes to rest there (compared in float, as the
// step has always compared it).
inline bool reachesTopLine(engine::Vec2 position, float boardHeight) {
  return position.y > boardHeight - 14.5f;
}

// What touching a bubble of this colour does to the shot.
enum class ShotContact {
  Pierce,   // the bubble breaks and the shot flies on
  Detonate, // a die: it breaks, every shot left is lost, and the shot flies on
  Swallow,  // the bubble and the shot both go
  Rest,     // the shot snaps into the nearest free cell and lands
};
inline ShotContact shotContactWith(BUBBLE_COLOR color) {
  switch (color) {
    case COLOR_PIERCEABLE:
      return ShotContact::Pierce;
    case COLOR_DIE:
      return ShotContact::Detonate;
    case COLOR_SWALLOW:
      return ShotContact::Swallow;
    default:
      return ShotContact::Rest;
  }
}

struct FlightBreak {
  RowCol cell;
  ShotContact contact = ShotContact::Pierce;
  int step = 0;  // the flight step that touched it, from 1
};

struct Flight {
  enum End { Landed, Swallowed, Lost } end = Lost;
  RowCol cell;                      // where a landed shot rests
  std::vector<FlightBreak> breaks;  // in the order the shot broke them
  int steps = 0;
};

// The newest bubble of `board` a shot centred at p touches, if any.
bool shotTouches(const Board& board, engine::Vec2 p, RowCol* hit);

// The whole flight of a shot leaving `start` along the unit vector `direction` over `board`: the
// collision test takes the newest bubble touched, as the game's list of board bubbles is walked
// newest first; a shot that finds no free cell behind it is lost. Gives up (lost) after maxSteps.
Flight flyShot(const Board& board, engine::Vec2 start, engine::Vec2 direction, int maxSteps = 5000);
