// The random sources of the game, deterministic when seeded.
// random48 is the classic 48-bit linear congruential generator (the lrand48 family: same
// constants, same seeding, same 31-bit results), so a seeded run replays exactly on every
// platform. random32 is a separate 32-bit source for draws that must not disturb it.
#pragma once
#include <cstdint>

namespace engine {

// Like srand48: the high 32 bits of the state are the seed, the low 16 bits 0x330E.
void seedRandom48(int64_t seed);
// Like lrand48: a non-negative number below 2^31.
int32_t random48();

// Until it is seeded, the 32-bit source seeds itself from the wall clock at its first draw, so
// that two launches do not draw the same numbers.
void seedRandom32(uint32_t seed);
// A number from 0 to 2^31 - 1.
int32_t random32();
// A number from 0 to 2^32 - 1, from the same source.
uint32_t randomUint32();

// Seeds the 48-bit source as a screen does when it is created: with a fixed seed when one has
// been set (the headless driver's --seed), else with the wall clock.
void seedRandom48FromClock();
// The sources' whole states, so that a replay can tell where two runs began to draw differently.
uint64_t random48State();
uint64_t random32State();
void setFixedRandomSeed(bool enabled, int64_t seed);

}  // namespace engine
