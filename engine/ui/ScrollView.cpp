/*
 * Scrolls a container by moving its position inside a view rectangle that can clip it. Offsets set
 * by code, drags and animation steps all end in `moveContainer`, which also tells the delegate. An
 * animation is a scheduled linear slide, stopped by a new offset, a claimed touch or another
 * container. When a touch ends with the offset out of range, a slide brings it back. Once `init`
 * has succeeded the container is not null, and the other methods rely on that.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>

#include "engine/base/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/Renderer.h"

namespace engine {
namespace {
const char* const kAnimationKey = "ScrollView.animation";
}  // namespace

ScrollView* ScrollView::create() { return makeAutoreleased<ScrollView>(); }
ScrollView* ScrollView::create(Size viewSize, Node* container) {
  return makeAutoreleased<ScrollView>(viewSize, container);
}

bool ScrollView::init() { return init(Size(200, 200), nullptr); }

bool ScrollView::init(Size viewSize, Node* container) {
  if (!Layer::init()) return false;
  setViewSize(viewSize);
  if (!container) {
    container = Layer::create();
    container->setContentSize(viewSize);
  }
  setContainer(container);
  return true;
}

// The listener's handlers capture `this`, so it must not stay registered after the view is gone.
ScrollView::~ScrollView() { unregisterTouchListener(); }

// The qualified call is needed: `setContentSize` is overridden to call this method, so an
// unqualified call would recurse without end.
void ScrollView::setViewSize(Size size) { Node::setContentSize(size); }
void ScrollView::setContentSize(Size size) { setViewSize(size); }

void ScrollView::setContainer(Node* container) {
  if (!container || container == container_) return;
  stopAnimation();
  if (container_) removeChild(container_, true);
  container_ = container;
  // Its lower-left corner is the offset, whatever kind of node it is.
  container_->setIgnoreAnchorPointForPosition(false);
  container_->setAnchorPoint({0, 0});
  addChild(container_);
  container_->setPosition(0, 0);
}

void ScrollView::setContainerSize(Size size) {
  container_->setContentSize(size);
  // With bouncing on, an offset that no longer fits the new size is left as it is here.
  if (!bounceable_) moveContainer(clampOffset(getContentOffset()));
}

Size ScrollView::getContainerSize() const { return container_->getContentSize(); }

Vec2 ScrollView::getContentOffset() const { return container_->getPosition(); }

// A 200 x 200 view with 500 x 300 content gives a low of (-300, -100) and a high of (0, 0).
// Content of 100 x 50 gives (0, 150) for both, which pins it to the top left.
Vec2 ScrollView::minContainerOffset() const {
  Size view = getViewSize(), content = getContainerSize();
  float width = content.width * container_->getScaleX(), height = content.height * container_->getScaleY();
  // Content smaller than the view keeps its left and top edges at the view's.
  return {std::min(view.width - width, 0.0f), view.height - height};
}

Vec2 ScrollView::maxContainerOffset() const {
  Vec2 low = minContainerOffset();
  return {0, std::max(low.y, 0.0f)};
}

Vec2 ScrollView::clampOffset(Vec2 offset) const {
  // `std::clamp` needs low <= high on each axis; the `min` and `max` against 0 in the two bounds
  // ensure it.
  Vec2 low = minContainerOffset(), high = maxContainerOffset();
  return {std::clamp(offset.x, low.x, high.x), std::clamp(offset.y, low.y, high.y)};
}

void ScrollView::moveContainer(Vec2 offset) {
  container_->setPosition(offset);
  if (delegate_) delegate_->scrollViewDidScroll(this);
}

void ScrollView::setContentOffset(Vec2 offset, bool animated) {
  if (animated) {
    setContentOffsetInDuration(offset, kDefaultAnimationSeconds);
    return;
  }
  stopAnimation();
  moveContainer(bounceable_ ? offset : clampOffset(offset));
}

void ScrollView::setContentOffsetInDuration(Vec2 offset, float seconds) {
  // Written this way, the test also catches NaN. The duration stored below is therefore above
  // zero, and `stepAnimation` can divide by it.
  if (!(seconds > 0)) {
    setContentOffset(offset, false);
    return;
  }
  stopAnimation();
  animating_ = true;
  animationFrom_ = getContentOffset();
  animationTo_ = bounceable_ ? offset : clampOffset(offset);
  animationElapsed_ = 0;
  animationDuration_ = seconds;
  schedule([this](float dt) { stepAnimation(dt); }, 0, kAnimationKey);
}

void ScrollView::stepAnimation(float dt) {
  animationElapsed_ += dt;
  float t = std::min(animationElapsed_ / animationDuration_, 1.0f);
  // Stops before the last move, so a slide that the delegate starts from its callback is not
  // cancelled here. The last step uses `animationTo_` itself, free of rounding; earlier, 0.06 s
  // into a 0.15 s slide, t is 0.4, which is -40 on the way from 0 to -100.
  if (t >= 1) stopAnimation();
  moveContainer(t >= 1 ? animationTo_ : animationFrom_ + (animationTo_ - animationFrom_) * t);
}

void ScrollView::stopAnimation() {
  if (!animating_) return;
  animating_ = false;
  unschedule(kAnimationKey);
}

// A view that is not running only records the flag, and `onEnter` registers the listener later.
// Disabling during a drag leaves the content where it is, with no slide back.
void ScrollView::setTouchEnabled(bool enabled) {
  if (enabled == touchEnabled_) return;
  touchEnabled_ = enabled;
  if (!enabled) {
    unregisterTouchListener();
    touching_ = dragging_ = false;
  } else if (isRunning()) {
    registerTouchListener();
  }
}

void ScrollView::setSwallowTouches(bool swallow) {
  swallowTouches_ = swallow;
  if (touchListener_) touchListener_->setSwallowTouches(swallow);
}

void ScrollView::onEnter() {
  Layer::onEnter();
  if (touchEnabled_) registerTouchListener();
}

void ScrollView::onExit() {
  unregisterTouchListener();
  touching_ = dragging_ = false;
  Layer::onExit();
}

void ScrollView::registerTouchListener() {
  if (touchListener_) return;
  auto* listener = EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(swallowTouches_);
  listener->onTouchBegan = [this](Touch* touch, Event*) { return onTouchBegan(touch->getLocation()); };
  listener->onTouchMoved = [this](Touch* touch, Event*) {
    onTouchMoved(touch->getLocation(), touch->getPreviousLocation());
  };
  listener->onTouchEnded = [this](Touch*, Event*) { onTouchEnded(); };
  listener->onTouchCancelled = [this](Touch*, Event*) { onTouchEnded(); };
  Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
  // The view keeps a raw pointer, so it holds its own reference until `unregisterTouchListener`
  // releases it.
  listener->retain();
  touchListener_ = listener;
}

void ScrollView::unregisterTouchListener() {
  if (!touchListener_) return;
  Director::getInstance().getEventDispatcher().removeEventListener(touchListener_);
  touchListener_->release();
  touchListener_ = nullptr;
}

bool ScrollView::onTouchBegan(Vec2 location) {
  for (const Node* n = this; n; n = n->getParent()) {
    if (!n->isVisible()) return false;
  }
  Size view = getViewSize();
  if (!Rect(0, 0, view.width, view.height).containsPoint(convertToNodeSpace(location))) return false;
  // Catches content that is still sliding. Even if the touch never moves, `onTouchEnded` brings an
  // out-of-range offset back.
  stopAnimation();
  touching_ = true;
  dragging_ = false;
  return true;
}

void ScrollView::onTouchMoved(Vec2 location, Vec2 previous) {
  if (!touching_ || direction_ == Direction::None) return;
  // Converting both points keeps the content under the finger in a scaled view: at scale 2, a move
  // of 40 shifts the container by 20.
  Vec2 delta = convertToNodeSpace(location) - convertToNodeSpace(previous);
  if (direction_ == Direction::Horizontal) delta.y = 0;
  if (direction_ == Direction::Vertical) delta.x = 0;
  if (delta == Vec2()) return;
  dragging_ = true;
  Vec2 offset = getContentOffset() + delta;
  moveContainer(bounceable_ ? offset : clampOffset(offset));
}

void ScrollView::onTouchEnded() {
  if (!touching_) return;
  touching_ = dragging_ = false;
  Vec2 offset = getContentOffset(), inside = clampOffset(offset);
  if (!(inside == offset)) setContentOffsetInDuration(inside, kDefaultAnimationSeconds);
}

void ScrollView::visitChildren(Renderer& renderer, const AffineTransform& transform, float opacity) {
  if (!clippingToBounds_) {
    Layer::visitChildren(renderer, transform, opacity);
    return;
  }
  Size view = getViewSize();
  // The rectangle drawn before `beginClip` is the mask for the children drawn up to `endClip`. It
  // uses the view's own transform, so the mask moves and scales with the view, not with the
  // container.
  renderer.beginStencil();
  renderer.drawSolidRect(Rect(0, 0, view.width, view.height), transform, Color4B{255, 255, 255, 255});
  renderer.beginClip(false);
  Layer::visitChildren(renderer, transform, opacity);
  renderer.endClip();
}

}  // namespace engine
