/*
 * Sorts bubble centres into horizontal bands once, so that a touch test looks at three
 * neighbouring bands at most instead of the whole board. The constructor fills one flat array
 * ordered by band, with a table of where each band starts, and the query scans the matching slice.
 * Centres that cannot be banded stay in a single list that is scanned in full.
 */
#include "Classes/board/CentreBands.h"

#include <cmath>

#include "Classes/board/BoardSnapping.h"

using engine::Vec2;

namespace {
// Must not fall below the reach, or a touching centre could lie beyond the adjacent bands.
constexpr double kBandHeight = 32;  // above the collision reach of 26
constexpr double kMaxBands = 1 << 16;
}  // namespace

CentreBands::CentreBands(const std::vector<Vec2>& centres) {
  if (centres.empty()) return;
  float low = centres[0].y, high = centres[0].y;
  bool bandable = true;
  for (const Vec2& c : centres) {
    bandable = bandable && std::isfinite(c.x) && std::isfinite(c.y);
    low = c.y < low ? c.y : low;
    high = c.y > high ? c.y : high;
  }
  double span = static_cast<double>(high) - low;
  if (!bandable || span > kBandHeight * kMaxBands) {
    oneBand_ = true;
    sorted_ = centres;
    return;
  }
  bottom_ = low;
  std::size_t bands = static_cast<std::size_t>(span / kBandHeight) + 1;
  bandStart_.assign(bands + 1, 0);
  // Counts are stored one place up so that the running sum yields start positions: bands of 2, 0
  // and 3 centres give 0, 2, 2, 5.
  for (const Vec2& c : centres) ++bandStart_[bandOf(c.y) + 1];
  for (std::size_t b = 1; b <= bands; ++b) bandStart_[b] += bandStart_[b - 1];
  sorted_.resize(centres.size());
  std::vector<std::size_t> next(bandStart_.begin(), bandStart_.end() - 1);
  for (const Vec2& c : centres) sorted_[next[bandOf(c.y)]++] = c;
}

bool CentreBands::touchesAny(Vec2 p) const {
  if (sorted_.empty()) return false;
  if (oneBand_) return touchesAnyIn(0, sorted_.size(), p);
  double offset = (p.y - bottom_) / kBandHeight;
  double bands = static_cast<double>(bandStart_.size() - 1);
  // Written as a negated range so that a NaN, which fails both comparisons, is turned away before
  // the conversion to an integer.
  if (!(offset >= -1 && offset < bands + 1)) return false;  // out of reach of every band, or not a number
  // Floor rather than a plain cast, which would round -0.5 up to band 0; here it becomes -1, and
  // only band 0 is scanned.
  long band = static_cast<long>(std::floor(offset));
  long lastBand = static_cast<long>(bands) - 1;
  std::size_t first = static_cast<std::size_t>(band > 0 ? band - 1 : 0);
  std::size_t last = static_cast<std::size_t>(band < lastBand ? band + 1 : lastBand);
  return touchesAnyIn(bandStart_[first], bandStart_[last + 1], p);
}

std::size_t CentreBands::bandOf(float y) const {
  return static_cast<std::size_t>((y - bottom_) / kBandHeight);
}

bool CentreBands::touchesAnyIn(std::size_t begin, std::size_t end, Vec2 p) const {
  for (std::size_t i = begin; i < end; ++i) {
    if (isCollisionWithBubble(p, kCollisionRadius, sorted_[i], kCollisionRadius)) return true;
  }
  return false;
}
