// A renderer that writes down what it is asked to draw, one line per call, and keeps the quads.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "engine/platform/Renderer.h"

// Stands in for a drawing backend: each call appends a text line in the order it arrives, so a
// test can compare a whole visit with an expected sequence. Textures and solid rectangles also
// leave a quad with the transform and colour that the line leaves out or shows in part. Nothing
// here empties the two lists, so a new recorder gives a clean record.
class RecordingRenderer : public engine::Renderer {
 public:
  struct Quad {
    std::string texture;
    engine::AffineTransform transform;
    engine::Size size;
    engine::Color4B color;
  };

  void drawTexture(const std::string& file, const engine::Rect&, bool,
                   const engine::AffineTransform& transform, engine::Size quadSize,
                   engine::Color4B color) override {
    calls.push_back("texture " + file);
    quads.push_back({file, transform, quadSize, color});
  }
  void drawSolidRect(const engine::Rect& rect, const engine::AffineTransform& transform,
                     engine::Color4B color) override {
    char line[96];
    // %g drops trailing zeros, so a 40 by 25 rectangle at the origin reads "rect 0,0 40x25 alpha
    // 100"; the position printed is the untransformed one.
    std::snprintf(line, sizeof line, "rect %g,%g %gx%g alpha %d", rect.origin.x, rect.origin.y,
                  rect.size.width, rect.size.height, color.a);
    calls.push_back(line);
    quads.push_back({"", transform, rect.size, color});
  }
  void drawPolygon(const engine::Vec2*, int count, const engine::AffineTransform&, engine::Color4F, float,
                   engine::Color4F) override {
    calls.push_back("polygon " + std::to_string(count));
  }
  void beginStencil() override { calls.push_back("beginStencil"); }
  void beginClip(bool inverted) override { calls.push_back(inverted ? "beginClip inverted" : "beginClip"); }
  void endClip() override { calls.push_back("endClip"); }

  std::vector<std::string> calls;
  std::vector<Quad> quads;
};
