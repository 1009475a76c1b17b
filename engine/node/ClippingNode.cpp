/*
 * Limits the drawing of a subtree to the ink of a stencil node and answers the same question for a
 * single point. The stencil has no parent link, so setStencil() and the enter, exit and clean-up
 * overrides forward to it what a child would get from its parent. Drawing brackets the stencil and
 * then the normal subtree between renderer calls, while containsPoint() works geometrically
 * through inkAt().
 */
#include "engine/node/ClippingNode.h"

#include <typeinfo>

#include "engine/node/DrawNode.h"
#include "engine/node/LayerColor.h"
#include "engine/platform/Renderer.h"

namespace engine {
namespace {

// Plain containers draw nothing themselves; only their children can put ink in a stencil.
bool drawsNothing(const Node& node) {
  // Exact types are compared, so a class derived from Layer, such as LayerColor, still counts as
  // drawing.
  const std::type_info& type = typeid(node);
  return type == typeid(Node) || type == typeid(Layer) || type == typeid(Scene) ||
         type == typeid(ClippingNode);
}

bool inkAt(const Node& node, const AffineTransform& parentToWorld, Vec2 worldPoint, float threshold) {
  if (!node.isVisible()) return false;
  AffineTransform toWorld = parentToWorld.concat(node.getNodeToParentTransform());
  Vec2 local = toWorld.inverted().apply(worldPoint);
  if (auto* shapes = dynamic_cast<const DrawNode*>(&node)) {
    if (shapes->containsPoint(local, threshold)) return true;
  } else if (!drawsNothing(node)) {
    // Only a LayerColor has its own opacity weighed: 128 gives about 0.502 and passes a threshold
    // of 0.5, while 127 gives 0.498 and fails.
    float alpha = dynamic_cast<const LayerColor*>(&node) ? node.getOpacity() / 255.0f : 1.0f;
    Size size = node.getContentSize();
    if ((threshold >= 1 || alpha > threshold) && Rect(0, 0, size.width, size.height).containsPoint(local))
      return true;
  }
  for (const Node* child : node.getChildren()) {
    if (inkAt(*child, toWorld, worldPoint, threshold)) return true;
  }
  return false;
}

}  // namespace

ClippingNode* ClippingNode::create() { return makeAutoreleased<ClippingNode>(); }
ClippingNode* ClippingNode::create(Node* stencil) { return makeAutoreleased<ClippingNode>(stencil); }

bool ClippingNode::init(Node* stencil) {
  setStencil(stencil);
  return true;
}

ClippingNode::~ClippingNode() {
  if (stencil_) stencil_->release();
}

void ClippingNode::setStencil(Node* stencil) {
  if (stencil == stencil_) return;
  // Retained before the old stencil is released, because that release may drop the last other
  // reference to the new one.
  if (stencil) stencil->retain();
  if (stencil_) {
    if (stencil_->isRunning()) stencil_->onExit();
    stencil_->release();
  }
  stencil_ = stencil;
  if (stencil_ && isRunning() && !stencil_->isRunning()) stencil_->onEnter();
}

bool ClippingNode::containsPoint(Vec2 worldPoint) const {
  bool ink = stencil_ && inkAt(*stencil_, getNodeToWorldTransform(), worldPoint, alphaThreshold_);
  return ink != inverted_;
}

void ClippingNode::onEnter() {
  Node::onEnter();
  // A child entered by the call above may have set a stencil, which setStencil() then entered
  // already.
  if (stencil_ && !stencil_->isRunning()) stencil_->onEnter();
}

void ClippingNode::onExit() {
  if (stencil_ && stencil_->isRunning()) stencil_->onExit();
  Node::onExit();
}

void ClippingNode::cleanup() {
  if (stencil_) stencil_->cleanup();
  Node::cleanup();
}

void ClippingNode::visitChildren(Renderer& renderer, const AffineTransform& transform, float opacity) {
  if (!stencil_ || !stencil_->isVisible()) {
    if (inverted_) Node::visitChildren(renderer, transform, opacity);
    return;
  }
  renderer.beginStencil();
  stencil_->visit(renderer, transform, opacity);
  renderer.beginClip(inverted_);
  Node::visitChildren(renderer, transform, opacity);
  renderer.endClip();
}

}  // namespace engine
