// The banded search must answer exactly as testing every bubble does.
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <random>
#include <vector>

#include "Classes/board/BoardSnapping.h"
#include "Classes/board/CentreBands.h"

namespace {

using engine::Vec2;

// Compares the banded search with a plain loop over the centres, first on many random points and
// then on hand-picked edge cases. The loop below is the reference: it applies the collision test
// to one centre after another and stops at the first hit, so it needs no order or grouping of the
// centres.
bool touchesAnyByHand(const std::vector<Vec2>& centres, Vec2 p) {
  for (Vec2 c : centres)
    if (isCollisionWithBubble(p, kCollisionRadius, c, kCollisionRadius)) return true;
  return false;
}

TEST(CentreBands, AgreesWithTestingEveryBubble) {
  // A fixed seed makes a failure repeatable with the same standard library; the printed value
  // names the run in the log.
  const unsigned seed = 20240611;
  std::printf("seed %u\n", seed);
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> x(-40, 360), y(-200, 3900), offset(-30, 30);
  std::vector<Vec2> centres;
  for (int i = 0; i < 1500; ++i) centres.push_back({x(random), y(random)});
  const CentreBands bands(centres);
  for (int i = 0; i < 20000; ++i) {
    // Points near a centre, about the collision reach away vertically, and anywhere at all.
    Vec2 near = centres[static_cast<size_t>(i) % centres.size()];
    // The two purely vertical offsets sit close to the reach of 26, where a band boundary or
    // rounding error would show first. The last point may fall outside the range of the centres.
    Vec2 points[] = {near + Vec2(offset(random), offset(random)),
                     near + Vec2(0, 25.999f),
                     near + Vec2(0, -26),
                     {x(random), y(random) * 1.2f - 400}};
    for (Vec2 p : points) ASSERT_EQ(bands.touchesAny(p), touchesAnyByHand(centres, p)) << p.x << "," << p.y;
  }
}

TEST(CentreBands, EdgeCases) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Touching is strict: from (10, 10), a point at y 35.9 is 25.9 away and touches, while one at y
  // -16 is exactly 26 away and does not.
  struct Case {
    const char* name;
    std::vector<Vec2> centres;
    Vec2 point;
    bool touches;
  } cases[] = {
      {"no bubbles", {}, {0, 0}, false},
      {"one bubble", {{10, 10}}, {10, 35.9f}, true},
      {"just out of reach below the lowest band", {{10, 10}, {10, 100}}, {10, -16}, false},
      {"just in reach above the highest band", {{10, 10}, {10, 100}}, {10, 125.9f}, true},
      {"a point that is not a number", {{10, 10}}, {nan, nan}, false},
      {"a point at infinity", {{10, 10}}, {10, inf}, false},
      {"a centre that is not a number is never touched", {{nan, 5}, {10, 10}}, {10, 30}, true},
      {"absurdly spread centres", {{10, -1e30f}, {10, 10}, {10, 1e30f}}, {10, 20}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CentreBands(c.centres).touchesAny(c.point), c.touches) << c.name;
    // The reference loop is held to the same table, so a mistake shared by both searches cannot
    // pass as agreement.
    EXPECT_EQ(touchesAnyByHand(c.centres, c.point), c.touches) << "by hand: " << c.name;
  }
}

}  // namespace
