// The shapes that a polygon is drawn as by back ends that only fill shapes: the polygon itself, and
// its border as bands, each edge a quad of the border's width lengthened by half of it at both ends
// so that neighbouring bands close the corners. The corners are in the polygon's own coordinates;
// an edge of no length has no band.
#pragma once
#include "engine/platform/PixelPlacement.h"

namespace engine {

// Calls emit(const Quad& band) once per edge, from the edge closing the polygon on.
template <class Emit>
void forEachBorderBand(const Vec2* points, int count, float borderWidth, Emit emit) {
  float half = borderWidth / 2;
  for (int i = 0, j = count - 1; i < count; j = i++) {
    Vec2 d = (points[i] - points[j]).normalized();
    if (d == Vec2()) continue;
    Vec2 n(-d.y * half, d.x * half);
    Vec2 a = points[j] - d * half, b = points[i] + d * half;
    const Quad band = {a - n, b - n, b + n, a + n};
    emit(band);
  }
}

// Calls fill(const Vec2* shape, int count, Color4F colour) for the polygon when its fill shows and
// then for each band when its border shows; in a stencil every shape counts, whatever its alpha.
template <class Fill>
void forEachPolygonShape(const Vec2* points, int count, Color4F fill, float borderWidth, Color4F border,
                         bool stencil, Fill emit) {
  if (stencil || fill.a > 0) emit(points, count, fill);
  if (borderWidth <= 0 || (!stencil && border.a <= 0)) return;
  forEachBorderBand(points, count, borderWidth, [&](const Quad& band) { emit(band.data(), 4, border); });
}

}  // namespace engine
