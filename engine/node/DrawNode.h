// A node that draws shapes recorded in its own coordinates. Each draw call appends one shape; the
// shapes are replayed in order every frame until clear(). Round shapes are kept as polygons, so
// every shape is a polygon with a fill and an optional border, and the same list serves drawing,
// clipping stencils and hit tests.
#pragma once
#include <vector>

#include "engine/node/Node.h"

namespace engine {

class DrawNode : public Node {
 public:
  enum class ShapeKind { Dot, Rect, Polygon, Circle, Segment };
  struct Shape {
    ShapeKind kind = ShapeKind::Polygon;
    std::vector<Vec2> points;  // the outline, node coordinates
    Color4F fill;
    float borderWidth = 0;  // drawn centred on the outline; 0 = no border
    Color4F border;
  };

  static DrawNode* create();

  void drawDot(Vec2 center, float radius, Color4F color);
  // The axis-aligned rectangle with opposite corners `origin` and `destination`.
  void drawSolidRect(Vec2 origin, Vec2 destination, Color4F color);
  // Fewer than three points draw nothing.
  void drawPolygon(const Vec2* points, int count, Color4F fill, float borderWidth, Color4F border);
  void drawPolygon(const std::vector<Vec2>& points, Color4F fill, float borderWidth, Color4F border) {
    drawPolygon(points.data(), static_cast<int>(points.size()), fill, borderWidth, border);
  }
  // `angle` (radians) turns the first vertex; `segments` is clamped to 3..360.
  void drawSolidCircle(Vec2 center, float radius, float angle, unsigned segments, Color4F color);
  // A line of half-width `radius` with round ends.
  void drawSegment(Vec2 from, Vec2 to, float radius, Color4F color);
  void clear() { shapes_.clear(); }

  const std::vector<Shape>& getShapes() const { return shapes_; }

  // Whether a point (node coordinates) lies on a shape whose ink is more opaque than
  // `alphaThreshold`; a threshold of 1 or more counts every shape, whatever its alpha.
  bool containsPoint(Vec2 nodePoint, float alphaThreshold = 1) const;

  void draw(Renderer& renderer, const AffineTransform& transform, float opacity) override;

 private:
  std::vector<Shape> shapes_;
};

}  // namespace engine
