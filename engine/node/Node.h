// The scene-graph node: transform, children ordered by local z-order (ties keep arrival order),
// enter/exit while attached to the running scene, and the node's actions and schedules.
// A parent retains its children; removing a child releases it. Actions and schedules of a node
// run only while the node is running (attached to the running scene and not paused).
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Action;
class Renderer;

class Node : public Ref {
 public:
  static constexpr int kInvalidTag = -1;

  static Node* create();
  Node();
  ~Node() override;
  virtual bool init() { return true; }

  // Position of the anchor point in the parent's space (of the lower-left corner when the
  // anchor is ignored for positioning, as layers and scenes do).
  virtual void setPosition(Vec2 position);
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  Vec2 getPosition() const { return position_; }
  void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
  void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }

  void setAnchorPoint(Vec2 anchor) { anchorPoint_ = anchor; }
  Vec2 getAnchorPoint() const { return anchorPoint_; }
  Vec2 getAnchorPointInPoints() const {
    return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
  }
  void setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchorPointForPosition_ = ignore; }
  bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorPointForPosition_; }

  virtual void setContentSize(Size size) { contentSize_ = size; }
  Size getContentSize() const { return contentSize_; }

  void setScale(float scale) { scaleX_ = scaleY_ = scale; }
  void setScale(float x, float y) { scaleX_ = x, scaleY_ = y; }
  void setScaleX(float x) { scaleX_ = x; }
  void setScaleY(float y) { scaleY_ = y; }
  float getScale() const { return scaleX_; }
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }

  // Degrees, clockwise.
  void setRotation(float degrees) { rotation_ = degrees; }
  float getRotation() const { return rotation_; }

  void setVisible(bool visible) { visible_ = visible; }
  bool isVisible() const { return visible_; }
  // 0 (transparent) to 255; a node is drawn with its own opacity times its parent's.
  virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
  uint8_t getOpacity() const { return opacity_; }
  virtual void setColor(Color3B color) { color_ = color; }
  Color3B getColor() const { return color_; }

  void setTag(int tag) { tag_ = tag; }
  int getTag() const { return tag_; }
  void setName(const std::string& name) { name_ = name; }
  const std::string& getName() const { return name_; }
  void setLocalZOrder(int z);
  int getLocalZOrder() const { return localZOrder_; }

  // Children.
  virtual void addChild(Node* child, int localZOrder, int tag);
  void addChild(Node* child, int localZOrder) { addChild(child, localZOrder, child->getTag()); }
  void addChild(Node* child) { addChild(child, child->getLocalZOrder(), child->getTag()); }
  Node* getChildByTag(int tag) const;
  Node* getChildByName(const std::string& name) const;
  // In drawing order: ascending z-order, ties in order of arrival.
  const std::vector<Node*>& getChildren() const;
  size_t getChildrenCount() const { return children_.size(); }
  Node* getParent() const { return parent_; }
  // Removing with clean-up stops the subtree's actions and schedules.
  void removeFromParent() { removeFromParentAndCleanup(true); }
  void removeFromParentAndCleanup(bool cleanup);
  virtual void removeChild(Node* child, bool cleanup = true);
  void removeChildByTag(int tag, bool cleanup = true);
  void removeAllChildren() { removeAllChildrenWithCleanup(true); }
  virtual void removeAllChildrenWithCleanup(bool cleanup);

  // Lifecycle: called recursively when the subtree joins or leaves the running scene.
  bool isRunning() const { return running_; }
  virtual void onEnter();
  virtual void onExit();
  // Stops actions and schedules of this node and its subtree and drops its event listeners.
  virtual void cleanup();

  // Actions (the node is retained while it has actions).
  Action* runAction(Action* action);
  void stopAllActions();
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  Action* getActionByTag(int tag) const;
  size_t getNumberOfRunningActions() const;

  // Schedules. An interval of 0 runs every frame with the frame's time; a longer interval catches
  // up, running once per whole interval elapsed. `repeat` counts runs after the first
  // (kRepeatForever = endless); `delay` comes before the first run.
  using ScheduleCallback = std::function<void(float)>;
  static constexpr unsigned kRepeatForever = 0xFFFFFFFEu;
  void schedule(ScheduleCallback callback, float interval, const std::string& key);
  void schedule(ScheduleCallback callback, float interval, unsigned repeat, float delay, const std::string& key);
  void scheduleOnce(ScheduleCallback callback, float delay, const std::string& key);
  void unschedule(const std::string& key);
  void unscheduleAllCallbacks();
  bool isScheduled(const std::string& key) const;

  // Pauses this node's actions, schedules and event listeners (not its children's).
  void pause();
  void resume();

  // Transforms.
  AffineTransform getNodeToParentTransform() const;
  AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverted(); }
  AffineTransform getNodeToWorldTransform() const;
  AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverted(); }
  Vec2 convertToNodeSpace(Vec2 worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }
  Vec2 convertToWorldSpace(Vec2 nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }
  // Relative to the anchor point.
  Vec2 convertToNodeSpaceAR(Vec2 worldPoint) const { return convertToNodeSpace(worldPoint) - getAnchorPointInPoints(); }
  // The content rectangle in the parent's space.
  Rect getBoundingBox() const;

  // Drawing: visit draws children with negative z-order, then this node, then the others.
  void visit(Renderer& renderer, const AffineTransform& parentTransform, float parentOpacity);
  virtual void draw(Renderer& renderer, const AffineTransform& transform, float opacity);
  // For scene-graph touch order: this node and its subtree in drawing order.
  void collectInDrawingOrder(std::vector<const Node*>& out) const;

 protected:
  // Lets subclasses such as clipping nodes wrap the drawing of their subtree.
  virtual void visitChildren(Renderer& renderer, const AffineTransform& transform, float opacity);
  void sortChildrenIfNeeded() const;

 private:
  void detachChild(Node* child, bool cleanup);

  Vec2 position_;
  Vec2 anchorPoint_;
  Size contentSize_;
  float scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
  bool visible_ = true;
  bool ignoreAnchorPointForPosition_ = false;
  bool running_ = false;
  bool paused_ = false;
  mutable bool childrenDirty_ = false;
  uint8_t opacity_ = 255;
  Color3B color_;
  int tag_ = kInvalidTag;
  int localZOrder_ = 0;
  unsigned orderOfArrival_ = 0;
  std::string name_;
  Node* parent_ = nullptr;
  mutable std::vector<Node*> children_;
};

// Layers and scenes cover the window and are positioned by their lower-left corner.
class Layer : public Node {
 public:
  static Layer* create();
  bool init() override;
};

class Scene : public Node {
 public:
  static Scene* create();
  bool init() override;
};

}  // namespace engine
