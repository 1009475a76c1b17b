/*
 * Records a frame as one flat list of numbers plus one string of texts, and hands both to the
 * page's script in a single call at endFrame. Draw calls map design coordinates to canvas pixels
 * through toCanvas and append entries that open with their Op; pictures and text lines outside the
 * viewport are dropped. The viewport must be set before beginFrame, which takes the scale from it.
 * While stencilDepth_ is above zero, shapes are recorded for their outline, so neither their place
 * nor their alpha drops them.
 */
#include "engine/backends/web/WebRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/BorderBands.h"
#include "engine/platform/PixelPlacement.h"
#include "engine/storage/FileUtils.h"

extern "C" {
// In WebLibrary.js.
void bc_web_load_picture(int id, const char* path);
// Ids, offsets and lengths travel as floats too, which hold every whole number exactly only up to
// 16,777,216.
void bc_web_draw(const float* ops, int count, const char* texts);
}

namespace engine {
namespace {

// The numbers that open each entry of the list; WebLibrary.js reads the same.
enum Op {
  kBegin = 8,     // x y width height of the design area
  kPicture = 1,   // id r g b a, matrix (6), source x y w h
  kPolygon = 2,   // r g b a n, n canvas points
  kText = 3,      // font size r g b a, matrix (6), text offset, text length
  kBlend = 4,     // additive
  kStencil = 5,   // the shapes up to kClip make the stencil
  kClip = 6,      // inverted
  kEndClip = 7,
};

}  // namespace

// Applies t first, then scales, flips y and moves to the viewport. With the viewport at (100, 0),
// 960 high and a scale of 2, design point (10, 20) lands at (100 + 20, 960 - 40) = (120, 920).
AffineTransform WebRenderer::toCanvas(const AffineTransform& t) const {
  AffineTransform design{scale_, 0, 0, -scale_, static_cast<float>(viewport_.x),
                         static_cast<float>(viewport_.y + viewport_.height)};
  return design.concat(t);
}

// Tests the bounding box of the transformed shape, so a turned one may pass though none of it
// shows; merely touching an edge does not count as visible. Inside a stencil the answer is true
// and culled_ stays as it is.
bool WebRenderer::isVisible(const AffineTransform& canvas, float width, float height) {
  Rect box = canvas.applyToRect(Rect(0, 0, width, height));
  bool visible = box.maxX() > static_cast<float>(viewport_.x) &&
                 box.minX() < static_cast<float>(viewport_.x + viewport_.width) &&
                 box.maxY() > static_cast<float>(viewport_.y) &&
                 box.minY() < static_cast<float>(viewport_.y + viewport_.height);
  if (!visible && stencilDepth_ == 0) ++culled_;
  return visible || stencilDepth_ > 0;
}

void WebRenderer::beginFrame(Size designSize) {
  ops_.clear();
  texts_.clear();
  // Reset here so that a stencil left open does not reach into the next frame.
  stencilDepth_ = 0;
  shapes_ = culled_ = 0;
  ++framesBegun_;
  scale_ = designSize.width > 0 ? static_cast<float>(viewport_.width) / designSize.width : 1.0f;
  ops_.insert(ops_.end(), {static_cast<float>(kBegin), static_cast<float>(viewport_.x),
                           static_cast<float>(viewport_.y), static_cast<float>(viewport_.width),
                           static_cast<float>(viewport_.height)});
}

void WebRenderer::endFrame() {
  texts_.push_back('\0');
  bc_web_draw(ops_.data(), static_cast<int>(ops_.size()), texts_.data());
  lastShapes_ = shapes_;
  lastCulled_ = culled_;
}

void WebRenderer::setBlendAdditive(bool additive) {
  ops_.insert(ops_.end(), {static_cast<float>(kBlend), additive ? 1.0f : 0.0f});
}

int WebRenderer::pictureId(const std::string& file) {
  // A missing file is stored as -1, so it is searched for and logged once.
  if (auto it = pictures_.find(file); it != pictures_.end()) return it->second;
  std::string path = FileUtils::getInstance()->fullPathForFilename(file);
  int id = -1;
  if (path.empty()) {
    logSystem("web", "picture not found: %s", file.c_str());
  } else {
    id = nextPicture_++;
    bc_web_load_picture(id, path.c_str());
  }
  pictures_.emplace(file, id);
  return id;
}

void WebRenderer::drawTexture(const std::string& textureFile, const Rect& textureRect, bool rotated,
                              const AffineTransform& transform, Size quadSize, Color4B color) {
  float w = quadSize.width, h = quadSize.height;
  if (w <= 0 || h <= 0 || (stencilDepth_ == 0 && color.a == 0)) return;
  // The frame's source rectangle, as it lies in the sheet (turned a quarter for a rotated frame).
  float sw = rotated ? textureRect.size.height : textureRect.size.width;
  float sh = rotated ? textureRect.size.width : textureRect.size.height;
  if (sw <= 0 || sh <= 0) return;
  // Sheet pixels (y down) to the quad (y up). A rotated frame's x runs down the sheet.
  AffineTransform fromSheet = rotated ? AffineTransform{0, h / sw, w / sh, 0, 0, 0}
                                      : AffineTransform{w / sw, 0, 0, -h / sh, 0, h};
  // Goes from sheet to quad to canvas. For a rotated 40 by 20 frame shown at that size, sw is 20
  // and sh is 40: sheet corner (20, 0) goes to the quad's top left (0, 20), and (0, 40) to its
  // bottom right (40, 0).
  AffineTransform canvas = toCanvas(transform).concat(fromSheet);
  if (!isVisible(canvas, sw, sh)) return;
  // A stencil needs the shape and not the pixels, so the picture is neither looked up nor loaded.
  int id = stencilDepth_ > 0 ? -1 : pictureId(textureFile);
  if (stencilDepth_ == 0 && id < 0) return;
  ++shapes_;
  ops_.insert(ops_.end(), {static_cast<float>(kPicture), static_cast<float>(id), static_cast<float>(color.r),
                           static_cast<float>(color.g), static_cast<float>(color.b), static_cast<float>(color.a),
                           canvas.a, canvas.b, canvas.c, canvas.d, canvas.tx, canvas.ty, textureRect.minX(),
                           textureRect.minY(), sw, sh});
}

void WebRenderer::addPolygon(const Vec2* points, int count, const AffineTransform& transform, Color4B color) {
  if (count < 3 || (stencilDepth_ == 0 && color.a == 0)) return;
  AffineTransform canvas = toCanvas(transform);
  // The count goes before the points so that the reader knows where the entry ends: a rectangle
  // takes 6 + 8 = 14 numbers.
  ops_.insert(ops_.end(), {static_cast<float>(kPolygon), static_cast<float>(color.r), static_cast<float>(color.g),
                           static_cast<float>(color.b), static_cast<float>(color.a), static_cast<float>(count)});
  for (int i = 0; i < count; ++i) {
    Vec2 p = canvas.apply(points[i]);
    ops_.push_back(p.x);
    ops_.push_back(p.y);
  }
  ++shapes_;
}

void WebRenderer::drawSolidRect(const Rect& rect, const AffineTransform& transform, Color4B color) {
  addPolygon(quadOf(rect).data(), 4, transform, color);
}

void WebRenderer::drawPolygon(const Vec2* points, int count, const AffineTransform& transform, Color4F fill,
                              float borderWidth, Color4F border) {
  if (!points || count < 3) return;
  forEachPolygonShape(
      points, count, fill, borderWidth, border, stencilDepth_ > 0,
      [&](const Vec2* shape, int n, Color4F colour) { addPolygon(shape, n, transform, colorBytes(colour)); });
}

void WebRenderer::drawText(const std::string& text, const std::string& fontName, float fontSize, Size box,
                           TextAlign align, TextVAlign valign, const AffineTransform& transform, Color4B color) {
  (void)fontName;
  if (text.empty() || fontSize <= 0 || (stencilDepth_ == 0 && color.a == 0)) return;
  WebFonts::Layout layout = fonts_.layout(text, fontSize, box.width);
  // Lines go down from here in design units: with a first top of 30, an ascent of 12 and a line
  // height of 15, the baselines lie at 18 and 3.
  float top = firstLineTop(valign, box.height, layout.lineHeight * static_cast<float>(layout.lines.size()));
  AffineTransform canvas = toCanvas(transform);
  for (const TextLine& line : layout.lines) {
    float x = lineLeft(align, box.width, line.width);
    if (!line.text.empty()) {
      // The script writes the line at its origin with y running down, on the baseline.
      AffineTransform atLine = canvas.concat(AffineTransform{1, 0, 0, -1, x, top - layout.ascent});
      Rect shown = canvas.applyToRect(Rect(x, top - layout.lineHeight, line.width, layout.lineHeight));
      bool visible = shown.maxX() > static_cast<float>(viewport_.x) &&
                     shown.minX() < static_cast<float>(viewport_.x + viewport_.width) &&
                     shown.maxY() > static_cast<float>(viewport_.y) &&
                     shown.minY() < static_cast<float>(viewport_.y + viewport_.height);
      if (visible || stencilDepth_ > 0) {
        if (stencilDepth_ > 0) {
          // A text in a stencil counts by its line's box.
          addPolygon(quadBetween({x, top - layout.lineHeight}, {x + line.width, top}).data(), 4, transform,
                     color);
        } else {
          // The offset is the length of texts_ before this line is added, so the append has to
          // come after. Offset and length count bytes, not characters.
          ops_.insert(ops_.end(), {static_cast<float>(kText), static_cast<float>(layout.font), fontSize,
                                   static_cast<float>(color.r), static_cast<float>(color.g),
                                   static_cast<float>(color.b), static_cast<float>(color.a), atLine.a, atLine.b,
                                   atLine.c, atLine.d, atLine.tx, atLine.ty, static_cast<float>(texts_.size()),
                                   static_cast<float>(line.text.size())});
          texts_ += line.text;
          ++shapes_;
        }
      } else {
        ++culled_;
      }
    }
    // Stands outside the checks above, so an empty or culled line still takes its height.
    top -= layout.lineHeight;
  }
}

void WebRenderer::beginStencil() {
  // Depth 1 is the stencil being recorded; deeper levels belong to clipping nodes inside it and
  // open no entry of their own.
  ++stencilDepth_;
  if (stencilDepth_ == 1) ops_.push_back(static_cast<float>(kStencil));
}

void WebRenderer::beginClip(bool inverted) {
  // Clipping nodes inside a stencil only add their shapes to it.
  if (stencilDepth_ > 1) return;
  // What is drawn from here on belongs to the children. With a clipping node inside the stencil
  // the depth goes 1, 2, stays 2 through the inner beginClip, returns to 1 at the inner endClip,
  // and drops to 0 here.
  if (stencilDepth_ == 1) {
    stencilDepth_ = 0;
    ops_.insert(ops_.end(), {static_cast<float>(kClip), inverted ? 1.0f : 0.0f});
  }
}

void WebRenderer::endClip() {
  if (stencilDepth_ > 1) {
    --stencilDepth_;
    return;
  }
  if (stencilDepth_ == 1) {
    // A stencil that never began its clip leaves the children as they are.
    stencilDepth_ = 0;
    ops_.insert(ops_.end(), {static_cast<float>(kClip), 1.0f});
  }
  // Nested levels have returned above, so an outer stencil's entry gets one end entry and the list
  // stays balanced.
  ops_.push_back(static_cast<float>(kEndClip));
}

}  // namespace engine
