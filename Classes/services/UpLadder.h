// The Up mode's ladder as pure rules: which stage a rung plays, how far the ladder may run ahead
// of the normal-mode frontier, and which rung the map shows before it animates a climb or a fall.
// No store, no clock, no random source: the screens pass them in, and tools and tests call the
// same rules.
#pragma once
#include <cstdint>

namespace upladder {

constexpr int kFirstStage = 11;
constexpr int kLastStage = 440;

// A stored stage position that a rung can play (1 to 440); anything else means none is chosen.
bool isStageChosen(int position);

// The stage a rung plays for a 32-bit random number: min(random mod frontier + 11, 440), so one
// of 11 to min(frontier + 10, 440). A frontier below 1 (a damaged store) counts as 1.
int drawStage(uint32_t random, int maxLevel);

// The ladder may not run ahead of twice the normal-mode progress: true when rung `upLevel` may not
// be started with frontier `maxLevel` (upLevel > 2 × (maxLevel − 1), without overflow).
bool isBeyondLimit(int upLevel, int maxLevel);

// The rung the map's title shows first on entrance for an Up status (1 climbed, 2 fell back):
// the rung before the change, which then fades into the current one. Status 0 shows the current
// rung; any other status leaves the title alone (answers false).
bool titleRungBefore(int status, int upLevel, int upDiff, int* rung);

}  // namespace upladder
