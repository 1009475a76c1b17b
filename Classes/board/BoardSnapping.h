// The flight's geometry as pure functions: the collision tests and the snapping of a bubble that
// has come to rest into a free cell. Coordinates are the board layer's (origin at its lower-left
// corner, row 0 at the top); boardHeight is that layer's height.
#pragma once
#include "Classes/board/BoardGrid.h"
#include "engine/base/Types.h"

constexpr float kShotStep = 11;         // pixels a shot moves per flight step, along its unit velocity
constexpr float kCollisionRadius = 13;  // radius of both bubbles in the collision test
constexpr double kWallMargin = 14.5;    // the shot bounces once its centre is this close to a side wall

// Whether two circles overlap: (ra + rb)^2 > dy^2 + dx^2, the differences taken in float (as the
// positions are stored) and the squares in double. Inline: the aiming guide runs it in a tight loop.
inline bool isCollisionWithBubble(engine::Vec2 a, float ra, engine::Vec2 b, float rb) {
  double reach = ra + rb;
  double dy = a.y - b.y;
  double dx = a.x - b.x;
  return reach * reach > dy * dy + dx * dx;
}

// Whether a shot centred at x must bounce: left of 14.5 or right of windowWidth - 14.5.
inline bool isCollisionWithBorder(float x, float windowWidth) {
  return x < kWallMargin || static_cast<double>(x) > windowWidth - kWallMargin;
}

// Whether a shot centred at height y has passed the top line, 14.5 below the board's upper edge.
inline bool isAboveTopLine(float y, float boardHeight) {
  return static_cast<double>(y) > boardHeight - BUBBLE_RADIUS;
}

// The free cell where a bubble at position, moving along the unit vector direction, comes to rest:
// the cell nearest to the position if it is free, else the first free one found walking back along
// the path one step of direction at a time (mirrored beyond 29 pixels outside either wall).
// A walk that leaves the grid below row 149 (a shot touching row 149 from below) takes the free
// cell of row 149 nearest to where it left. A walk that can find nothing (a zero direction, or no
// free cell behind the shot, as on a board full down to row 149) gives up as soon as it leaves the
// grid's rows for good, or after kMaxSnapSteps, and returns its last candidate clamped into the
// grid: that cell may be occupied.
constexpr int kMaxSnapSteps = 100000;
RowCol getAdjustBubbleRowCol(const BoardGrid& grid, engine::Vec2 position, engine::Vec2 direction,
                             float boardHeight, float windowWidth);
