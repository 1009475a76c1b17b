// Actions change a node over time. A node runs an action with runAction; the action manager
// steps it once per frame while the node is running and releases it when it is done.
// Interval actions take their progress from the time elapsed since they started, so a sequence
// carries the time left over by one step into the next and chained durations are exact.
#pragma once
#include <functional>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Node;

class Action : public Ref {
 public:
  static constexpr int kInvalidTag = -1;
  virtual void startWithTarget(Node* target) { target_ = target; }
  virtual void stop() { target_ = nullptr; }
  virtual bool isDone() const { return true; }
  // dt: seconds since the last step.
  virtual void step(float dt) { (void)dt; }
  // t: progress from 0 to 1.
  virtual void update(float t) { (void)t; }
  Node* getTarget() const { return target_; }
  void setTag(int tag) { tag_ = tag; }
  int getTag() const { return tag_; }

 protected:
  Node* target_ = nullptr;

 private:
  friend class ActionManager;
  int tag_ = kInvalidTag;
  unsigned long firstFrame_ = 0;
};

class FiniteTimeAction : public Action {
 public:
  float getDuration() const { return duration_; }

 protected:
  float duration_ = 0;
};

class ActionInstant : public FiniteTimeAction {
 public:
  bool isDone() const override { return done_; }
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  void update(float t) override;

 protected:
  virtual void execute() = 0;

 private:
  bool done_ = false;
};

class ActionInterval : public FiniteTimeAction {
 public:
  bool initWithDuration(float duration);
  void startWithTarget(Node* target) override;
  bool isDone() const override;
  void step(float dt) override;
  double getElapsed() const { return elapsed_; }

 private:
  double elapsed_ = 0;
};

// --- interval actions ---

class MoveTo : public ActionInterval {
 public:
  static MoveTo* create(float duration, Vec2 position);
  bool init(float duration, Vec2 position);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  Vec2 start_, end_, delta_;
};

class MoveBy : public MoveTo {
 public:
  static MoveBy* create(float duration, Vec2 delta);
  void startWithTarget(Node* target) override;
};

class ScaleTo : public ActionInterval {
 public:
  static ScaleTo* create(float duration, float scale) { return create(duration, scale, scale); }
  static ScaleTo* create(float duration, float scaleX, float scaleY);
  bool init(float duration, float scaleX, float scaleY);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1;
};

class RotateTo : public ActionInterval {
 public:
  // Turns by the shorter way to the angle (degrees, clockwise).
  static RotateTo* create(float duration, float degrees);
  bool init(float duration, float degrees);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  float start_ = 0, end_ = 0, delta_ = 0;
};

class RotateBy : public ActionInterval {
 public:
  // Turns by `degrees` (clockwise) from wherever the node stands.
  static RotateBy* create(float duration, float degrees);
  bool init(float duration, float degrees);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  float start_ = 0, delta_ = 0;
};

class FadeTo : public ActionInterval {
 public:
  static FadeTo* create(float duration, uint8_t opacity);
  bool init(float duration, uint8_t opacity);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  uint8_t from_ = 255, to_ = 255;
};

class FadeIn : public FadeTo {
 public:
  static FadeIn* create(float duration);
};

class FadeOut : public FadeTo {
 public:
  static FadeOut* create(float duration);
};

class DelayTime : public ActionInterval {
 public:
  static DelayTime* create(float duration);
  bool init(float duration) { return initWithDuration(duration); }
};

// Runs its actions one after another.
class Sequence : public ActionInterval {
 public:
  static Sequence* create(std::vector<FiniteTimeAction*> actions);
  template <class... A>
  static Sequence* create(A*... actions) { return create(std::vector<FiniteTimeAction*>{actions...}); }
  bool init(std::vector<FiniteTimeAction*> actions);
  ~Sequence() override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

 private:
  std::vector<FiniteTimeAction*> actions_;
  std::vector<double> ends_;  // end time of each action
  size_t current_ = 0;        // first action not yet finished
  bool currentStarted_ = false;
};

// Runs its actions at the same time; lasts as long as the longest.
class Spawn : public ActionInterval {
 public:
  static Spawn* create(std::vector<FiniteTimeAction*> actions);
  template <class... A>
  static Spawn* create(A*... actions) { return create(std::vector<FiniteTimeAction*>{actions...}); }
  bool init(std::vector<FiniteTimeAction*> actions);
  ~Spawn() override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

 private:
  std::vector<FiniteTimeAction*> actions_;
  std::vector<bool> finished_;
};

class Repeat : public ActionInterval {
 public:
  static Repeat* create(FiniteTimeAction* action, unsigned times);
  bool init(FiniteTimeAction* action, unsigned times);
  ~Repeat() override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

 private:
  FiniteTimeAction* inner_ = nullptr;
  unsigned times_ = 1, completed_ = 0;
};

class RepeatForever : public Action {
 public:
  static RepeatForever* create(ActionInterval* action);
  bool init(ActionInterval* action);
  ~RepeatForever() override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void step(float dt) override;
  bool isDone() const override { return false; }

 private:
  ActionInterval* inner_ = nullptr;
  double elapsed_ = 0;
};

// Eases the progress of an inner interval action.
class ActionEase : public ActionInterval {
 public:
  bool init(ActionInterval* inner);
  ~ActionEase() override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

 protected:
  virtual float ease(float t) const = 0;

 private:
  ActionInterval* inner_ = nullptr;
};

class EaseSineIn : public ActionEase {
 public:
  static EaseSineIn* create(ActionInterval* inner);

 protected:
  float ease(float t) const override;
};

class EaseBackOut : public ActionEase {
 public:
  static EaseBackOut* create(ActionInterval* inner);

 protected:
  float ease(float t) const override;
};

// --- instant actions ---

class CallFunc : public ActionInstant {
 public:
  static CallFunc* create(std::function<void()> callback);
  bool init(std::function<void()> callback);

 protected:
  void execute() override;

 private:
  std::function<void()> callback_;
};

// Calls back with the node that runs it.
class CallFuncN : public ActionInstant {
 public:
  static CallFuncN* create(std::function<void(Node*)> callback);
  bool init(std::function<void(Node*)> callback);

 protected:
  void execute() override;

 private:
  std::function<void(Node*)> callback_;
};

// Calls back with the node and a pointer the caller chose (not owned).
class CallFuncND : public ActionInstant {
 public:
  static CallFuncND* create(std::function<void(Node*, void*)> callback, void* data);
  bool init(std::function<void(Node*, void*)> callback, void* data);

 protected:
  void execute() override;

 private:
  std::function<void(Node*, void*)> callback_;
  void* data_ = nullptr;
};

class RemoveSelf : public ActionInstant {
 public:
  static RemoveSelf* create(bool cleanup = true);
  bool init(bool cleanup) { cleanup_ = cleanup; return true; }

 protected:
  void execute() override;

 private:
  bool cleanup_ = true;
};

class Show : public ActionInstant {
 public:
  static Show* create();
  bool init() { return true; }

 protected:
  void execute() override;
};

class Hide : public ActionInstant {
 public:
  static Hide* create();
  bool init() { return true; }

 protected:
  void execute() override;
};

}  // namespace engine
