/*
 * Computes the Up ladder's stage draw, limit and title rung from the arguments alone, widening to
 * 64 bits where int arithmetic could overflow.
 */
#include "Classes/services/UpLadder.h"

#include <algorithm>

namespace upladder {

bool isStageChosen(int position) { return position >= 1 && position <= kLastStage; }

int drawStage(uint32_t random, int maxLevel) {
  uint32_t frontier = static_cast<uint32_t>(std::max(maxLevel, 1));
  return static_cast<int>(std::min<uint64_t>(uint64_t{random % frontier} + kFirstStage, kLastStage));
}

bool isBeyondLimit(int upLevel, int maxLevel) {
  // With frontier 11 the limit is 20: rung 20 may start, rung 21 may not.
  return int64_t{upLevel} > 2 * (int64_t{maxLevel} - 1);
}

bool titleRungBefore(int status, int upLevel, int upDiff, int* rung) {
  switch (status) {
    case 0:
      *rung = upLevel;
      return true;
    case 1:
      *rung = upLevel < 2 ? upLevel : upLevel - 1;
      return true;
    // With upDiff -3, rung 5 shows 8 first.
    case 2:
      *rung = static_cast<int>(std::clamp<int64_t>(int64_t{upLevel} - upDiff, INT32_MIN, INT32_MAX));
      return true;
    default:
      return false;
  }
}

}  // namespace upladder
