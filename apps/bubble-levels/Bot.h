// The level bot: picks each shot from a sweep of aim angles for the ready bubble, for the
// waiting one (by swapping) and for the props the level hands out free, judged by what the
// shot predictor says it will do, with a one-shot look-ahead for the bubble that follows.
// With aim noise it prefers angles whose neighbours do as well, as a careful player would, but
// judges its own hand steadier than it is (a quarter of its real error), so that the error changes
// a shot now and then and noisy games vary from seed to seed as a person's do.
// The weak policy is a hastier player: no look-ahead at the next bubble and no swap.
#pragma once
#include <cstdint>

#include "apps/bubble-levels/ShotPredictor.h"

class GameScene;

struct BotChoice {
  double angle = 90;  // degrees, 90 = straight up
  bool swap = false;  // press the swap button first
  int propTag = -1;   // press this prop button first (3 = bomb, 4 = colour bubble), -1 = none
  BUBBLE_COLOR color = COLOR_NONE;  // the colour that will be fired
  ShotOutcome expected;
  double value = 0;
};

enum class BotPolicy { Default, Weak };

class Bot {
 public:
  explicit Bot(double noiseDegrees, BotPolicy policy = BotPolicy::Default) : noise_(noiseDegrees), policy_(policy) {}
  BotChoice choose(const GameScene& game) const;

  static constexpr double kLowestAngle = 18;  // flatter aims are refused by the shooter
  static constexpr double kHighestAngle = 162;
  static constexpr double kAngleStep = 0.5;

 private:
  double noise_;
  BotPolicy policy_;
};

// A small deterministic source for the aim noise: the same seed gives the same game everywhere.
class AimNoise {
 public:
  explicit AimNoise(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ULL + 0x1234567ULL) {}
  double gaussian();  // mean 0, deviation 1

 private:
  double uniform();
  uint64_t state_;
};
