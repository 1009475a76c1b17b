// A node whose children (and own drawing) show only where its stencil draws, or, inverted, only
// where it does not. The stencil is not a child: the clipping node retains it, places it in its own
// coordinates and passes enter, exit and clean-up on to it. Without a stencil nothing shows, or
// everything when inverted.
#pragma once
#include "engine/node/Node.h"

namespace engine {

class ClippingNode : public Node {
 public:
  static ClippingNode* create();
  static ClippingNode* create(Node* stencil);
  bool init() override { return true; }
  bool init(Node* stencil);
  ~ClippingNode() override;

  Node* getStencil() const { return stencil_; }
  void setStencil(Node* stencil);
  bool isInverted() const { return inverted_; }
  void setInverted(bool inverted) { inverted_ = inverted; }
  // Stencil ink at or below this alpha (0 to 1) does not count; 1 (the default) counts all ink.
  float getAlphaThreshold() const { return alphaThreshold_; }
  void setAlphaThreshold(float threshold) { alphaThreshold_ = threshold; }

  // Whether the children would show at a world point. The stencil's visible draw nodes count by
  // their shapes; other visible stencil nodes that draw (anything but plain nodes and layers) count
  // by their content rectangle.
  bool containsPoint(Vec2 worldPoint) const;

  void onEnter() override;
  void onExit() override;
  void cleanup() override;

 protected:
  void visitChildren(Renderer& renderer, const AffineTransform& transform, float opacity) override;

 private:
  Node* stencil_ = nullptr;
  bool inverted_ = false;
  float alphaThreshold_ = 1;
};

}  // namespace engine
