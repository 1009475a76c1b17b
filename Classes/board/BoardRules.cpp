/*
 * Turns cells into positions and neighbours, and tile numbers into bubble descriptions, without
 * keeping any state. Odd rows sit half a cell to the right, and both the centres and the diagonal
 * neighbours depend on that same parity rule, so they must change together.
 */
#include "Classes/board/BoardRules.h"


float getRowHeight(int rows) {
  return static_cast<float>((2.0 * (rows - 1)) * BUBBLE_RADIUS * ROW_SPACING_FACTOR + BUBBLE_RADIUS + BUBBLE_RADIUS);
}

// Row 1, column 0 has x = 14.5 + 14.5 = 29 and lies about 39.6 below the board's upper edge.
engine::Vec2 cellCentre(int row, int column, float boardHeight) {
  double x = (2.0 * column * BUBBLE_RADIUS + BUBBLE_RADIUS) + (row % 2) * BUBBLE_RADIUS;
  double y = boardHeight - (2.0 * row * BUBBLE_RADIUS * ROW_SPACING_FACTOR + BUBBLE_RADIUS);
  return {static_cast<float>(x), static_cast<float>(y)};
}

std::vector<RowCol> neighbourCells(int row, int column) {
  std::vector<RowCol> cells;
  if (!isInsideBoard(row, column)) return cells;
  // The row's shift decides which side the second upper and lower neighbours are on: cell (2, 3)
  // touches columns 3 and 2 of row 1, while (1, 3) touches columns 3 and 4 of row 0.
  int diagonal = row % 2 == 0 ? column - 1 : column + 1;
  const RowCol candidates[6] = {{row, column - 1}, {row, column + 1}, {row - 1, column},
                                {row + 1, column}, {row - 1, diagonal}, {row + 1, diagonal}};
  for (const RowCol& c : candidates)
    if (isInsideBoard(c.row, c.column)) cells.push_back(c);
  return cells;
}

GidBubble bubbleForGid(unsigned gid) {
  GidBubble b;
  if (gid == 0) return b;
  b.empty = false;
  auto set = [&b](int color, BUBBLE_TYPE type) {
    b.color = static_cast<BUBBLE_COLOR>(color);
    b.type = type;
  };
  // Capped while still unsigned, so a huge number cannot turn negative in the conversion and fall
  // into the first range.
  int g = static_cast<int>(gid > 1000000 ? 1000000 : gid);
  if (g <= 7) {
    set(g - 1, TYPE_NORMAL);
  } else if (g <= 14) {
    set(g - 8, TYPE_STAR);
  } else if (g <= 21) {
    // Indexed from 15; the last three entries repeat the first three as stars, so 20 gives a
    // COLOR_PIERCEABLE star.
    static const BUBBLE_COLOR colors[] = {COLOR_7, COLOR_PIERCEABLE, COLOR_ABSORB, COLOR_ROW_BOMB,
                                          COLOR_7, COLOR_PIERCEABLE, COLOR_ABSORB};
    set(colors[g - 15], g >= 19 ? TYPE_STAR : TYPE_NORMAL);
  } else if (g <= 28) {
    set(g - 22, TYPE_POISON);
  } else if (g <= 35) {
    set(g - 29, TYPE_ENERGY);
  } else if (g <= 49) {
    // Indexed from 36, so the entries must keep their positions. Numbers 39, 40 and 41 share a
    // colour and differ in their countdown: 4, 15 and 36.
    static const BUBBLE_COLOR colors[] = {COLOR_ANCHOR,    COLOR_COLOR_BOMB, COLOR_DIE,     COLOR_COUNTDOWN,
                                          COLOR_COUNTDOWN, COLOR_COUNTDOWN,  COLOR_SWALLOW, COLOR_MYSTERY,
                                          COLOR_BOMB,      COLOR_PAINT,      COLOR_SPAWNER, COLOR_FRAGILE,
                                          COLOR_NONE,      COLOR_CONVERTER};
    set(colors[g - 36], g == 48 ? TYPE_CHANGING : TYPE_NORMAL);
    b.countdown = g == 39 ? 4 : g == 40 ? 15 : g == 41 ? 36 : 0;
    b.anchor = g == 36;
    b.spawner = g == 46;
    b.randomShooterColor = g == 48;
  } else if (g <= 56) {
    set(g - 50, TYPE_BOX_CLOSED);
  } else if (g <= 63) {
    set(g - 57, TYPE_SHIELDED);
  } else if (g == 64) {
    set(COLOR_INFECT, TYPE_NORMAL);
  } else {
    set(g - 1, TYPE_NORMAL);  // no level uses these
  }
  // Derived from the type, which covers both star ranges, 8 to 14 and 19 to 21.
  b.star = b.type == TYPE_STAR;
  return b;
}
