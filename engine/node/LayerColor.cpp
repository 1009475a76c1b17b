/*
 * Fills the content rectangle with one colour; the init() overloads chain down to the one that
 * takes a size, which stores colour, opacity and size in the node.
 */
#include "engine/node/LayerColor.h"

#include <cmath>

#include "engine/base/Director.h"
#include "engine/platform/Renderer.h"

namespace engine {

LayerColor* LayerColor::create() { return makeAutoreleased<LayerColor>(); }
LayerColor* LayerColor::create(Color4B color) { return makeAutoreleased<LayerColor>(color); }
LayerColor* LayerColor::create(Color4B color, float width, float height) {
  return makeAutoreleased<LayerColor>(color, width, height);
}

bool LayerColor::init() { return init(Color4B{0, 0, 0, 0}); }

bool LayerColor::init(Color4B color) {
  Size win = Director::getInstance().getWinSize();
  return init(color, win.width, win.height);
}

bool LayerColor::init(Color4B color, float width, float height) {
  // Layer::init() sets the window's size, so it has to run before setContentSize() below.
  if (!Layer::init()) return false;
  setColor(Color3B{color.r, color.g, color.b});
  setOpacity(color.a);
  setContentSize({width, height});
  return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& transform, float opacity) {
  Size size = getContentSize();
  Color3B c = getColor();
  // Clamping keeps the value within a byte, and rounding instead of truncating takes 0.5 (127.5)
  // to 128.
  auto alpha = static_cast<uint8_t>(std::lround(std::fmin(std::fmax(opacity, 0.0f), 1.0f) * 255));
  renderer.drawSolidRect(Rect(0, 0, size.width, size.height), transform, Color4B{c.r, c.g, c.b, alpha});
}

}  // namespace engine
