/*
 * Finds which registered item lies under a touch and hands it to the subclass. Items enter through
 * addLsTouch and stay retained until removeLsTouch; sendTouchMessage tests them against the touch
 * point, lets getPriorityTouch choose between overlapping ones and calls touchEventAction once,
 * with null when nothing was hit.
 */
#include "Classes/screens/LsTouch.h"

#include <algorithm>
#include <cmath>

#include "engine/input/EventDispatcher.h"

using namespace engine;

LsTouch* LsTouch::create() { return makeAutoreleased<LsTouch>(); }

void LsTouch::setDisplay(Sprite* sprite) {
  removeChildByTag(kDisplayTag);
  if (sprite) addChild(sprite, 0, kDisplayTag);
}

Sprite* LsTouch::getDisplay() const { return dynamic_cast<Sprite*>(getChildByTag(kDisplayTag)); }

bool LsTouch::containsTouchLocation(Vec2 world) const {
  Sprite* display = getDisplay();
  if (!display) return false;
  Vec2 local = display->convertToNodeSpaceAR(world);
  Size size = display->getContentSize();
  // The local point is measured from the anchor, so half the size is allowed each way: a sprite 60
  // wide accepts x from -30 to 30, edges included.
  return std::fabs(local.x) <= size.width / 2 && std::fabs(local.y) <= size.height / 2;
}

void LsTouchEvent::addLsTouch(LsTouch* item, int eventId) {
  if (!item) return;
  item->setEventId(eventId);
  items_.emplace_back(item);
}

// Drops every entry for the item and with them the registry's references; a caller that still
// needs the item must hold its own.
void LsTouchEvent::removeLsTouch(LsTouch* item) {
  items_.erase(std::remove_if(items_.begin(), items_.end(), [item](const RefPtr<LsTouch>& kept) {
                 return kept.get() == item;
               }),
               items_.end());
}

void LsTouchEvent::sendTouchMessage(Touch* touch, int phase) {
  LsTouch* winner = nullptr;
  // A copy: the action may register or drop items.
  std::vector<RefPtr<LsTouch>> items = items_;
  for (const auto& item : items) {
    if (!item->isRunning() || !item->isVisible() || !item->containsTouchLocation(touch->getLocation())) continue;
    winner = winner ? getPriorityTouch(winner, item.get()) : item.get();
  }
  touchEventAction(winner, phase);
}

// Each chain runs from the item up to its root, so the first node of chainA also found in chainB
// is the nearest common ancestor. For two siblings that is the parent, and the branches compared
// are the items themselves.
LsTouch* LsTouchEvent::getPriorityTouch(LsTouch* a, LsTouch* b) {
  if (!a->getParent()) return a;
  if (a == b) return a;
  std::vector<Node*> chainA, chainB;
  for (Node* n = a; n; n = n->getParent()) chainA.push_back(n);
  for (Node* n = b; n; n = n->getParent()) chainB.push_back(n);
  // The nearest common ancestor and, below it, the child on each branch.
  for (size_t i = 0; i < chainA.size(); ++i) {
    auto found = std::find(chainB.begin(), chainB.end(), chainA[i]);
    if (found == chainB.end()) continue;
    size_t j = static_cast<size_t>(found - chainB.begin());
    if (i == 0) return b;  // a holds b: b is drawn over it
    if (j == 0) return a;
    Node* branchA = chainA[i - 1];
    Node* branchB = chainB[j - 1];
    if (branchA->getLocalZOrder() != branchB->getLocalZOrder()) {
      return branchA->getLocalZOrder() > branchB->getLocalZOrder() ? a : b;
    }
    // With equal z-order, the later child in the parent's list is drawn over the earlier one and
    // wins.
    const auto& children = chainA[i]->getChildren();
    auto indexA = std::find(children.begin(), children.end(), branchA);
    auto indexB = std::find(children.begin(), children.end(), branchB);
    return indexA > indexB ? a : b;
  }
  return b;  // in different trees: neither lies over the other, so the later one stands
}
