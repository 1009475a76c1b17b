/*
 * Runs the timers of each target from update(), after the functions queued from other threads.
 * During an update, removal only marks a timer or an entry; compact() erases the marked ones once
 * the walk is over, so indices and entry pointers stay good while callbacks schedule and
 * unschedule. A target has one live entry, reached through entries_, which sets the running order,
 * and byTarget_, which serves lookups. Only the function queue is guarded by the mutex.
 */
#include "engine/base/Scheduler.h"

#include <algorithm>

#include "engine/node/Node.h"

namespace engine {

Scheduler::Entry* Scheduler::find(const Node* target) const {
  auto it = byTarget_.find(target);
  return it == byTarget_.end() ? nullptr : it->second;
}

void Scheduler::schedule(Callback callback, Node* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
  Entry* entry = find(target);
  if (!entry) {
    entry = new Entry;
    entry->target = target;
    entry->paused = paused;
    entries_.push_back(entry);
    byTarget_[target] = entry;
  }
  // The old timer is marked rather than erased, since it may be the one whose callback is running.
  for (Timer& t : entry->timers) {
    if (!t.removed && t.key == key) t.removed = true, needsCompaction_ = true;
  }
  Timer timer;
  timer.key = key;
  timer.callback = std::move(callback);
  timer.interval = std::max(0.0f, interval);
  timer.repeat = repeat;
  timer.delay = delay;
  timer.useDelay = delay > 0;
  // update() skips a timer until this frame: one added in frame 10 first runs in frame 11.
  timer.firstFrame = currentFrame_ + 1;
  entry->timers.push_back(std::move(timer));
}

void Scheduler::unschedule(const std::string& key, Node* target) {
  Entry* entry = find(target);
  if (!entry) return;
  for (Timer& t : entry->timers)
    if (!t.removed && t.key == key) t.removed = true, needsCompaction_ = true;
  if (!updating_) compact();
}

void Scheduler::unscheduleAllForTarget(Node* target) {
  Entry* entry = find(target);
  if (!entry) return;
  entry->removed = true;
  byTarget_.erase(target);
  for (Timer& t : entry->timers) t.removed = true;
  needsCompaction_ = true;
  if (!updating_) compact();
}

bool Scheduler::isScheduled(const std::string& key, const Node* target) const {
  Entry* entry = find(target);
  if (!entry) return false;
  return std::any_of(entry->timers.begin(), entry->timers.end(),
                     [&](const Timer& t) { return !t.removed && t.key == key; });
}

void Scheduler::pauseTarget(Node* target) {
  if (Entry* e = find(target)) e->paused = true;
}

void Scheduler::resumeTarget(Node* target) {
  if (Entry* e = find(target)) e->paused = false;
}

// Returns false when the timer has finished and must go.
bool Scheduler::runTimer(Entry& entry, size_t index, float dt) {
  Timer* t = &entry.timers[index];
  t->elapsed += dt;
  if (t->useDelay) {
    if (t->elapsed + kTimeEpsilon < t->delay) return true;
    t->elapsed -= t->delay;
    t->useDelay = false;
    Callback cb = t->callback;  // the callback may replace or remove its own timer
    float interval = static_cast<float>(t->interval > 0 ? t->interval : dt);
    cb(interval);
    // The callback may have added a timer and reallocated the vector, so the pointer is taken
    // again by index.
    t = &entry.timers[index];
    if (t->removed || entry.removed) return false;
    // `repeat` counts the calls after the first: with repeat 2, runs is 0, 1, 2 at the checks and
    // the third call ends the timer.
    if (t->repeat != kRepeatForever && t->runs++ >= t->repeat) return false;
  }
  if (t->interval <= 0) {
    Callback cb = t->callback;
    cb(dt);
    t = &entry.timers[index];
    t->elapsed = 0;
    return !(t->removed || entry.removed) && (t->repeat == kRepeatForever || t->runs++ < t->repeat);
  }
  // A long frame catches up with several calls: from zero elapsed, interval 0.25 and dt 0.6 give
  // two, and about 0.1 is carried to the next frame.
  while (t->elapsed + kTimeEpsilon >= t->interval) {
    t->elapsed -= t->interval;
    Callback cb = t->callback;
    cb(static_cast<float>(t->interval));
    t = &entry.timers[index];
    if (t->removed || entry.removed) return false;
    if (t->repeat != kRepeatForever && t->runs++ >= t->repeat) return false;
  }
  return true;
}

void Scheduler::performFunctionInMainThread(std::function<void()> function) {
  std::lock_guard<std::mutex> lock(queueMutex_);
  queued_.push_back(std::move(function));
}

void Scheduler::runQueuedFunctions() {
  std::vector<std::function<void()>> functions;
  {
    // Swapping lets the functions run without the lock; those they queue wait for the next call.
    std::lock_guard<std::mutex> lock(queueMutex_);
    functions.swap(queued_);
  }
  for (auto& function : functions) function();
}

void Scheduler::discardQueuedFunctions() {
  // Declared before the lock, so the dropped functions are destroyed after the mutex is released;
  // a destructor that queues a function would otherwise deadlock.
  std::vector<std::function<void()>> functions;
  std::lock_guard<std::mutex> lock(queueMutex_);
  functions.swap(queued_);
}

void Scheduler::restartFrames() {
  currentFrame_ = 0;
  // Without this a timer due from frame 5001 would be skipped until the restarted count got there.
  for (Entry* entry : entries_)
    for (Timer& timer : entry->timers) timer.firstFrame = 0;
}

void Scheduler::update(float dt, unsigned long frame) {
  runQueuedFunctions();
  currentFrame_ = frame;
  updating_ = true;
  // Entries added during the update are appended and skipped through firstFrame.
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry* entry = entries_[i];
    if (entry->removed || entry->paused) continue;
    Node* target = entry->target;
    target->retain();  // a callback may remove the node's last owner
    for (size_t j = 0; j < entry->timers.size(); ++j) {
      if (entry->removed || entry->paused) break;
      Timer& t = entry->timers[j];
      if (t.removed || t.firstFrame > frame) continue;
      if (!runTimer(*entry, j, dt)) {
        entry->timers[j].removed = true;
        needsCompaction_ = true;
      }
    }
    target->release();
  }
  updating_ = false;
  if (needsCompaction_) compact();
}

void Scheduler::compact() {
  needsCompaction_ = false;
  for (Entry* e : entries_) {
    std::erase_if(e->timers, [](const Timer& t) { return t.removed; });
    // An entry already marked has left byTarget_, and its target may since have a new entry there,
    // which erasing by target would lose.
    if (e->timers.empty() && !e->removed) {
      e->removed = true;
      byTarget_.erase(e->target);
    }
  }
  std::erase_if(entries_, [](Entry* e) {
    if (!e->removed) return false;
    delete e;
    return true;
  });
}

}  // namespace engine
