// Per-node timers. Targets run in the order they were first scheduled; timers of one target in
// the order they were added. A timer added while the frame is being updated first runs in the
// next frame, so time is always counted from a frame boundary. A target is not retained: a node
// unschedules everything when it is destroyed.
// performFunctionInMainThread is the one door for other threads: the function waits in a locked
// queue and runs at the start of the next update, on the thread that runs the frames.
#pragma once
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Node;

class Scheduler {
 public:
  using Callback = std::function<void(float)>;
  static constexpr unsigned kRepeatForever = 0xFFFFFFFEu;

  // Replaces a timer with the same key on the same target. `paused`: the target is not running.
  void schedule(Callback callback, Node* target, float interval, unsigned repeat, float delay, bool paused,
                const std::string& key);
  void unschedule(const std::string& key, Node* target);
  void unscheduleAllForTarget(Node* target);
  bool isScheduled(const std::string& key, const Node* target) const;
  void pauseTarget(Node* target);
  void resumeTarget(Node* target);

  // Advances every timer by dt seconds (the director calls it once per frame), after running the
  // functions queued from other threads.
  void update(float dt, unsigned long frame);

  // Safe from any thread. Functions run in the order they were queued.
  void performFunctionInMainThread(std::function<void()> function);
  // Runs the queued functions now (the update does this first).
  void runQueuedFunctions();
  // Drops them unrun (a clean slate for the next run).
  void discardQueuedFunctions();
  // The frame count starts again from zero (the director's reset); timers that survive run on.
  void restartFrames();

 private:
  struct Timer {
    std::string key;
    Callback callback;
    double interval = 0, delay = 0, elapsed = 0;
    unsigned repeat = 0, runs = 0;
    bool useDelay = false, removed = false;
    unsigned long firstFrame = 0;
  };
  struct Entry {
    Node* target = nullptr;
    std::vector<Timer> timers;
    bool paused = false;
    bool removed = false;
  };
  Entry* find(const Node* target) const;
  void compact();
  bool runTimer(Entry& entry, size_t index, float dt);

  std::mutex queueMutex_;
  std::vector<std::function<void()>> queued_;
  std::vector<Entry*> entries_;  // in order of first scheduling
  std::unordered_map<const Node*, Entry*> byTarget_;
  bool updating_ = false;
  bool needsCompaction_ = false;
  unsigned long currentFrame_ = 0;
};

}  // namespace engine
