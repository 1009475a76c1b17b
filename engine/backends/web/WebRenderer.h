// The engine's Renderer on a canvas 2D context in a web page.
//
// A frame's drawing is written into one list of numbers (pictures with their canvas matrices and
// source rectangles, polygons in canvas pixels, text lines with their fonts, blend switches and
// clips) plus one block of the frame's texts, and handed to the page's script once at endFrame,
// which plays it onto the canvas (WebLibrary.js). One crossing per frame keeps the cost of the
// boundary out of the frame time.
//
// Pictures are named to the script by number the first time they are drawn; it decodes them from
// the packed asset files in the background and skips them until they are ready. A colour tint
// other than white draws from a tinted copy of the picture. Stencils count by their shapes (as
// ClippingNode::containsPoint does): a plain clip becomes the canvas clip path, an inverted one
// draws its children on a layer from which the shapes are cut before it is laid down.
#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/backends/web/WebFonts.h"
#include "engine/platform/Letterbox.h"
#include "engine/platform/Renderer.h"

namespace engine {

class WebRenderer : public Renderer {
 public:
  explicit WebRenderer(WebFonts& fonts) : fonts_(fonts) {}

  // Where the design area lies on the canvas, in canvas pixels.
  void setViewport(const Letterbox& box) { viewport_ = box; }
  const Letterbox& viewport() const { return viewport_; }

  void beginFrame(Size designSize) override;
  void endFrame() override;
  void setBlendAdditive(bool additive) override;
  void drawTexture(const std::string& textureFile, const Rect& textureRect, bool rotated,
                   const AffineTransform& transform, Size quadSize, Color4B color) override;
  void drawSolidRect(const Rect& rect, const AffineTransform& transform, Color4B color) override;
  void drawPolygon(const Vec2* points, int count, const AffineTransform& transform, Color4F fill,
                   float borderWidth, Color4F border) override;
  void drawText(const std::string& text, const std::string& fontName, float fontSize, Size box,
                TextAlign align, TextVAlign valign, const AffineTransform& transform, Color4B color) override;
  void beginStencil() override;
  void beginClip(bool inverted) override;
  void endClip() override;

  // Shapes sent and dropped outside the visible area in the last finished frame.
  int lastFrameShapes() const { return lastShapes_; }
  int lastFrameCulled() const { return lastCulled_; }
  unsigned long framesBegun() const { return framesBegun_; }

 private:
  int pictureId(const std::string& file);
  // The design-to-canvas matrix after `t`.
  AffineTransform toCanvas(const AffineTransform& t) const;
  bool isVisible(const AffineTransform& canvas, float width, float height);
  void addPolygon(const Vec2* points, int count, const AffineTransform& transform, Color4B color);

  WebFonts& fonts_;
  Letterbox viewport_;
  float scale_ = 1;
  std::vector<float> ops_;
  std::string texts_;
  std::unordered_map<std::string, int> pictures_;  // by file name; -1 = not found
  int nextPicture_ = 0;
  int stencilDepth_ = 0;  // inside a stencil everything counts by shape, whatever its alpha
  int shapes_ = 0, culled_ = 0, lastShapes_ = 0, lastCulled_ = 0;
  unsigned long framesBegun_ = 0;
};

}  // namespace engine
