// Steps the running actions of every node once per frame, after the schedules. Targets are
// stepped in the order they first ran an action. A target is retained while it has actions.
// An action started while a frame is being updated takes its first step in the next frame.
#pragma once
#include <cstddef>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

class ActionManager {
 public:
  ~ActionManager();
  void addAction(Action* action, Node* target, bool paused);
  void removeAction(Action* action);
  void removeAllActionsFromTarget(Node* target);
  void removeActionByTag(int tag, Node* target);
  Action* getActionByTag(int tag, const Node* target) const;
  size_t getNumberOfRunningActionsInTarget(const Node* target) const;
  void pauseTarget(Node* target);
  void resumeTarget(Node* target);
  void update(float dt, unsigned long frame);
  // The frame count starts again from zero (the director's reset); actions that survive run on.
  void restartFrames();

 private:
  struct Element {
    Node* target = nullptr;
    std::vector<Action*> actions;  // null = removed, compacted later
    size_t count = 0;
    bool paused = false;
  };
  Element* find(const Node* target) const;
  void removeAt(Element& element, size_t index);
  void compact();

  std::vector<Element*> elements_;
  std::unordered_map<const Node*, Element*> byTarget_;
  bool updating_ = false;
  bool needsCompaction_ = false;
  unsigned long currentFrame_ = 0;
};

}  // namespace engine
