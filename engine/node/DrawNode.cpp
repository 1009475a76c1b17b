/*
 * Turns dots, rectangles, circles and thick lines into outline polygons and appends them to
 * shapes_, which draw() sends to the renderer and containsPoint() tests. An outline is computed
 * once, when its shape is recorded. Because each kind ends as the same record, the hit test asks
 * just two things: is the point inside the outline, or near enough to it for the border.
 */
#include "engine/node/DrawNode.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Renderer.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr unsigned kDotSegments = 32;
constexpr unsigned kCapSegments = 8;  // per round end of a segment

std::vector<Vec2> circlePoints(Vec2 center, float radius, float angle, unsigned segments) {
  std::vector<Vec2> points;
  points.reserve(segments);
  for (unsigned i = 0; i < segments; ++i) {
    float a = angle + 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
    points.push_back({center.x + radius * std::cos(a), center.y + radius * std::sin(a)});
  }
  return points;
}

// Even-odd rule, so outlines that cross themselves behave as they are filled.
bool insidePolygon(const std::vector<Vec2>& poly, Vec2 p) {
  bool inside = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Vec2 &a = poly[i], &b = poly[j];
    // The first test ensures that the edge spans p.y, so the division never meets a zero height.
    // For a square from (0,0) to (10,10) and p (5,5), only the right edge crosses beyond p, and
    // one toggle means inside.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

float distanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
  Vec2 ab = b - a;
  float lengthSquared = ab.x * ab.x + ab.y * ab.y;
  // A zero-length segment takes t = 0 and measures to `a`. For (0,0) to (10,0) and p (13,4), t is
  // 1.3, clamped to 1, so the distance runs to (10,0) and is 5.
  float t = lengthSquared > 0 ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / lengthSquared : 0;
  t = std::clamp(t, 0.0f, 1.0f);
  return (p - (a + ab * t)).length();
}

// Without the first test a threshold of 1 would reject even opaque ink, as 1 > 1 is false.
bool inkCounts(float alpha, float threshold) { return threshold >= 1 || alpha > threshold; }

Color4F faded(Color4F c, float opacity) { return {c.r, c.g, c.b, c.a * opacity}; }

}  // namespace

DrawNode* DrawNode::create() { return makeAutoreleased<DrawNode>(); }

void DrawNode::drawDot(Vec2 center, float radius, Color4F color) {
  shapes_.push_back({ShapeKind::Dot, circlePoints(center, radius, 0, kDotSegments), color, 0, {}});
}

void DrawNode::drawSolidRect(Vec2 origin, Vec2 destination, Color4F color) {
  std::vector<Vec2> points{origin, {destination.x, origin.y}, destination, {origin.x, destination.y}};
  shapes_.push_back({ShapeKind::Rect, std::move(points), color, 0, {}});
}

void DrawNode::drawPolygon(const Vec2* points, int count, Color4F fill, float borderWidth, Color4F border) {
  if (!points || count < 3) return;
  shapes_.push_back({ShapeKind::Polygon, std::vector<Vec2>(points, points + count), fill,
                     std::max(borderWidth, 0.0f), border});
}

void DrawNode::drawSolidCircle(Vec2 center, float radius, float angle, unsigned segments, Color4F color) {
  segments = std::clamp(segments, 3u, 360u);
  shapes_.push_back({ShapeKind::Circle, circlePoints(center, radius, angle, segments), color, 0, {}});
}

void DrawNode::drawSegment(Vec2 from, Vec2 to, float radius, Color4F color) {
  Vec2 d = (to - from).normalized();
  // A segment without length still needs a direction for its caps; together they then form a
  // circle.
  if (d == Vec2()) d = {1, 0};
  float base = std::atan2(d.y, d.x) - kPi / 2;  // the end cap of `to` runs from -normal through d
  std::vector<Vec2> points;
  points.reserve(2 * (kCapSegments + 1));
  for (int end = 0; end < 2; ++end) {
    Vec2 c = end == 0 ? to : from;
    for (unsigned i = 0; i <= kCapSegments; ++i) {
      // From (0,0) to (10,0) with radius 2, the first cap runs through (10,-2), (12,0), (10,2) and
      // the second through (0,2), (-2,0), (0,-2), so the two join into one outline that does not
      // cross itself.
      float a = base + kPi * static_cast<float>(end) + kPi * static_cast<float>(i) / kCapSegments;
      points.push_back({c.x + radius * std::cos(a), c.y + radius * std::sin(a)});
    }
  }
  shapes_.push_back({ShapeKind::Segment, std::move(points), color, 0, {}});
}

bool DrawNode::containsPoint(Vec2 nodePoint, float alphaThreshold) const {
  for (const Shape& s : shapes_) {
    if (inkCounts(s.fill.a, alphaThreshold) && insidePolygon(s.points, nodePoint)) return true;
    if (s.borderWidth > 0 && inkCounts(s.border.a, alphaThreshold)) {
      for (size_t i = 0, j = s.points.size() - 1; i < s.points.size(); j = i++) {
        if (distanceToSegment(nodePoint, s.points[j], s.points[i]) <= s.borderWidth / 2) return true;
      }
    }
  }
  return false;
}

void DrawNode::draw(Renderer& renderer, const AffineTransform& transform, float opacity) {
  // The recorded colours stay as they are; only the copies sent to the renderer are faded.
  for (const Shape& s : shapes_) {
    renderer.drawPolygon(s.points.data(), static_cast<int>(s.points.size()), transform,
                         faded(s.fill, opacity), s.borderWidth, faded(s.border, opacity));
  }
}

}  // namespace engine
