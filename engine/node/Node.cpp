/*
 * Keeps a tree of retained children, draws it in z-order and ties each node's actions, schedules
 * and listeners to its place in the running scene. Those three live in the Director's services
 * with the node as their target: onEnter() and onExit() resume and pause them, cleanup() and the
 * destructor remove them. Children are sorted lazily, when childrenDirty_ is set and the order is
 * next needed. Drawing runs from visit() through visitChildren() to draw(), passing the
 * accumulated transform and opacity down.
 */
#include "engine/node/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Action.h"
#include "engine/base/Director.h"

namespace engine {
namespace {
unsigned nextOrderOfArrival = 0;
Director& director() { return Director::getInstance(); }
}  // namespace

Node* Node::create() { return makeAutoreleased<Node>(); }

Node::Node() = default;

Node::~Node() {
  director().getScheduler().unscheduleAllForTarget(this);
  director().getActionManager().removeAllActionsFromTarget(this);
  director().getEventDispatcher().removeEventListenersForTarget(this);
  for (Node* child : children_) {
    // The child may outlive this node through other references and must not keep a pointer to it.
    child->parent_ = nullptr;
    child->release();
  }
}

void Node::setPosition(Vec2 position) { position_ = position; }

void Node::setLocalZOrder(int z) {
  localZOrder_ = z;
  // A new arrival number is taken even when z stays the same, so the node moves to the end of its
  // ties: if A was added before B, both at z 0, calling this on A draws it after B.
  orderOfArrival_ = nextOrderOfArrival++;
  if (parent_) parent_->childrenDirty_ = true;
}

void Node::addChild(Node* child, int localZOrder, int tag) {
  // A child that already has a parent is ignored, not moved; it has to be removed from the old one
  // first.
  if (!child || child->parent_ || child == this) return;
  child->retain();
  child->parent_ = this;
  child->tag_ = tag;
  child->localZOrder_ = localZOrder;
  child->orderOfArrival_ = nextOrderOfArrival++;
  children_.push_back(child);
  childrenDirty_ = true;
  if (running_) child->onEnter();
}

void Node::sortChildrenIfNeeded() const {
  if (!childrenDirty_) return;
  std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
    return a->localZOrder_ != b->localZOrder_ ? a->localZOrder_ < b->localZOrder_
                                              : a->orderOfArrival_ < b->orderOfArrival_;
  });
  childrenDirty_ = false;
}

// The reference is to the live list, so a caller that may add or remove children while looping
// needs a copy.
const std::vector<Node*>& Node::getChildren() const {
  sortChildrenIfNeeded();
  return children_;
}

Node* Node::getChildByTag(int tag) const {
  for (Node* c : getChildren())
    if (c->tag_ == tag) return c;
  return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
  for (Node* c : getChildren())
    if (c->name_ == name) return c;
  return nullptr;
}

void Node::removeFromParentAndCleanup(bool cleanup) {
  if (parent_) parent_->removeChild(this, cleanup);
}

// The caller has already taken the child out of children_; the reference that the list held is
// given up last, since release() may destroy the child.
void Node::detachChild(Node* child, bool cleanup) {
  if (child->running_) child->onExit();
  if (cleanup) child->cleanup();
  child->parent_ = nullptr;
  child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  children_.erase(it);
  detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
  if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
  std::vector<Node*> old;
  // With the list emptied first, an onExit() that adds children changes the new list and not the
  // one being walked.
  old.swap(children_);
  for (Node* child : old) detachChild(child, cleanup);
}

void Node::onEnter() {
  // Set before the children enter, so that one added meanwhile enters at once in addChild(); the
  // running_ test in the loop then skips a child that has already entered.
  running_ = true;
  if (!paused_) {
    director().getScheduler().resumeTarget(this);
    director().getActionManager().resumeTarget(this);
    director().getEventDispatcher().resumeEventListenersForTarget(this);
  }
  auto children = getChildren();  // a child's onEnter may add or remove siblings
  for (Node* c : children) {
    c->retain();
    if (c->parent_ == this && !c->running_) c->onEnter();
    c->release();
  }
}

void Node::onExit() {
  running_ = false;
  director().getScheduler().pauseTarget(this);
  director().getActionManager().pauseTarget(this);
  director().getEventDispatcher().pauseEventListenersForTarget(this);
  auto children = getChildren();
  for (Node* c : children) {
    c->retain();
    if (c->parent_ == this && c->running_) c->onExit();
    c->release();
  }
}

void Node::cleanup() {
  stopAllActions();
  unscheduleAllCallbacks();
  director().getEventDispatcher().removeEventListenersForTarget(this);
  auto children = getChildren();
  for (Node* c : children) c->cleanup();
}

Action* Node::runAction(Action* action) {
  // An action given to a node outside the running scene, or to a paused one, waits until onEnter()
  // or resume() wakes the target.
  director().getActionManager().addAction(action, this, !running_ || paused_);
  return action;
}
void Node::stopAllActions() { director().getActionManager().removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { director().getActionManager().removeAction(action); }
void Node::stopActionByTag(int tag) { director().getActionManager().removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return director().getActionManager().getActionByTag(tag, this); }
size_t Node::getNumberOfRunningActions() const {
  return director().getActionManager().getNumberOfRunningActionsInTarget(this);
}

void Node::schedule(ScheduleCallback callback, float interval, const std::string& key) {
  schedule(std::move(callback), interval, kRepeatForever, 0, key);
}
void Node::schedule(ScheduleCallback callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
  director().getScheduler().schedule(std::move(callback), this, interval, repeat, delay, !running_ || paused_, key);
}
void Node::scheduleOnce(ScheduleCallback callback, float delay, const std::string& key) {
  schedule(std::move(callback), 0, 0, delay, key);
}
void Node::unschedule(const std::string& key) { director().getScheduler().unschedule(key, this); }
void Node::unscheduleAllCallbacks() { director().getScheduler().unscheduleAllForTarget(this); }
bool Node::isScheduled(const std::string& key) const { return director().getScheduler().isScheduled(key, this); }

void Node::pause() {
  paused_ = true;
  director().getScheduler().pauseTarget(this);
  director().getActionManager().pauseTarget(this);
  director().getEventDispatcher().pauseEventListenersForTarget(this);
}

void Node::resume() {
  paused_ = false;
  // Outside the running scene only the flag changes; onEnter() reads it later.
  if (!running_) return;
  director().getScheduler().resumeTarget(this);
  director().getActionManager().resumeTarget(this);
  director().getEventDispatcher().resumeEventListenersForTarget(this);
}

AffineTransform Node::getNodeToParentTransform() const {
  Vec2 anchor = getAnchorPointInPoints();
  Vec2 p = position_;
  // Adding the anchor puts the unscaled lower-left corner at the position, while scale and
  // rotation still work about the anchor: a 480-wide layer at x 0 with anchor 0.5 and scale 0.5
  // spans 120 to 360.
  if (ignoreAnchorPointForPosition_) p = p + anchor;
  // Most nodes never turn: their sine and cosine are exact without the library call.
  float cosR = 1, sinR = 0;
  if (rotation_ != 0) {
    double radians = rotation_ * M_PI / 180.0;
    cosR = static_cast<float>(std::cos(radians)), sinR = static_cast<float>(std::sin(radians));
  }
  AffineTransform t;
  t.a = cosR * scaleX_;
  t.b = -sinR * scaleX_;
  t.c = sinR * scaleY_;
  t.d = cosR * scaleY_;
  // The translation makes the anchor land on p. With size 100x50, anchor (0.5,0.5), position
  // (200,100), scale 2 and no rotation, tx is 200 - 2*50 = 100 and ty is 100 - 2*25 = 50.
  t.tx = p.x - (t.a * anchor.x + t.c * anchor.y);
  t.ty = p.y - (t.b * anchor.x + t.d * anchor.y);
  return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
  AffineTransform t = getNodeToParentTransform();
  for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform().concat(t);
  return t;
}

Rect Node::getBoundingBox() const {
  return getNodeToParentTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform, float parentOpacity) {
  if (!visible_) return;
  AffineTransform world = parentTransform.concat(getNodeToParentTransform());
  // Opacities multiply down the tree: a node of opacity 128 inside another of 128 draws at about
  // 0.25.
  visitChildren(renderer, world, parentOpacity * static_cast<float>(opacity_) / 255.0f);
}

void Node::visitChildren(Renderer& renderer, const AffineTransform& transform, float opacity) {
  sortChildrenIfNeeded();
  size_t i = 0;
  // The sort puts negative z first, so this loop stops at the first child that belongs in front of
  // the node, and `i` carries on from there.
  for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) children_[i]->visit(renderer, transform, opacity);
  draw(renderer, transform, opacity);
  for (; i < children_.size(); ++i) children_[i]->visit(renderer, transform, opacity);
}

void Node::draw(Renderer&, const AffineTransform&, float) {}

// Has to keep the order of visitChildren(), so that a later entry is one drawn on top; unlike
// visit(), it also lists invisible nodes.
void Node::collectInDrawingOrder(std::vector<const Node*>& out) const {
  sortChildrenIfNeeded();
  size_t i = 0;
  for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) children_[i]->collectInDrawingOrder(out);
  out.push_back(this);
  for (; i < children_.size(); ++i) children_[i]->collectInDrawingOrder(out);
}

Layer* Layer::create() { return makeAutoreleased<Layer>(); }
bool Layer::init() {
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint({0.5f, 0.5f});
  // The window size is read once, here; a later change of the window does not reach the layer
  // through this call.
  setContentSize(director().getWinSize());
  return true;
}

Scene* Scene::create() { return makeAutoreleased<Scene>(); }
bool Scene::init() {
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint({0.5f, 0.5f});
  setContentSize(director().getWinSize());
  return true;
}

}  // namespace engine
