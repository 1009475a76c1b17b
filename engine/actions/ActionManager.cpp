/*
 * Keeps one heap-allocated element for each node with actions, listed in stepping order and also
 * found by node. While update walks the lists by index, callbacks may add or remove actions:
 * additions go to the end, and a removal nulls its slot and lowers the count, so indices stay
 * valid. Once no walk is in progress, compact drops the nulls and the empty elements. The manager
 * holds a reference on each listed action and one on each element's node.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/node/Node.h"

namespace engine {

ActionManager::~ActionManager() {
  // The process is ending; nodes still held here are leaked on purpose rather than destroyed
  // in an undefined order.
  for (Element* e : elements_) delete e;
}

ActionManager::Element* ActionManager::find(const Node* target) const {
  auto it = byTarget_.find(target);
  return it == byTarget_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
  if (!action || !target) return;
  Element* e = find(target);
  if (!e) {
    e = new Element;
    e->target = target;
    // The flag counts only for a new element; a node that already has one keeps its paused state.
    e->paused = paused;
    target->retain();
    elements_.push_back(e);
    byTarget_[target] = e;
  }
  action->retain();
  // An action added by a callback during frame 7 gets 8 here, so the walk still in progress skips
  // it.
  action->firstFrame_ = currentFrame_ + 1;
  e->actions.push_back(action);
  ++e->count;
  action->startWithTarget(target);
}

void ActionManager::removeAt(Element& e, size_t index) {
  Action* a = e.actions[index];
  if (!a) return;
  // Slot and count change before stop and release, since either may run code that calls back into
  // the manager.
  e.actions[index] = nullptr;
  --e.count;
  needsCompaction_ = true;
  a->stop();
  a->release();
}

void ActionManager::removeAction(Action* action) {
  if (!action || !action->getTarget()) return;
  Element* e = find(action->getTarget());
  if (!e) return;
  auto it = std::find(e->actions.begin(), e->actions.end(), action);
  if (it != e->actions.end()) removeAt(*e, static_cast<size_t>(it - e->actions.begin()));
  if (!updating_) compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
  Element* e = find(target);
  if (!e) return;
  for (size_t i = 0; i < e->actions.size(); ++i) removeAt(*e, i);
  if (!updating_) compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
  Element* e = find(target);
  if (!e) return;
  for (size_t i = 0; i < e->actions.size(); ++i) {
    if (e->actions[i] && e->actions[i]->getTag() == tag) {
      removeAt(*e, i);
      break;
    }
  }
  if (!updating_) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  Element* e = find(target);
  if (!e) return nullptr;
  for (Action* a : e->actions)
    if (a && a->getTag() == tag) return a;
  return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
  Element* e = find(target);
  return e ? e->count : 0;
}

void ActionManager::pauseTarget(Node* target) {
  if (Element* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
  if (Element* e = find(target)) e->paused = false;
}

void ActionManager::restartFrames() {
  // Without this reset, an action marked for frame 501 would stand still until the new count
  // reached 501.
  currentFrame_ = 0;
  for (Element* element : elements_)
    for (Action* action : element->actions)
      if (action) action->firstFrame_ = 0;
}

void ActionManager::update(float dt, unsigned long frame) {
  currentFrame_ = frame;
  updating_ = true;
  for (size_t i = 0; i < elements_.size(); ++i) {
    Element* e = elements_[i];
    if (e->paused || e->count == 0) continue;
    for (size_t j = 0; j < e->actions.size(); ++j) {
      Action* a = e->actions[j];
      if (!a || a->firstFrame_ > frame) continue;
      a->retain();  // a callback may stop it (and every other action of the node)
      a->step(dt);
      // If a callback removed the action during its step, the slot is already null and there is
      // nothing left to finish.
      if (e->actions[j] == a && a->isDone()) removeAt(*e, j);
      a->release();
      if (e->paused) break;
    }
  }
  updating_ = false;
  if (needsCompaction_) compact();
}

void ActionManager::compact() {
  needsCompaction_ = false;
  std::vector<Node*> released;
  std::erase_if(elements_, [&](Element* e) {
    if (e->count != 0) {
      std::erase(e->actions, nullptr);
      return false;
    }
    // With the map entry gone before the release below, a node destructor that removes its actions
    // finds no element and returns.
    byTarget_.erase(e->target);
    released.push_back(e->target);
    delete e;
    return true;
  });
  // Releasing may destroy a node, whose destructor calls back into this manager.
  for (Node* n : released) n->release();
}

}  // namespace engine
