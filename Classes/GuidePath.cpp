#include "Classes/GuidePath.h"

#include "Classes/BoardSnapping.h"

using engine::Vec2;

namespace {

// The hot loop of the guide: every board bubble, once per step of the path.
bool touchesAnyBubble(const std::vector<Vec2>& centres, Vec2 p) {
  for (const Vec2& c : centres) {
    if (isCollisionWithBubble(p, kCollisionRadius, c, kCollisionRadius)) return true;
  }
  return false;
}

// The first steps lie under the ready bubble itself: they show no dot, and a hit there shows no
// guide at all.
constexpr int kFirstDottedStep = 3;

}  // namespace

std::vector<Vec2> longGuidePath(const BoardGrid& grid, const std::vector<Vec2>& bubbleCentresNewestFirst, Vec2 start,
                                Vec2 direction, float boardHeight, float windowWidth) {
  std::vector<Vec2> dots;
  dots.reserve(256);
  Vec2 p = start;
  Vec2 d = direction;
  for (int step = 0; step < kMaxGuideSteps; ++step) {
    if (isCollisionWithBorder(p.x, windowWidth)) d.x = -d.x;
    p = p + d * kShotStep;
    bool hit = isAboveTopLine(p.y, boardHeight) || touchesAnyBubble(bubbleCentresNewestFirst, p);
    if (step < kFirstDottedStep) {
      if (hit) break;
      continue;
    }
    if (hit) {
      RowCol cell = getAdjustBubbleRowCol(grid, p, d, boardHeight, windowWidth);
      dots.push_back(cellCentre(cell.row, cell.column, boardHeight));
      break;
    }
    if (step % 2 == 1) dots.push_back(p);
  }
  return dots;
}
