// A layer filled with one colour. The colour's red, green and blue are the node's colour and its
// alpha is the node's opacity, so fading actions on the layer fade the fill.
#pragma once
#include "engine/node/Node.h"

namespace engine {

class LayerColor : public Layer {
 public:
  // Transparent black, as large as the window.
  static LayerColor* create();
  // As large as the window.
  static LayerColor* create(Color4B color);
  static LayerColor* create(Color4B color, float width, float height);

  bool init() override;
  bool init(Color4B color);
  bool init(Color4B color, float width, float height);

  void changeWidth(float width) { setContentSize({width, getContentSize().height}); }
  void changeHeight(float height) { setContentSize({getContentSize().width, height}); }
  void changeWidthAndHeight(float width, float height) { setContentSize({width, height}); }

  void draw(Renderer& renderer, const AffineTransform& transform, float opacity) override;
};

}  // namespace engine
