// A whole shot resolved on values: given the board, the shot (its colour and its flight), the play
// state it needs and an explicit random source, the new board and play state and the ordered list
// of what happened, each at the time after the landing at which the game shows it. The order of
// the game's delayed steps is kept: removals end 0.05 s apart after 0.2 s of fading, the signs of
// poison and energy count 0.5 s after their removal began, a die's penalty 1.4 s after, the pop
// bonus and the fall check come 0.05 s a popped bubble + 0.7 s after the landing, the drop bonus
// 1 s later when something fell, then the board advances. Random draws happen in that order.
#pragma once
#include <vector>

#include "Classes/board/Board.h"
#include "Classes/board/ShotFlight.h"
#include "Classes/board/ShotRandom.h"

struct ShotPlayState {
  int score = 0;
  int starsLeft = 0;
  int shotsLeft = 0;  // before the shot is counted
  // The shooter's list as the shooter reads it (9 = a random basic colour), and as the colour
  // draws read it.
  std::vector<int> shooterEntries;
  std::vector<int> listColors;
  int shotColorIndex = 0;    // the entry of the bubble after the one fired
  bool readyBubble = false;  // the shooter holds a bubble (after the shot moved up)
  bool waitBubble = true;    // a bubble waits beside the shooter as the shot flies
  float boardLayerY = 0;     // the camera's offset of the board as the shot lands
  bool finished = false;     // the level is decided (won)
  bool won = false;
  int winScore = -1;  // the score when the win is recorded, -1 until then
};

enum class ShotEventKind {
  Pierced,     // cell: broken on the way (or a die touched)
  Swallowed,   // cell: the swallow that took the shot
  Landed,      // cell
  Lost,        // no free cell behind the shot
  Removed,     // cell, color, type, points: a popped or broken bubble's fade has ended
  Fell,        // cell, color, type, points: a falling bubble has landed below
  Shielded,    // cell: a shield took the hit; its type turns normal (at `at`)
  Recolored,   // cell, color
  Retyped,     // cell, type
  Star,        // cell: a star collected
  PopBonus,    // points
  DropBonus,   // points
  FinishBonus, // points: the win's bonus for the shots left
  Points,      // points: a bubble of the win's celebration
  ShotsChanged,// amount: poison, energy, a die, the shot itself
  Countdown,   // cell, amount: the countdown's new value
  Spawned,     // cell (the new bubble), from, color
  ShooterFilled, // color; amount 0 = the ready bubble, 1 = the waiting one
  Won,         // the win is recorded (the score as it stands then)
  Camera,      // amount: the rows in use after the shot
};

struct ShotEvent {
  ShotEventKind kind;
  double at = 0;  // seconds after the landing (the flight's breaks come before it)
  RowCol cell;
  RowCol from;
  BUBBLE_COLOR color = COLOR_NONE;
  BUBBLE_TYPE type = TYPE_NORMAL;
  int points = 0;
  int amount = 0;
};

struct ShotResult {
  Board board;
  ShotPlayState play;
  std::vector<ShotEvent> events;
  // Tallies of the events, for the bot.
  int popped = 0;
  int dropped = 0;
  int stars = 0;
  int shotsGained = 0;  // poison and energy, not the shot itself
  bool detonated = false;
  int countdownsRemoved = 0;
};

// The shot of `color` that flew `flight` over `board`. `random` is drawn in the game's order.
ShotResult resolveShot(const Board& board, BUBBLE_COLOR color, const Flight& flight, const ShotPlayState& play,
                       RandomSource& random);
