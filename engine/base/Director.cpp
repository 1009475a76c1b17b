#include "engine/base/Director.h"

#include "engine/base/Ref.h"
#include "engine/node/Node.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Renderer.h"
#include "engine/storage/UserDefault.h"

namespace engine {

Director& Director::getInstance() {
  static Director* director = new Director();  // lives for the process, never destroyed
  return *director;
}

Director::Director() = default;

void Director::setDesignResolution(float width, float height) {
  designSize_ = {width, height};
  setFrameSize(frameSize_.width, frameSize_.height);
}

void Director::setFrameSize(float width, float height) {
  frameSize_ = {width, height};
  if (width > 0 && height > 0) winSize_ = {designSize_.width, designSize_.width * height / width};
}

void Director::setVisibleHeight(float height) {
  winSize_ = {designSize_.width, height};
  frameSize_ = winSize_;
}

void Director::runWithScene(Scene* scene) {
  if (!scene || runningScene_) {
    replaceScene(scene);
    return;
  }
  scene->retain();
  runningScene_ = scene;
  scene->onEnter();
}

void Director::replaceScene(Scene* scene) {
  if (!scene) return;
  scene->retain();
  if (nextScene_) nextScene_->release();
  nextScene_ = scene;
}

void Director::endRunningScene() {
  if (Scene* old = runningScene_) {
    runningScene_ = nullptr;
    old->onExit();
    old->cleanup();
    old->release();
  }
}

void Director::switchScene() {
  Scene* next = nextScene_;
  nextScene_ = nullptr;
  endRunningScene();
  runningScene_ = next;
  next->onEnter();
}

void Director::end() {
  if (!getPlatform().requestEnd()) return;
  ended_ = true;
  animating_ = false;
}

void Director::drawFrame(float dt) {
  if (!animating_ || ended_) return;
  // The frame's store writes share one commit at its end (or the end of a batch around the frame).
  StoreWriteBatch writes;
  if (!paused_) {
    ++frameCount_;
    totalTime_ += dt;
    updating_ = true;
    scheduler_.update(dt, frameCount_);
    actionManager_.update(dt, frameCount_);
    updating_ = false;
  }
  if (nextScene_) switchScene();
  if (Renderer* renderer = getPlatform().renderer(); renderer && runningScene_) {
    renderer->beginFrame(winSize_);
    runningScene_->visit(*renderer, AffineTransform(), 1.0f);
    renderer->endFrame();
  }
  AutoreleasePool::getInstance().clear();
}

void Director::reset() {
  if (nextScene_) {
    nextScene_->release();
    nextScene_ = nullptr;
  }
  endRunningScene();
  scheduler_.discardQueuedFunctions();
  eventDispatcher_.removeAllEventListeners();
  eventDispatcher_.releaseHeldTouches();
  AutoreleasePool::getInstance().clear();
  animating_ = true;
  paused_ = false;
  ended_ = false;
  // A run that follows in the same process (replays played one after another) starts its
  // frames and virtual time from zero, as a fresh launch does.
  frameCount_ = 0;
  totalTime_ = 0;
  scheduler_.restartFrames();
  actionManager_.restartFrames();
}

}  // namespace engine
