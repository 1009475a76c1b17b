// The level map's touch items: a node that shows one sprite and carries an event id, and the
// registry that finds which item a touch falls on. The map registers each level icon here and
// hears, through touchEventAction, the item under the finger with the phase of the touch
// (0 = down, 1 = tap, 2 = up).
#pragma once
#include <vector>

#include "engine/base/Ref.h"
#include "engine/node/Node.h"
#include "engine/sprite/Sprite.h"

namespace engine {
class Touch;
}

class LsTouch : public engine::Node {
 public:
  static constexpr int kDisplayTag = 100;
  static LsTouch* create();

  // Replaces the shown sprite (the child tagged kDisplayTag).
  void setDisplay(engine::Sprite* sprite);
  engine::Sprite* getDisplay() const;
  void setEventId(int id) { eventId_ = id; }
  int getEventId() const { return eventId_; }
  // Whether a world point lies on the shown sprite's content rectangle, centred on its anchor.
  bool containsTouchLocation(engine::Vec2 world) const;

 private:
  int eventId_ = 0;
};

class LsTouchEvent {
 public:
  virtual ~LsTouchEvent() = default;

  // Sets the item's event id and keeps it (retained) in registration order.
  void addLsTouch(LsTouch* item, int eventId);
  void removeLsTouch(LsTouch* item);
  const std::vector<engine::RefPtr<LsTouch>>& touchItems() const { return items_; }

  // Hit-tests the registered items that are on screen and visible, keeps the topmost of those
  // hit (getPriorityTouch) and reports it, or null, with the phase.
  void sendTouchMessage(engine::Touch* touch, int phase);
  // Which of two items lies on top: compared through the children of their nearest common
  // ancestor, by local z-order and then by drawing order; a parentless `a` wins.
  static LsTouch* getPriorityTouch(LsTouch* a, LsTouch* b);

  virtual void touchEventAction(LsTouch* item, int phase) = 0;

 private:
  std::vector<engine::RefPtr<LsTouch>> items_;
};
