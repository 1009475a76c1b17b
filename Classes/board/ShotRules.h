// The decisions of a shot's rules, written once: what a landing sets off, how the neighbours of a
// bubble that leaves react, and how the board advances at the end of a shot. They act on a
// ShotBoard, which carries each decision out: the resolver, on a board value along its timeline of
// events (the game screen then shows those events).
#pragma once
#include <vector>

#include "Classes/board/BoardGrid.h"

class ShotBoard : public BoardGrid {
 public:
  // Takes the cells off in order as popped bubbles (shields hold and drop instead); the cells
  // may be empty or repeated.
  virtual void removeList(const std::vector<RowCol>& cells) = 0;
  // Takes one bubble off without counting it as popped.
  virtual void removeOne(RowCol cell) = 0;
  // Takes the landed shot off the same way, wherever it is by then.
  virtual void removeShot() = 0;
  // A countdown run out or a die touched: the bubble goes and every shot left is lost.
  virtual void detonate(RowCol cell) = 0;
  virtual void setColor(RowCol cell, BUBBLE_COLOR color) = 0;
  virtual void setType(RowCol cell, BUBBLE_TYPE type) = 0;
  // The landed shot's own colour, on the board or already taken off it.
  virtual void setShotColor(BUBBLE_COLOR color) = 0;
  // A colour drawn from the shooter's list.
  virtual BUBBLE_COLOR drawListColor() = 0;
  // The occupied cells, oldest first.
  virtual std::vector<RowCol> cellsOldestFirst() const = 0;
  virtual int countdown(RowCol cell) const = 0;
  virtual void setCountdown(RowCol cell, int countdown) = 0;
  virtual int spawnColor(RowCol cell) const = 0;
  virtual void setSpawnColor(RowCol cell, int color) = 0;
  // A spawner at `from` grows a bubble of `color` into the free cell `to`.
  virtual void spawn(RowCol from, RowCol to, BUBBLE_COLOR color) = 0;
};

// What the shot of shotColor resting at shotCell sets off: a bomb's blast; else each neighbour in
// order (row bombs clear their row, colour bombs the shot's colour, bombs blast, paint recolours
// its plain neighbours and goes with the shot, mystery draws a colour, infect turns the shot),
// and a match of the shot's group when no neighbour went off.
void landShot(ShotBoard& board, RowCol shotCell, BUBBLE_COLOR shotColor);

// The neighbours' reactions when a bubble of removedColor that stood at cell has left (its fade
// or fall has ended): absorbing ones take its colour, mystery ones draw a colour, fragile ones
// break. Row bombs and fragile bubbles leave without reactions.
void reactToRemoval(ShotBoard& board, RowCol cell, BUBBLE_COLOR removedColor);

// The end of a shot, over the bubbles newest first (those grown meanwhile are not visited):
// countdowns tick and go off at 0, spawners grow into their first free neighbour, changing
// bubbles draw a colour, converters turn their first basic neighbour pierceable, boxes toggle.
void advanceBoard(ShotBoard& board);
