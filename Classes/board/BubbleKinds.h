// The two enumerations of a bubble. Their numbers are part of the level format and of the
// stage table's colour lists, so they keep exactly these values.
#pragma once

// A fixed underlying type: colours beyond the table (tile numbers above 64) stay representable.
enum BUBBLE_COLOR : int {
  COLOR_0 = 0,
  COLOR_1 = 1,
  COLOR_2 = 2,
  COLOR_3 = 3,
  COLOR_4 = 4,
  COLOR_5 = 5,
  COLOR_6 = 6,
  COLOR_7 = 7,
  COLOR_PIERCEABLE = 8,
  COLOR_ABSORB = 9,
  COLOR_ROW_BOMB = 10,
  COLOR_BOMB = 11,
  COLOR_COLORFUL = 12,
  COLOR_ANCHOR = 13,
  COLOR_COLOR_BOMB = 14,
  COLOR_DIE = 15,
  COLOR_COUNTDOWN = 16,
  COLOR_SWALLOW = 17,
  COLOR_MYSTERY = 18,
  COLOR_PAINT = 19,
  COLOR_SPAWNER = 20,
  COLOR_FRAGILE = 21,
  COLOR_CONVERTER = 22,
  COLOR_BOX_PICTURE = 23,
  COLOR_INFECT = 24,
  COLOR_NONE = 25,
};

enum BUBBLE_TYPE : int {
  TYPE_NORMAL = 0,
  TYPE_STAR = 1,
  TYPE_POISON = 2,
  TYPE_ENERGY = 3,
  TYPE_CHANGING = 4,
  TYPE_BOX_CLOSED = 5,
  TYPE_BOX_OPEN = 6,
  TYPE_SHIELDED = 7,
};

// The shooter-colour entry that stands for a random basic colour.
constexpr int RANDOM_BASIC_ENTRY = 9;
constexpr int kBasicColorCount = 7;
