// The random draws of a shot's rules, from an explicit source: the game hands the resolver its
// 48-bit generator, the bot a copy of that generator's state, tests a scripted sequence. The
// formulas that turn a draw into a colour or a position live here once.
#pragma once
#include <cstdint>
#include <vector>

#include "Classes/board/BubbleKinds.h"

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // A number from 0 to 2^31 - 1, as lrand48 gives.
  virtual int32_t next() = 0;
};

// The lrand48 generator as a value: the same constants and results as the game's source, whose
// state it can start from (random48State), so that a copy predicts the game's draws.
class Random48 : public RandomSource {
 public:
  explicit Random48(uint64_t state) : state_(state) {}
  int32_t next() override {
    state_ = (0x5DEECE66DULL * state_ + 0xBULL) & ((1ULL << 48) - 1);
    return static_cast<int32_t>(state_ >> 17);
  }
  uint64_t state() const { return state_; }

 private:
  uint64_t state_;
};

// A draw as a fraction in [0, 1).
inline double drawFraction(int32_t draw) { return draw * 4.656612873077393e-10; }

// A colour from the shooter's list: what mystery, changing, spawner and random board bubbles take.
// An empty list gives colour 0 without a draw.
BUBBLE_COLOR drawListColor(const std::vector<int>& shooterEntries, RandomSource& random);

// A random basic colour (a shooter entry 9, the win's flying bubbles).
inline BUBBLE_COLOR drawBasicColor(RandomSource& random) {
  return static_cast<BUBBLE_COLOR>(random.next() % kBasicColorCount);
}
