// The director owns the frame loop and the running scene.
// One frame: schedules, then actions, then a pending scene switch, then drawing (when the
// platform has a renderer), then the autorelease pool is drained, then the frame's store writes
// are committed (one transaction a frame, see UserDefault). The back end calls
// drawFrame(dt) with the frame's time; nothing in the engine reads a clock of its own.
#pragma once
#include <cstdint>

#include "engine/actions/ActionManager.h"
#include "engine/base/Scheduler.h"
#include "engine/base/Types.h"
#include "engine/input/EventDispatcher.h"

namespace engine {

class Scene;

class Director {
 public:
  static Director& getInstance();

  // The design width is fixed; the visible height follows the window's aspect ratio.
  void setDesignResolution(float width, float height);
  // The window in pixels; sets the visible design height to designWidth * height / width.
  void setFrameSize(float width, float height);
  // Sets the visible design height directly (the headless driver's window height).
  void setVisibleHeight(float height);
  Size getWinSize() const { return winSize_; }
  Size getVisibleSize() const { return winSize_; }
  Vec2 getVisibleOrigin() const { return {}; }
  Size getDesignResolution() const { return designSize_; }
  Size getFrameSize() const { return frameSize_; }
  void setContentScaleFactor(float factor) { contentScaleFactor_ = factor; }
  float getContentScaleFactor() const { return contentScaleFactor_; }

  void runWithScene(Scene* scene);
  // Takes effect in the next frame: the old scene exits and is released, then the new one enters.
  void replaceScene(Scene* scene);
  Scene* getRunningScene() const { return runningScene_; }
  bool hasPendingScene() const { return nextScene_ != nullptr; }

  // Seconds per frame that the back end should aim for.
  void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
  double getAnimationInterval() const { return animationInterval_; }
  // Stopping the frame loop: drawFrame does nothing until it is started again.
  void stopAnimation() { animating_ = false; }
  void startAnimation() { animating_ = true; }
  bool isAnimating() const { return animating_; }
  // Pausing keeps drawing but freezes schedules and actions.
  void pause() { paused_ = true; }
  void resume() { paused_ = false; }
  bool isPaused() const { return paused_; }
  // Ends the application: the frame loop stops for good and the back end leaves its loop (the
  // window closes, the headless driver ends its run). Only reset() undoes it. Nothing happens
  // when the platform refuses (Platform::requestEnd).
  void end();
  bool hasEnded() const { return ended_; }

  void drawFrame(float dt);
  // Frames run so far and their summed time.
  unsigned long getFrameCount() const { return frameCount_; }
  double getTotalTime() const { return totalTime_; }
  bool isUpdating() const { return updating_; }

  Scheduler& getScheduler() { return scheduler_; }
  ActionManager& getActionManager() { return actionManager_; }
  EventDispatcher& getEventDispatcher() { return eventDispatcher_; }

  // Exits and releases every scene, drops every event listener and queued function and drains the pool: a clean
  // slate for the next run.
  void reset();

 private:
  Director();
  void switchScene();
  // The running scene exits, is cleaned up and released.
  void endRunningScene();

  Scheduler scheduler_;
  ActionManager actionManager_;
  EventDispatcher eventDispatcher_;
  Size designSize_{320, 480};
  Size frameSize_{320, 480};
  Size winSize_{320, 480};
  float contentScaleFactor_ = 1;
  Scene* runningScene_ = nullptr;
  Scene* nextScene_ = nullptr;
  double animationInterval_ = 1.0 / 60;
  bool animating_ = true;
  bool paused_ = false;
  bool ended_ = false;
  bool updating_ = false;
  unsigned long frameCount_ = 0;
  double totalTime_ = 0;
};

}  // namespace engine
