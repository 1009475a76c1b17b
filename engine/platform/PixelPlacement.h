// Where shapes land on a target of pixels, for the back ends that place every corner themselves
// (the SDL and OpenGL ES renderers; the canvas one, which hands matrices to the page, takes the
// quads, the text placement and the colours): design coordinates to pixels, the corners of a quad
// and the sheet pixels a picture's corners show, the box that points cover and whether it meets
// the visible area, and where a text's lines stand in their box.
// `Point` is the back end's own pixel point: anything with float x and y that braces make.
#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#include "engine/base/Types.h"
#include "engine/platform/Renderer.h"

namespace engine {

// A quad's corners, round from the lower-left one in its own coordinates (y up).
using Quad = std::array<Vec2, 4>;

inline Quad quadBetween(Vec2 low, Vec2 high) {
  return {{{low.x, low.y}, {high.x, low.y}, {high.x, high.y}, {low.x, high.y}}};
}
inline Quad quadOf(Size size) { return quadBetween({0, 0}, {size.width, size.height}); }
inline Quad quadOf(const Rect& rect) {
  return quadBetween({rect.minX(), rect.minY()}, {rect.maxX(), rect.maxY()});
}

// Design coordinates to target pixels, rows running down: the design area's lower-left corner lies
// at (originX, originY) and a design unit spans `scale` pixels.
struct PixelMapping {
  float scale = 1, originX = 0, originY = 0;

  template <class Point>
  Point toPixels(const AffineTransform& t, Vec2 p) const {
    Vec2 q = t.apply(p);
    return {originX + q.x * scale, originY - q.y * scale};
  }
  template <class Point>
  std::array<Point, 4> toPixels(const AffineTransform& t, const Quad& quad) const {
    return {toPixels<Point>(t, quad[0]), toPixels<Point>(t, quad[1]), toPixels<Point>(t, quad[2]),
            toPixels<Point>(t, quad[3])};
  }
  // Every point of a polygon through `t`, into `out` (which keeps its capacity for the next).
  template <class Point>
  void toPixels(const AffineTransform& t, const Vec2* points, int count, std::vector<Point>* out) const {
    out->resize(static_cast<size_t>(count));
    for (size_t i = 0; i < out->size(); ++i) (*out)[i] = toPixels<Point>(t, points[i]);
  }
};

// The texture coordinates of the corners of a picture's quad (0,0)-(quad) that shows the part
// `frame` (pixels) of a texture of `texture` pixels. The frame's rectangle has its origin at the
// picture's top-left while the quad's y runs up; a rotated frame is stored turned a quarter
// clockwise, so the quad's x runs down the sheet.
template <class Point>
std::array<Point, 4> frameCoordinates(const Rect& frame, bool rotated, Size quad, Size texture) {
  const Quad corners = quadOf(quad);
  std::array<Point, 4> uv;
  for (size_t k = 0; k < 4; ++k) {
    float fx = corners[k].x / quad.width, fy = corners[k].y / quad.height;
    float u = rotated ? frame.minX() + fy * frame.size.height : frame.minX() + fx * frame.size.width;
    float v = rotated ? frame.minY() + fx * frame.size.width : frame.minY() + (1 - fy) * frame.size.height;
    uv[k] = {u / texture.width, v / texture.height};
  }
  return uv;
}

// The smallest upright box round some points (at least one).
struct PixelBox {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;

  template <class Point>
  static PixelBox around(const Point* points, size_t count) {
    PixelBox b{points[0].x, points[0].y, points[0].x, points[0].y};
    for (size_t i = 1; i < count; ++i) {
      b.x0 = std::min(b.x0, points[i].x), b.x1 = std::max(b.x1, points[i].x);
      b.y0 = std::min(b.y0, points[i].y), b.y1 = std::max(b.y1, points[i].y);
    }
    return b;
  }
  // Whether it overlaps the area of whole pixels (x, y, width, height) by more than an edge.
  bool meets(int x, int y, int width, int height) const {
    return x1 > static_cast<float>(x) && x0 < static_cast<float>(x + width) && y1 > static_cast<float>(y) &&
           y0 < static_cast<float>(y + height);
  }
};

// Whether the points are two triangles that cover their box and nothing else (an upright
// rectangle, such as a scroll view's stencil); `box` then takes the box.
template <class Point>
bool coverTheirBox(const Point* triangles, size_t count, PixelBox* box) {
  if (count != 6) return false;
  PixelBox b = PixelBox::around(triangles, count);
  for (size_t i = 0; i < 6; ++i) {
    const Point& p = triangles[i];
    if ((p.x != b.x0 && p.x != b.x1) || (p.y != b.y0 && p.y != b.y1)) return false;
  }
  // Two triangles on the four corners cover the rectangle when they share one diagonal.
  int shared = 0;
  for (size_t i = 0; i < 3; ++i) {
    for (size_t j = 3; j < 6; ++j)
      shared += triangles[i].x == triangles[j].x && triangles[i].y == triangles[j].y;
  }
  if (shared != 2) return false;
  *box = b;
  return true;
}

// Where a text's lines stand in its box (design units, y up): the top of the first line of a block
// `blockHeight` tall, and the left end of a line.
inline float firstLineTop(TextVAlign valign, float boxHeight, float blockHeight) {
  return valign == TextVAlign::Top      ? boxHeight
         : valign == TextVAlign::Center ? (boxHeight + blockHeight) / 2
                                        : blockHeight;
}
inline float lineLeft(TextAlign align, float boxWidth, float lineWidth) {
  return align == TextAlign::Left     ? 0
         : align == TextAlign::Center ? (boxWidth - lineWidth) / 2
                                      : boxWidth - lineWidth;
}

// The whole pixel size that a text of `fontSize` design units is shaped at through `t` on a target
// of `scale` pixels per unit. Larger sizes come in coarser steps, so that a label that scales in an
// animation does not shape its glyphs anew in every frame.
inline int textPixelSize(float fontSize, float scale, const AffineTransform& t) {
  float shown = scale * std::sqrt(std::fabs(t.a * t.d - t.b * t.c));
  int size = static_cast<int>(std::lround(fontSize * shown));
  if (size > 64) return std::min(size & ~3, 512);
  if (size > 32) return size & ~1;
  return size;
}

// A colour's bytes, each channel clamped to [0, 1] and rounded.
inline Color4B colorBytes(Color4F c) {
  auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

}  // namespace engine
