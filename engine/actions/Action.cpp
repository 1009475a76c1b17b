/*
 * Runs timed and instant changes on a node. For interval actions, step turns elapsed time into a
 * fraction from 0 to 1 and update applies that fraction; composites and easings drive their
 * children through update, so a child's own clock doesn't advance there. Start values are read
 * from the node in startWithTarget, which must therefore come before update and again for each new
 * round. A callback may stop the action that is running it, which clears target_, so composites
 * test target_ again after calling into a child.
 */
#include "engine/actions/Action.h"

#include <algorithm>
#include <cmath>

#include "engine/node/Node.h"

namespace engine {
namespace {

template <class T, class... Args>
T* makeAction(Args&&... args) {
  return makeAutoreleased<T>(std::forward<Args>(args)...);
}

// The vectors hold raw pointers, so each entry owns one reference. An action listed twice is
// retained twice and released twice.
void retainAll(const std::vector<FiniteTimeAction*>& actions) {
  for (auto* a : actions) a->retain();
}
void releaseAll(const std::vector<FiniteTimeAction*>& actions) {
  for (auto* a : actions) a->release();
}
bool anyNull(const std::vector<FiniteTimeAction*>& actions) {
  return std::any_of(actions.begin(), actions.end(), [](auto* a) { return a == nullptr; });
}

}  // namespace

void ActionInstant::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  done_ = false;
}
void ActionInstant::step(float) { update(1); }
// The flag is set before execute, so a callback that leads back here can't run the action a second
// time. Only a new start arms it again.
void ActionInstant::update(float) {
  if (done_) return;
  done_ = true;
  execute();
}

bool ActionInterval::initWithDuration(float duration) {
  duration_ = std::max(0.0f, duration);
  return true;
}
void ActionInterval::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  elapsed_ = 0;
}
bool ActionInterval::isDone() const { return elapsed_ + kTimeEpsilon >= duration_; }
// A duration of zero gives 1 at once instead of dividing by it. Within kTimeEpsilon of the end the
// fraction is snapped to exactly 1, by the same test as isDone, so an action can't count as done
// without having applied its end value.
void ActionInterval::step(float dt) {
  elapsed_ += dt;
  double t = duration_ > 0 ? elapsed_ / duration_ : 1.0;
  if (elapsed_ + kTimeEpsilon >= duration_) t = 1.0;
  update(static_cast<float>(std::clamp(t, 0.0, 1.0)));
}

// MoveTo / MoveBy
MoveTo* MoveTo::create(float duration, Vec2 position) { return makeAction<MoveTo>(duration, position); }
bool MoveTo::init(float duration, Vec2 position) {
  end_ = position;
  return initWithDuration(duration);
}
void MoveTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getPosition();
  delta_ = end_ - start_;
}
void MoveTo::update(float t) {
  if (target_) target_->setPosition(start_ + delta_ * t);
}
MoveBy* MoveBy::create(float duration, Vec2 delta) {
  auto* a = new MoveBy();
  a->init(duration, delta);
  a->autorelease();
  return a;
}
// Calls the ActionInterval start directly, since MoveTo's would turn the offset into a distance
// from the current position. The start is read anew each time, so three repeats of a move by 10
// add up to 30.
void MoveBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getPosition();
  delta_ = end_;  // for MoveBy the stored point is the offset
}

// ScaleTo
ScaleTo* ScaleTo::create(float duration, float sx, float sy) { return makeAction<ScaleTo>(duration, sx, sy); }
bool ScaleTo::init(float duration, float sx, float sy) {
  endX_ = sx, endY_ = sy;
  return initWithDuration(duration);
}
void ScaleTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  startX_ = target->getScaleX(), startY_ = target->getScaleY();
}
void ScaleTo::update(float t) {
  if (target_) target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
}

// RotateTo
RotateTo* RotateTo::create(float duration, float degrees) { return makeAction<RotateTo>(duration, degrees); }
bool RotateTo::init(float duration, float degrees) {
  end_ = degrees;
  return initWithDuration(duration);
}
// Takes the shorter way round: from 350 to 10 the difference is -340, which becomes +20. The node
// then ends at 370, the same direction as 10, not at the number given. A difference of exactly 180
// keeps its sign.
void RotateTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getRotation();
  float diff = std::fmod(end_ - start_, 360.0f);
  if (diff > 180) diff -= 360;
  if (diff < -180) diff += 360;
  delta_ = diff;
}
void RotateTo::update(float t) {
  if (target_) target_->setRotation(t >= 1 ? start_ + delta_ : start_ + delta_ * t);
}

// RotateBy
RotateBy* RotateBy::create(float duration, float degrees) { return makeAction<RotateBy>(duration, degrees); }
bool RotateBy::init(float duration, float degrees) {
  delta_ = degrees;
  return initWithDuration(duration);
}
void RotateBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getRotation();
}
// The fraction is capped at 1, so an easing that overshoots doesn't turn the node past its full
// angle, whereas MoveTo and ScaleTo do follow an overshoot.
void RotateBy::update(float t) {
  if (target_) target_->setRotation(start_ + delta_ * std::min(t, 1.0f));
}

// Fades
FadeTo* FadeTo::create(float duration, uint8_t opacity) { return makeAction<FadeTo>(duration, opacity); }
bool FadeTo::init(float duration, uint8_t opacity) {
  to_ = opacity;
  return initWithDuration(duration);
}
void FadeTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  from_ = target->getOpacity();
}
// Rounds to the nearest step: halfway from 255 to 0 is 127.5, which gives 128.
void FadeTo::update(float t) {
  if (target_) target_->setOpacity(static_cast<uint8_t>(std::lround(from_ + (to_ - from_) * t)));
}
FadeIn* FadeIn::create(float duration) {
  auto* a = new FadeIn();
  a->init(duration, 255);
  a->autorelease();
  return a;
}
FadeOut* FadeOut::create(float duration) {
  auto* a = new FadeOut();
  a->init(duration, 0);
  a->autorelease();
  return a;
}

DelayTime* DelayTime::create(float duration) { return makeAction<DelayTime>(duration); }

// Sequence
Sequence* Sequence::create(std::vector<FiniteTimeAction*> actions) { return makeAction<Sequence>(std::move(actions)); }
// Rejects the list before retaining anything, so a failed init leaves no references to release.
// ends_ holds running totals: durations 1, 0.5 and 2 give 1, 1.5 and 3.5.
bool Sequence::init(std::vector<FiniteTimeAction*> actions) {
  if (actions.empty() || anyNull(actions)) return false;
  actions_ = std::move(actions);
  retainAll(actions_);
  double end = 0;
  for (auto* a : actions_) ends_.push_back(end += a->getDuration());
  return initWithDuration(static_cast<float>(end));
}
Sequence::~Sequence() { releaseAll(actions_); }
void Sequence::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  current_ = 0;
  currentStarted_ = false;
}
// Children before current_ were stopped as they finished and later ones never started, so at most
// one child needs stopping.
void Sequence::stop() {
  if (current_ < actions_.size() && currentStarted_) actions_[current_]->stop();
  ActionInterval::stop();
}
// Catches up through every child whose end has passed, so a long frame still gives each one its
// start, final update and stop, in order. With ends 1, 1.5 and 3.5, a fraction of 0.5 means time
// 1.75: the first two finish and the third gets 0.25 / 2 = 0.125.
void Sequence::update(float t) {
  // At the end, time is put well past the last total, so rounding in the float duration can't
  // leave the last child unfinished.
  double now = t >= 1 ? ends_.back() + 1 : t * static_cast<double>(duration_);
  while (target_ && current_ < actions_.size()) {
    FiniteTimeAction* a = actions_[current_];
    double begin = current_ == 0 ? 0 : ends_[current_ - 1];
    if (now + kTimeEpsilon < begin) return;
    Node* target = target_;
    if (!currentStarted_) {
      currentStarted_ = true;
      a->startWithTarget(target);
      if (!target_) return;  // a callback stopped this sequence
    }
    if (now + kTimeEpsilon >= ends_[current_]) {
      a->update(1);
      if (!target_) return;
      a->stop();
      ++current_;
      currentStarted_ = false;
      continue;
    }
    // The duration can't be zero here, because a child that ends where it begins was completed by
    // the branch above.
    a->update(static_cast<float>((now - begin) / a->getDuration()));
    return;
  }
}

// Spawn
Spawn* Spawn::create(std::vector<FiniteTimeAction*> actions) { return makeAction<Spawn>(std::move(actions)); }
bool Spawn::init(std::vector<FiniteTimeAction*> actions) {
  if (actions.empty() || anyNull(actions)) return false;
  actions_ = std::move(actions);
  retainAll(actions_);
  float longest = 0;
  for (auto* a : actions_) longest = std::max(longest, a->getDuration());
  return initWithDuration(longest);
}
Spawn::~Spawn() { releaseAll(actions_); }
// finished_ is sized before any child starts, because a child's start may stop the spawn, and stop
// indexes it.
void Spawn::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  finished_.assign(actions_.size(), false);
  for (auto* a : actions_) {
    a->startWithTarget(target);
    if (!target_) return;
  }
}
void Spawn::stop() {
  for (size_t i = 0; i < actions_.size(); ++i)
    if (!finished_[i]) actions_[i]->stop();
  finished_.assign(actions_.size(), true);
  ActionInterval::stop();
}
// Children share one clock but end separately: with durations 1 and 2, a fraction of 0.6 is time
// 1.2, so the first finishes and the second gets 0.6. A finished child gets no more updates.
void Spawn::update(float t) {
  double now = t * static_cast<double>(duration_);
  for (size_t i = 0; i < actions_.size() && target_; ++i) {
    if (finished_[i]) continue;
    FiniteTimeAction* a = actions_[i];
    double d = a->getDuration();
    bool ends = t >= 1 || now + kTimeEpsilon >= d;
    a->update(ends ? 1.0f : static_cast<float>(now / d));
    // If the child's update stopped the whole spawn, stop has already dealt with this child, and
    // it must not be stopped again.
    if (ends && target_ && !finished_[i]) {
      finished_[i] = true;
      a->stop();
    }
  }
}

// Repeat
Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) { return makeAction<Repeat>(action, times); }
bool Repeat::init(FiniteTimeAction* action, unsigned times) {
  if (!action || times == 0) return false;
  inner_ = action;
  inner_->retain();
  times_ = times;
  return initWithDuration(action->getDuration() * static_cast<float>(times));
}
Repeat::~Repeat() {
  if (inner_) inner_->release();
}
void Repeat::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  completed_ = 0;
  inner_->startWithTarget(target);
}
// Setting completed_ to times_ marks the inner action as no longer running, so a second call
// leaves it alone.
void Repeat::stop() {
  if (completed_ < times_) inner_->stop();
  completed_ = times_;
  ActionInterval::stop();
}
// Progress is counted in rounds, not seconds, so an inner action of zero duration works too. With
// three rounds, a fraction of 0.5 is 1.5: one round is completed and the next gets 0.5.
void Repeat::update(float t) {
  double total = t >= 1 ? times_ : t * static_cast<double>(times_);
  while (target_ && completed_ < times_ && total + kTimeEpsilon >= completed_ + 1.0) {
    inner_->update(1);
    if (!target_) return;
    inner_->stop();
    if (++completed_ < times_) inner_->startWithTarget(target_);
  }
  if (target_ && completed_ < times_) inner_->update(static_cast<float>(total - completed_));
}

// RepeatForever
RepeatForever* RepeatForever::create(ActionInterval* action) { return makeAction<RepeatForever>(action); }
bool RepeatForever::init(ActionInterval* action) {
  if (!action) return false;
  inner_ = action;
  inner_->retain();
  return true;
}
RepeatForever::~RepeatForever() {
  if (inner_) inner_->release();
}
void RepeatForever::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  elapsed_ = 0;
  inner_->startWithTarget(target);
}
void RepeatForever::stop() {
  if (target_) inner_->stop();
  Action::stop();
}
// Time left over from a round carries into the next, so the rhythm doesn't drift: with a round of
// 0.5, a step of 1.2 completes two rounds and leaves 0.2, a fraction of 0.4.
void RepeatForever::step(float dt) {
  double d = inner_->getDuration();
  elapsed_ += dt;
  // The loop below would never end with a zero duration, since subtracting it leaves elapsed_
  // unchanged.
  if (d <= 0) {  // nothing to wait for: one round per frame
    inner_->update(1);
    if (target_) inner_->startWithTarget(target_);
    elapsed_ = 0;
    return;
  }
  while (target_ && elapsed_ + kTimeEpsilon >= d) {
    inner_->update(1);
    if (!target_) return;
    inner_->stop();
    elapsed_ -= d;
    inner_->startWithTarget(target_);
  }
  // A round may finish up to kTimeEpsilon early, which leaves elapsed_ slightly negative, hence
  // the floor at zero.
  if (target_) inner_->update(static_cast<float>(std::max(0.0, elapsed_) / d));
}

// Easing
bool ActionEase::init(ActionInterval* inner) {
  if (!inner) return false;
  inner_ = inner;
  inner_->retain();
  return initWithDuration(inner->getDuration());
}
ActionEase::~ActionEase() {
  if (inner_) inner_->release();
}
void ActionEase::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  inner_->startWithTarget(target);
}
void ActionEase::stop() {
  inner_->stop();
  ActionInterval::stop();
}
// Only the fraction is reshaped; the duration stays that of the inner action, which is driven by
// update and never stepped.
void ActionEase::update(float t) { inner_->update(ease(t)); }

EaseSineIn* EaseSineIn::create(ActionInterval* inner) { return makeAction<EaseSineIn>(inner); }
// Starts slowly: 0.5 maps to about 0.29. The end is returned as exactly 1, because composites
// finish their children on a fraction of at least 1 and the float cosine may miss it.
float EaseSineIn::ease(float t) const {
  return t >= 1 ? 1.0f : 1.0f - std::cos(t * static_cast<float>(M_PI) / 2);
}

EaseBackOut* EaseBackOut::create(ActionInterval* inner) { return makeAction<EaseBackOut>(inner); }
// Runs past the target and comes back: the curve peaks at about 1.1 near 0.58, so a move by 100
// reaches 110 before settling at 100.
float EaseBackOut::ease(float t) const {
  if (t >= 1) return 1.0f;
  constexpr float overshoot = 1.70158f;
  t -= 1;
  return t * t * ((overshoot + 1) * t + overshoot) + 1;
}

// Instants
CallFunc* CallFunc::create(std::function<void()> callback) { return makeAction<CallFunc>(std::move(callback)); }
bool CallFunc::init(std::function<void()> callback) {
  callback_ = std::move(callback);
  return true;
}
// An empty callback is skipped, since calling an empty std::function throws.
void CallFunc::execute() {
  if (callback_) callback_();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> callback) {
  return makeAction<CallFuncN>(std::move(callback));
}
bool CallFuncN::init(std::function<void(Node*)> callback) {
  callback_ = std::move(callback);
  return true;
}
void CallFuncN::execute() {
  if (callback_) callback_(target_);
}

CallFuncND* CallFuncND::create(std::function<void(Node*, void*)> callback, void* data) {
  return makeAction<CallFuncND>(std::move(callback), data);
}
// The data pointer is only stored and handed on, never freed here, so what it points to must live
// until the callback has run.
bool CallFuncND::init(std::function<void(Node*, void*)> callback, void* data) {
  callback_ = std::move(callback);
  data_ = data;
  return true;
}
void CallFuncND::execute() {
  if (callback_) callback_(target_, data_);
}

RemoveSelf* RemoveSelf::create(bool cleanup) { return makeAction<RemoveSelf>(cleanup); }
void RemoveSelf::execute() {
  if (target_) target_->removeFromParentAndCleanup(cleanup_);
}

Show* Show::create() { return makeAction<Show>(); }
void Show::execute() {
  if (target_) target_->setVisible(true);
}
Hide* Hide::create() { return makeAction<Hide>(); }
void Hide::execute() {
  if (target_) target_->setVisible(false);
}

}  // namespace engine
