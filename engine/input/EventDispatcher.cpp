/*
 * Keeps a list of retained listeners and hands them touches and keys. A touch-down asks the live
 * touch listeners in the order touchOrder() works out and records those that accept as claims;
 * later phases go to these claims alone, until an end or cancel releases them. Handlers may remove
 * listeners while they run, so a removal only empties its slot, and compact() erases empty slots
 * once dispatching_ is back to zero. The dispatch loops walk retained copies for the same reason.
 * A touch-up that takes away its receiver or brings a new scene sets heldUntil_, which a
 * touch-down checks before asking anyone.
 */
#include "engine/input/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/base/Director.h"
#include "engine/node/Node.h"
#include "engine/storage/UserDefault.h"

namespace engine {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
  return makeAutoreleased<EventListenerTouchOneByOne>();
}
EventListenerKeyboard* EventListenerKeyboard::create() { return makeAutoreleased<EventListenerKeyboard>(); }

EventDispatcher::~EventDispatcher() {
  // A node let go here may unregister its listeners from this dispatcher: before they are released.
  releaseClaims();
  for (EventListener* l : listeners_)
    if (l) l->release();
}

// Both lists are moved out before anything is released, so a release that leads back here finds
// them empty and nothing is released twice.
void EventDispatcher::releaseClaims() {
  auto listeners = std::exchange(claimed_, {});
  auto nodes = std::exchange(claimedNodes_, {});
  for (Node* n : nodes)
    if (n) n->release();
  for (EventListener* l : listeners) l->release();
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
  if (!listener || !node || listener->registered_) return;
  listener->retain();
  listener->registered_ = true;
  listener->paused_ = false;  // a listener used before may have been paused with its old node
  // The node is not retained, so its listeners must be removed before it is destroyed.
  listener->node_ = node;
  listener->fixedPriority_ = 0;
  listener->order_ = nextOrder_++;
  listeners_.push_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority, Node* owner) {
  // Zero is refused because touchOrder() takes a priority of 0 as the mark of a scene-graph
  // listener.
  if (!listener || priority == 0 || listener->registered_) return;
  listener->retain();
  listener->registered_ = true;
  listener->paused_ = false;
  listener->node_ = owner;
  listener->fixedPriority_ = priority;
  listener->order_ = nextOrder_++;
  listeners_.push_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
  for (auto& l : listeners_) {
    if (l == listener) {
      // Cleared before the release, which may destroy the listener. A dispatch in progress also
      // reads this flag, to stop calling a listener that was removed.
      l->registered_ = false;
      l->release();
      l = nullptr;
    }
  }
  compact();
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
  bool any = false;
  for (auto& l : listeners_) {
    if (l && l->node_ == node) {
      l->registered_ = false;
      l->release();
      l = nullptr;
      any = true;
    }
  }
  if (any) compact();
}

void EventDispatcher::removeAllEventListeners() {
  for (auto& l : listeners_) {
    if (!l) continue;
    l->registered_ = false;
    l->release();
    l = nullptr;
  }
  // A touch in progress loses its receivers here: its later phases find no claims.
  releaseClaims();
  touchActive_ = false;
  compact();
}

void EventDispatcher::pauseEventListenersForTarget(Node* node) {
  for (auto* l : listeners_)
    if (l && l->node_ == node) l->paused_ = true;
}

void EventDispatcher::resumeEventListenersForTarget(Node* node) {
  for (auto* l : listeners_)
    if (l && l->node_ == node) l->paused_ = false;
}

void EventDispatcher::compact() {
  if (dispatching_ == 0) std::erase(listeners_, nullptr);
}

bool EventDispatcher::isLive(const EventListener* l) const {
  if (!l || !l->registered_ || !l->enabled_ || l->paused_) return false;
  return !l->node_ || l->node_->isRunning();
}

std::vector<EventListenerTouchOneByOne*> EventDispatcher::touchOrder() const {
  std::vector<EventListenerTouchOneByOne*> low, graph, high;
  for (EventListener* l : listeners_) {
    auto* t = dynamic_cast<EventListenerTouchOneByOne*>(l);
    if (!t || !isLive(t)) continue;
    (t->fixedPriority_ < 0 ? low : t->fixedPriority_ > 0 ? high : graph).push_back(t);
  }
  auto byPriority = [](EventListener* a, EventListener* b) {
    return a->fixedPriority_ != b->fixedPriority_ ? a->fixedPriority_ < b->fixedPriority_ : a->order_ < b->order_;
  };
  std::stable_sort(low.begin(), low.end(), byPriority);
  std::stable_sort(high.begin(), high.end(), byPriority);
  if (!graph.empty()) {
    // Topmost first: the reverse of drawing order over the running scene.
    std::unordered_map<const Node*, size_t> rank;
    if (Scene* scene = Director::getInstance().getRunningScene()) {
      std::vector<const Node*> order;
      scene->collectInDrawingOrder(order);
      for (size_t i = 0; i < order.size(); ++i) rank[order[i]] = i;
    }
    // Nodes outside the running scene have no rank, so their listeners are dropped; without a
    // running scene that is the whole group. The lookups in the sort below therefore find a rank
    // for both nodes.
    std::erase_if(graph, [&](EventListener* l) { return !rank.count(l->node_); });
    std::stable_sort(graph.begin(), graph.end(), [&](EventListener* a, EventListener* b) {
      size_t ra = rank[a->node_], rb = rank[b->node_];
      // A node of rank 3 comes before one of rank 0. On the same node the listener added last goes
      // first, the opposite of equal fixed priorities, where the earlier one does.
      return ra != rb ? ra > rb : a->order_ > b->order_;
    });
  }
  low.insert(low.end(), graph.begin(), graph.end());
  low.insert(low.end(), high.begin(), high.end());
  return low;
}

void EventDispatcher::dispatchTouch(TouchPhase phase, Vec2 location) {
  StoreWriteBatch writes;
  ++dispatching_;
  if (phase == TouchPhase::Began) {
    releaseClaims();
    touch_.location_ = touch_.previous_ = touch_.start_ = location;
    // A held touch makes no claims, so its moves and its end reach nobody either.
    if (isHoldingNewTouches()) {
      touchActive_ = false;
      --dispatching_;
      return;
    }
    touchActive_ = true;
    auto order = touchOrder();
    // Listeners and their nodes stay alive through their own handlers, which may remove them.
    std::vector<RefPtr<Node>> nodes;
    for (auto* l : order) {
      l->retain();
      nodes.emplace_back(l->node_);
    }
    for (size_t i = 0; i < order.size(); ++i) {
      auto* l = order[i];
      // Asked again because an earlier handler of this touch may have removed, disabled or paused
      // this listener.
      if (!isLive(l) || !l->onTouchBegan) continue;
      if (l->onTouchBegan(&touch_, nullptr)) {
        // The claim needs its own reference: those taken for the loop are given back at the end of
        // this branch.
        l->retain();
        claimed_.push_back(l);
        Node* node = nodes[i].get();
        if (node) node->retain();
        claimedNodes_.push_back(node);
        if (l->isSwallowTouches()) break;
      }
    }
    nodes.clear();
    for (auto* l : order) l->release();
  } else {
    touch_.previous_ = touch_.location_;
    touch_.location_ = location;
    auto claimed = claimed_;
    for (auto* l : claimed) l->retain();
    Director& director = Director::getInstance();
    bool sceneWasPending = director.hasPendingScene();
    bool receiverGone = false;
    for (auto* l : claimed) {
      // Only registration counts here, not isLive(): a listener paused or disabled since
      // touch-down still gets the rest of its touch.
      if (!l->registered_) continue;
      auto& handler = phase == TouchPhase::Moved   ? l->onTouchMoved
                      : phase == TouchPhase::Ended ? l->onTouchEnded
                                                   : l->onTouchCancelled;
      if (handler) handler(&touch_, nullptr);
      receiverGone |= !l->registered_ || (l->node_ && !l->node_->isRunning());
    }
    // A scene change that was already pending before the handlers ran does not count. With a
    // touch-up at 10.0 s, a touch-down at 10.3 s is held and one at 10.5 s goes through.
    if (phase == TouchPhase::Ended && (receiverGone || (!sceneWasPending && director.hasPendingScene())))
      heldUntil_ = director.getTotalTime() + kDoubleTapSeconds;
    for (auto* l : claimed) l->release();
    if (phase != TouchPhase::Moved) {
      releaseClaims();
      touchActive_ = false;
    }
  }
  --dispatching_;
  compact();
}

bool EventDispatcher::isHoldingNewTouches() const { return Director::getInstance().getTotalTime() < heldUntil_; }

std::vector<RefPtr<Node>> EventDispatcher::claimingNodes() const {
  return {claimedNodes_.begin(), claimedNodes_.end()};
}

// Keys have no claims and no swallowing: listeners hear them in registration order, whatever their
// fixed priority. Liveness is tested again before each call, since an earlier handler may have
// changed it.
void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
  StoreWriteBatch writes;
  ++dispatching_;
  std::vector<EventListenerKeyboard*> order;
  for (EventListener* l : listeners_)
    if (auto* k = dynamic_cast<EventListenerKeyboard*>(l); k && isLive(k)) order.push_back(k);
  for (auto* l : order) l->retain();
  for (auto* l : order) {
    if (!isLive(l)) continue;
    auto& handler = pressed ? l->onKeyPressed : l->onKeyReleased;
    if (handler) handler(key, nullptr);
  }
  for (auto* l : order) l->release();
  --dispatching_;
  compact();
}

}  // namespace engine
