// The drawing interface that a back end implements. Nodes describe themselves through these calls
// while the director visits the running scene; the headless back end draws nothing.
// Every transform maps a node's own coordinates into design coordinates (origin lower-left).
#pragma once
#include <string>

#include "engine/base/Types.h"

namespace engine {

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void beginFrame(Size designSize) { (void)designSize; }
  virtual void endFrame() {}

  // The part `textureRect` (pixels; `rotated` = stored turned 90° clockwise in the sheet) of a
  // picture file, drawn over the quad (0,0)-(quadSize) of the node.
  virtual void drawTexture(const std::string& textureFile, const Rect& textureRect, bool rotated,
                           const AffineTransform& transform, Size quadSize, Color4B color) {
    (void)textureFile, (void)textureRect, (void)rotated, (void)transform, (void)quadSize, (void)color;
  }
  // Pictures drawn until it is switched off add their light to what lies beneath (glows, sparks).
  virtual void setBlendAdditive(bool additive) { (void)additive; }
  virtual void drawSolidRect(const Rect& rect, const AffineTransform& transform, Color4B color) {
    (void)rect, (void)transform, (void)color;
  }
  virtual void drawPolygon(const Vec2* points, int count, const AffineTransform& transform, Color4F fill,
                           float borderWidth, Color4F border) {
    (void)points, (void)count, (void)transform, (void)fill, (void)borderWidth, (void)border;
  }
  virtual void drawText(const std::string& text, const std::string& fontName, float fontSize, Size box,
                        TextAlign align, TextVAlign valign, const AffineTransform& transform, Color4B color) {
    (void)text, (void)fontName, (void)fontSize, (void)box, (void)align, (void)valign, (void)transform,
        (void)color;
  }
  // Clipping: everything drawn between beginClip and endClip shows only where the stencil drawn
  // between beginStencil and beginClip has (or, inverted, has not) put pixels.
  virtual void beginStencil() {}
  virtual void beginClip(bool inverted) { (void)inverted; }
  virtual void endClip() {}
};

}  // namespace engine
