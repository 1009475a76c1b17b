#include "Classes/board/GuidePath.h"

#include "Classes/board/BoardSnapping.h"
#include "Classes/board/CentreBands.h"

using engine::Vec2;

namespace {

// The first steps lie under the ready bubble itself: they show no dot, and a hit there shows no
// guide at all.
constexpr int kFirstDottedStep = 3;

}  // namespace

std::vector<Vec2> longGuidePath(const BoardGrid& grid, const std::vector<Vec2>& bubbleCentresNewestFirst,
                                Vec2 start, Vec2 direction, float boardHeight, float windowWidth) {
  const CentreBands bubbles(bubbleCentresNewestFirst);
  std::vector<Vec2> dots;
  dots.reserve(256);
  Vec2 p = start;
  Vec2 d = direction;
  for (int step = 0; step < kMaxGuideSteps; ++step) {
    if (isCollisionWithBorder(p.x, windowWidth)) d.x = -d.x;
    p = p + d * kShotStep;
    bool hit = isAboveTopLine(p.y, boardHeight) || bubbles.touchesAny(p);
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
