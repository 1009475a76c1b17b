#include "Classes/board/ScoreRules.h"

#include <climits>
#include <cmath>

namespace {

// 10n * ln n in double precision. No bubbles earn nothing, which also keeps ln away from 0.
double bubbleBonusBase(int n) { return n <= 0 ? 0.0 : 10.0 * n * std::log(static_cast<double>(n)); }

// Truncation toward zero, saturating where a counter far beyond any board would overflow int.
int truncateToInt(double value) { return value >= INT_MAX ? INT_MAX : static_cast<int>(value); }

}  // namespace

#ifdef BUBBLE_ALTERED_RULE
// A deliberately wrong pop bonus, compiled only into the driver that proves the golden replays
// notice a changed rule.
int getPopBonus(int n) { return truncateToInt(2 * bubbleBonusBase(n)) + (n >= 3 ? 1 : 0); }
#else
int getPopBonus(int n) { return truncateToInt(2 * bubbleBonusBase(n)); }
#endif

int getDropBonus(int n) { return truncateToInt(bubbleBonusBase(n) * 4); }
