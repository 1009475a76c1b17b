// A window onto a larger container node that the player drags around.
//
// The scroll view's own content size is its view size: the rectangle (0,0)-(view size) that it
// shows and that takes touches. The container is its child; the content offset is the container's
// position, so an offset of (-100, 0) shows the content from x = 100. The scrolled area is the
// container's content size (times its scale). Drawing is clipped to the view rectangle.
//
// Touches: a scene-graph one-touch listener, registered while the view is running and touch is
// enabled, claims touches that start inside the view and drags the container along the allowed
// direction, kept inside the content unless bouncing is on (then a drag may overshoot and the
// view springs back on release). It does not swallow unless told, so callers can build paging on
// the touch-up of their own listener.
#pragma once
#include "engine/node/Node.h"

namespace engine {

class EventListenerTouchOneByOne;
class ScrollView;

class ScrollViewDelegate {
 public:
  virtual ~ScrollViewDelegate() = default;
  // After every change of the content offset, including each frame of an animated one.
  virtual void scrollViewDidScroll(ScrollView* view) = 0;
};

class ScrollView : public Layer {
 public:
  enum class Direction { None, Horizontal, Vertical, Both };
  static constexpr float kDefaultAnimationSeconds = 0.15f;

  // A 200 x 200 view with an empty layer as container.
  static ScrollView* create();
  // A null container gets an empty layer of the view's size.
  static ScrollView* create(Size viewSize, Node* container = nullptr);
  bool init() override;
  bool init(Size viewSize, Node* container);
  ~ScrollView() override;

  void setViewSize(Size size);
  Size getViewSize() const { return getContentSize(); }
  // Sets the view size, as every node's content size is its own rectangle.
  void setContentSize(Size size) override;

  // Replaces the container (retained as a child; its lower-left corner sits at the offset).
  void setContainer(Node* container);
  Node* getContainer() const { return container_; }
  // The scrolled area: the container's content size.
  void setContainerSize(Size size);
  Size getContainerSize() const;

  // Cancels any animation in progress. Without bouncing the offset is kept inside the content.
  void setContentOffset(Vec2 offset, bool animated = false);
  // Slides to the offset over `seconds` (at once when 0 or less).
  void setContentOffsetInDuration(Vec2 offset, float seconds);
  Vec2 getContentOffset() const;
  // The offsets that keep the content inside the view.
  Vec2 minContainerOffset() const;
  Vec2 maxContainerOffset() const;
  bool isAnimating() const { return animating_; }

  void setDirection(Direction direction) { direction_ = direction; }
  Direction getDirection() const { return direction_; }
  void setBounceable(bool bounceable) { bounceable_ = bounceable; }
  bool isBounceable() const { return bounceable_; }
  void setClippingToBounds(bool clipping) { clippingToBounds_ = clipping; }
  bool isClippingToBounds() const { return clippingToBounds_; }
  void setTouchEnabled(bool enabled);
  bool isTouchEnabled() const { return touchEnabled_; }
  void setSwallowTouches(bool swallow);
  bool isSwallowTouches() const { return swallowTouches_; }
  // True while a claimed touch is down and has moved the content.
  bool isDragging() const { return dragging_; }

  // Not owned; must outlive the view or be cleared.
  void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }
  ScrollViewDelegate* getDelegate() const { return delegate_; }

  void onEnter() override;
  void onExit() override;

 protected:
  void visitChildren(Renderer& renderer, const AffineTransform& transform, float opacity) override;

 private:
  bool onTouchBegan(Vec2 location);
  void onTouchMoved(Vec2 location, Vec2 previous);
  void onTouchEnded();
  void registerTouchListener();
  void unregisterTouchListener();
  Vec2 clampOffset(Vec2 offset) const;
  void moveContainer(Vec2 offset);
  void stopAnimation();
  void stepAnimation(float dt);

  Node* container_ = nullptr;
  ScrollViewDelegate* delegate_ = nullptr;
  EventListenerTouchOneByOne* touchListener_ = nullptr;
  Direction direction_ = Direction::Both;
  bool bounceable_ = true;
  bool clippingToBounds_ = true;
  bool touchEnabled_ = true;
  bool swallowTouches_ = false;
  bool touching_ = false;
  bool dragging_ = false;
  bool animating_ = false;
  Vec2 animationFrom_, animationTo_;
  float animationElapsed_ = 0, animationDuration_ = 0;
};

}  // namespace engine
