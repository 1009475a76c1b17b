// Bubble centres bucketed into horizontal bands, for asking many times whether a point touches any
// of them (the aiming guide asks once per step of its path). A point is tested only against the
// bubbles of its own band and the two beside it; a band is taller than the collision reach, so the
// answer is exactly that of testing every bubble. Building takes linear time and copies the centres.
#pragma once
#include <cstddef>
#include <vector>

#include "engine/base/Types.h"

class CentreBands {
 public:
  explicit CentreBands(const std::vector<engine::Vec2>& centres);

  // Whether a bubble at p touches any of the centres (isCollisionWithBubble, kCollisionRadius each).
  bool touchesAny(engine::Vec2 p) const;

 private:
  std::size_t bandOf(float y) const;
  bool touchesAnyIn(std::size_t begin, std::size_t end, engine::Vec2 p) const;

  bool oneBand_ = false;  // centres that cannot be banded (not finite, absurdly spread) are all tested
  double bottom_ = 0;
  std::vector<std::size_t> bandStart_;  // band b holds sorted_[bandStart_[b] .. bandStart_[b + 1])
  std::vector<engine::Vec2> sorted_;
};
