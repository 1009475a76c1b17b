/*
 * Keeps two independent generators in file-level state: a 48-bit linear congruential one and a
 * splitmix64 one. A fixed seed reaches the splitmix64 state at once, but the 48-bit state only at
 * the next seedRandom48FromClock call.
 */
#include "engine/base/Random.h"

#include "engine/platform/Platform.h"

namespace engine {
namespace {
uint64_t state48 = 0x1234ABCD330EULL;
uint64_t state32 = 0x9E3779B97F4A7C15ULL;
bool seeded32 = false;
bool fixedSeed = false;
int64_t fixedSeedValue = 0;
}  // namespace

void seedRandom48(int64_t seed) {
  // Only the low 32 bits of the seed count: seed 1 gives the state 0x1330E.
  state48 = ((static_cast<uint64_t>(seed) & 0xFFFFFFFFULL) << 16) | 0x330EULL;
}

int32_t random48() {
  state48 = (0x5DEECE66DULL * state48 + 0xBULL) & ((1ULL << 48) - 1);
  // Shifting 48 bits by 17 keeps the top 31, so the result is never negative.
  return static_cast<int32_t>(state48 >> 17);
}

void seedRandom32(uint32_t seed) {
  state32 = seed * 0x9E3779B97F4A7C15ULL + 1;
  seeded32 = true;
}

namespace {
// splitmix64: small, fast and well distributed.
uint64_t next32State() {
  if (!seeded32) seedRandom32(static_cast<uint32_t>(getPlatform().wallClockSeconds()));
  uint64_t z = (state32 += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}
}  // namespace

int32_t random32() { return static_cast<int32_t>(next32State() >> 33); }

uint32_t randomUint32() { return static_cast<uint32_t>(next32State() >> 32); }

uint64_t random48State() { return state48; }
uint64_t random32State() { return state32; }

void seedRandom48FromClock() {
  seedRandom48(fixedSeed ? fixedSeedValue : getPlatform().wallClockSeconds());
}

void setFixedRandomSeed(bool enabled, int64_t seed) {
  fixedSeed = enabled;
  fixedSeedValue = seed;
  if (enabled) seedRandom32(static_cast<uint32_t>(seed));
}

}  // namespace engine
