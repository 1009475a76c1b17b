#include "Classes/board/ShotRandom.h"

#include <cstddef>
#include <cstdint>

BUBBLE_COLOR drawListColor(const std::vector<int>& shooterEntries, RandomSource& random) {
  int count = static_cast<int>(shooterEntries.size());
  if (count == 0) return COLOR_0;
  int32_t v = random.next();
  // In float, as the colour has always been chosen: the same index for every draw.
  int i = static_cast<int>(static_cast<float>(count) * (static_cast<float>(v) * 4.656612873077393e-10f));
  if (i == count) i = count - 1;
  if (i < 0) i = 0;
  return static_cast<BUBBLE_COLOR>(shooterEntries[static_cast<std::size_t>(i)]);
}
