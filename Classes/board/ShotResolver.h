// A whole shot resolved on values, the one place its rules are played: given the board, the shot
// (its colour, and where it leaves for or the flight it took), the play state it needs and an
// explicit random source, the new board and play state and the ordered list of what happened,
// each at the time after the landing at which the game shows it. The game screen resolves every
// shot it fires and then only shows these events; the bot resolves candidate shots on copies.
// The order of the game's delayed steps is kept: a flight step every 0.0125 s, removals end 0.05 s
// apart after 0.2 s of fading, the signs of poison and energy count 0.5 s after their removal
// began, a die's penalty 1.4 s after, the pop bonus and the fall check come 0.05 s a popped bubble
// + 0.7 s after the landing, the drop bonus 1 s later when something fell, then the board
// advances. Random draws happen in that order.
#pragma once
#include <cstddef>
#include <cstdint>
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

// Each event belongs to a step of the shot's timeline: the flight's breaks, the landing, and then
// each delayed step (a fade or fall that ends, a sign, a penalty, a wait). A step's events are
// contiguous and in the order they happen; an event that starts something timed names the step
// it opens, which the game plays when its animation ends (the resolver at `at` of that step).
enum class ShotEventKind {
  Pierced,        // cell: broken on the way (or a die touched)
  Swallowed,      // cell: the swallow that took the shot
  Landed,         // cell, color
  Lost,           // no free cell behind the shot
  FadeStarted,    // cell, color, type, amount (the removals before it in its batch), ofShot; opens its end
  Removed,        // cell, color, type, points: a popped or broken bubble's fade has ended
  FallStarted,    // cell, draw (where it lands, to the side); opens its landing
  Fell,           // cell, color, type, points: a falling bubble has landed below
  ShieldStarted,  // cell, amount (the shields before it in its batch); opens the shield's end
  Shielded,       // cell: a shield took the hit; its type turns normal
  SignStarted,    // cell, type (poison or energy); opens the sign's count
  DieStarted,     // cell: a die or a countdown goes off; opens its penalty
  Recolored,      // cell, color
  ShotRecolored,  // color: the landed shot's own colour, on the board or already leaving it
  Retyped,        // cell, type
  SpawnColor,     // cell, amount: the colour a spawner grows from now on
  Star,           // cell: a star collected
  PopBonus,       // points
  DropBonus,      // points
  WinBegan,       // the last star is in: the celebration starts
  Celebrated,     // amount (its index), color, draw, draw2 (where it flies); opens its points
  FinishBonus,    // points: the win's bonus for the shots left; amount: the points of those not celebrated
  WinWait,        // amount (the bubbles celebrated); opens the step that records the win
  Points,         // points: a bubble of the win's celebration
  ShotCounted,    // the shot itself is counted and the shooter moves up
  ShotsChanged,   // amount: poison, energy, a die
  Countdown,      // cell, amount: the countdown's new value
  Spawned,        // cell (the new bubble), from, color
  ShooterFilled,  // color; amount 0 = the ready bubble, 1 = the waiting one
  RemovalsWait,   // amount (the bubbles popped); opens the step after the landing's removals
  DropWait,       // amount (the bubbles falling); opens the drop bonus's step
  AdvanceWait,    // opens the end of the shot, where the board advances
  Won,            // the win is recorded (the score as it stands then)
  Camera,         // amount: the rows in use after the shot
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
  int step = 0;                 // the timeline step it belongs to
  int opens = -1;               // the step it starts, or -1
  int32_t draw = 0, draw2 = 0;  // random draws only the picture uses
  bool ofShot = false;
};

struct ShotResult {
  Board board;
  ShotPlayState play;
  Flight flight;  // as the shot flew
  std::vector<ShotEvent> events;
  // Where each step's events lie in `events`, by step number: [first, end).
  struct Range {
    size_t first = 0, end = 0;
  };
  std::vector<Range> steps;
  std::vector<int> breakSteps;  // the step of each of the flight's breaks, in its order
  int landingStep = 0;          // the step where the shot comes to rest (or goes)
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
// The shot of `color` fired from `start` along the unit vector `direction`, flown on the same clock
// as what it sets off: a bubble it breaks on the way may change the board before the shot gets
// further (result.flight is the flight as it went). Gives up (lost) after maxSteps. `worked`, the
// same shot's flyShot on the same board, saves flying again when nothing a break sets off can come
// before its landing.
ShotResult resolveShot(const Board& board, BUBBLE_COLOR color, engine::Vec2 start, engine::Vec2 direction,
                       const ShotPlayState& play, RandomSource& random, int maxSteps = 5000,
                       const Flight* worked = nullptr);
