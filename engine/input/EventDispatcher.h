// Touch and key dispatch.
// One-touch listeners get a touch in this order: fixed priority below 0 (ascending), then
// scene-graph listeners from the topmost node down, then fixed priority above 0 (ascending).
// The listener that accepts touch-down gets that touch's moves, end and cancel; a swallowing
// listener that accepts it hides it from the listeners after it. Listeners whose node is not
// running (or is paused) are skipped. Key listeners hear every key; the back key on release.
// A touch-up that replaced the scene or took away the node that received it (a button that
// closed its dialog) is a press that changed what lies under the finger: a touch that begins
// within the double-tap interval after it reaches nobody, so that the second tap of a double tap
// never acts on the screen or dialog the first one revealed.
#pragma once
#include <functional>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Node;

class Touch {
 public:
  int getId() const { return id_; }
  // Design coordinates.
  Vec2 getLocation() const { return location_; }
  Vec2 getPreviousLocation() const { return previous_; }
  Vec2 getStartLocation() const { return start_; }

 private:
  friend class EventDispatcher;
  int id_ = 0;
  Vec2 location_, previous_, start_;
};

class Event {};

// Back and Menu are the phone's keys; the rest come from a desktop keyboard or a gamepad.
enum class KeyCode { Back, Menu, Other, Left, Right, Up, Down, Enter, Space, Tab, Digit1, Digit2, Digit3 };

class EventListener : public Ref {
 public:
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }

 private:
  friend class EventDispatcher;
  bool enabled_ = true;
  bool registered_ = false;
  bool paused_ = false;
  Node* node_ = nullptr;  // scene-graph listener: its node; fixed listener: its optional owner
  int fixedPriority_ = 0;
  unsigned order_ = 0;
};

class EventListenerTouchOneByOne : public EventListener {
 public:
  static EventListenerTouchOneByOne* create();
  // A swallowing listener that hands each phase to the owner's own onTouchBegan, onTouchMoved,
  // onTouchEnded and onTouchCancelled(Touch*, Event*); the owner must outlive it.
  template <class Owner>
  static EventListenerTouchOneByOne* createSwallowingFor(Owner* owner) {
    EventListenerTouchOneByOne* listener = create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [owner](Touch* t, Event* e) { return owner->onTouchBegan(t, e); };
    listener->onTouchMoved = [owner](Touch* t, Event* e) { owner->onTouchMoved(t, e); };
    listener->onTouchEnded = [owner](Touch* t, Event* e) { owner->onTouchEnded(t, e); };
    listener->onTouchCancelled = [owner](Touch* t, Event* e) { owner->onTouchCancelled(t, e); };
    return listener;
  }
  bool init() { return true; }
  void setSwallowTouches(bool swallow) { swallow_ = swallow; }
  bool isSwallowTouches() const { return swallow_; }

  std::function<bool(Touch*, Event*)> onTouchBegan;
  std::function<void(Touch*, Event*)> onTouchMoved;
  std::function<void(Touch*, Event*)> onTouchEnded;
  std::function<void(Touch*, Event*)> onTouchCancelled;

 private:
  bool swallow_ = false;
};

class EventListenerKeyboard : public EventListener {
 public:
  static EventListenerKeyboard* create();
  bool init() { return true; }
  std::function<void(KeyCode, Event*)> onKeyPressed;
  std::function<void(KeyCode, Event*)> onKeyReleased;
};

class EventDispatcher {
 public:
  ~EventDispatcher();
  // The listener follows the node: skipped while the node is not running, removed with it.
  void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
  // priority must not be 0. An owner, when given, removes the listener when it is cleaned up
  // and the listener is skipped while the owner is not running.
  void addEventListenerWithFixedPriority(EventListener* listener, int priority, Node* owner = nullptr);
  void removeEventListener(EventListener* listener);
  void removeEventListenersForTarget(Node* node);
  void removeAllEventListeners();
  void pauseEventListenersForTarget(Node* node);
  void resumeEventListenersForTarget(Node* node);

  enum class TouchPhase { Began, Moved, Ended, Cancelled };
  // One touch (id 0) at a design-space point.
  void dispatchTouch(TouchPhase phase, Vec2 location);
  void dispatchKey(KeyCode key, bool pressed);
  // Whether a key that asks for finer steps (Shift, a gamepad's shoulder) is held; the back end
  // keeps it current.
  void setFineModifier(bool held) { fineModifier_ = held; }
  bool isFineModifierHeld() const { return fineModifier_; }
  // True between touch-down and touch-up of an accepted touch.
  bool isTouchActive() const { return touchActive_; }
  // The nodes of the listeners that claimed the current touch, in claiming order (null for a
  // fixed-priority listener without an owner). Tools use it to tell who took a touch. A node that
  // removed itself while it took the touch (a card closing on the tap) is still named: the claim
  // keeps it alive until the touch ends, and the answer keeps it alive while the caller holds it.
  std::vector<RefPtr<Node>> claimingNodes() const;

  // A double tap's second touch-down follows the first touch-up within this time.
  static constexpr double kDoubleTapSeconds = 0.4;
  // Whether a touch that began now would be held back (see above).
  bool isHoldingNewTouches() const;
  // Forgets a held interval (a fresh run starts its clock from zero).
  void releaseHeldTouches() { heldUntil_ = -1; }

 private:
  bool isLive(const EventListener* listener) const;
  void releaseClaims();
  std::vector<EventListenerTouchOneByOne*> touchOrder() const;
  void compact();

  std::vector<EventListener*> listeners_;  // in registration order; null = removed
  std::vector<EventListenerTouchOneByOne*> claimed_;
  std::vector<Node*> claimedNodes_;  // retained beside claimed_, one for one (null without an owner)
  Touch touch_;
  bool touchActive_ = false;
  bool fineModifier_ = false;
  int dispatching_ = 0;
  unsigned nextOrder_ = 0;
  double heldUntil_ = -1;  // director time before which a new touch reaches no listener
};

}  // namespace engine
