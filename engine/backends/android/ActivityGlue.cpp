/*
 * Turns host callbacks into game launch, frames and input. Entries from outside the GL thread go
 * through a locked queue, which surfaceCreated, surfaceChanged and drawFrame drain after claiming
 * the current thread as the GL thread. Start data waits under the same mutex until drawFrame,
 * through launchIfReady, consumes it and starts the application. The launched, background and
 * tracked-pointer state then decides whether a frame advances the game and whether a touch or key
 * reaches the dispatcher. The letterbox computed from the surface size serves both drawing and
 * touch conversion.
 */
#include "engine/backends/android/ActivityGlue.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "engine/backends/android/AndroidPlatform.h"
#include "engine/backends/android/PackageAssets.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"

namespace engine {
namespace {

constexpr const char* kTag = "glue";
using Phase = EventDispatcher::TouchPhase;

AndroidPlatform& platform() {
  static AndroidPlatform instance;  // lives for the process, as the library does
  return instance;
}

// A path that cannot be read counts as no folder, so start passes it on to PackageAssets::open,
// which supplies the reason for the failure.
bool isFolder(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

ActivityGlue& ActivityGlue::getInstance() {
  static ActivityGlue* instance = new ActivityGlue();  // never destroyed: Java may call in until the end
  return *instance;
}

ActivityGlue::~ActivityGlue() {
  // The platform object outlives this glue, so a renderer about to be destroyed must not stay
  // registered there. One that another glue has installed since is left alone.
  if (platform().renderer() == (renderer_ ? &renderer_->renderer() : nullptr)) platform().setRenderer(nullptr);
}

void ActivityGlue::setGameHooks(GameHooks hooks) { hooks_ = std::move(hooks); }

void ActivityGlue::setRendererFactory(std::function<std::unique_ptr<SurfaceRenderer>()> factory) {
  rendererFactory_ = std::move(factory);
}

void ActivityGlue::setTextMeasure(
    std::function<Size(const std::string& text, const std::string& fontName, float fontSize)> measure) {
  platform().setTextMeasure(std::move(measure));
}

std::string ActivityGlue::start(const HostStartData& data) {
  std::unique_ptr<AssetArchive> package;
  std::string error;
  // The package is opened before the lock is taken, so a slow open does not hold up the GL thread.
  // A folder leaves the package null without an error, which launchIfReady reads as an asset root.
  if (data.packagePath.empty()) {
    error = "the host named no application package";
  } else if (!isFolder(data.packagePath)) {
    package = PackageAssets::open(data.packagePath, &error);
  }
  if (!error.empty()) logSystem(kTag, "the game cannot start: %s", error.c_str());
  std::lock_guard<std::mutex> lock(mutex_);
  startData_ = data;
  openedPackage_ = std::move(package);
  startError_ = error;
  hasStartData_ = error.empty();
  return error;
}

std::string ActivityGlue::startError() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return startError_;
}

bool ActivityGlue::onGlThread() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return glThread_ == std::this_thread::get_id();
}

void ActivityGlue::becomeGlThread() {
  std::lock_guard<std::mutex> lock(mutex_);
  glThread_ = std::this_thread::get_id();
}

void ActivityGlue::post(std::function<void()> work) {
  bool here;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(work));
    // Until the first GL callback glThread_ is the default id, which equals no running thread, so
    // early work just waits in the queue. The drain happens after the lock is released because
    // runQueued takes the same non-recursive mutex.
    here = glThread_ == std::this_thread::get_id();
  }
  if (here) runQueued();
}

// Each batch is swapped out and run unlocked, so an item may itself call post. On the GL thread
// such a nested post runs at once, ahead of the rest of the current batch. The loop ends only when
// a swap finds nothing.
void ActivityGlue::runQueued() {
  for (;;) {
    std::vector<std::function<void()>> work;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      work.swap(queue_);
    }
    if (work.empty()) return;
    for (auto& item : work) item();
  }
}

void ActivityGlue::surfaceCreated() {
  becomeGlThread();
  ++surfacesCreated_;
  if (!renderer_ && rendererFactory_) renderer_ = rendererFactory_();
  if (renderer_) {
    // A second surface comes with a new context: what the renderer made in the old one is gone.
    std::string error;
    rendererUsable_ = renderer_->contextCreated(&error);
    if (!rendererUsable_) logSystem(kTag, "the renderer cannot draw: %s", error.c_str());
  }
  // Without a usable renderer the platform gets null, and the game can still launch and run
  // undrawn. The flag is judged anew for each context, so a later surface can bring drawing back.
  platform().setRenderer(rendererUsable_ ? &renderer_->renderer() : nullptr);
  // The size is still zero before the first surfaceChanged. After that a replaced context needs
  // its viewport again, with the visible height kept.
  if (width_ > 0) applyViewport(false);
  runQueued();
}

void ActivityGlue::surfaceChanged(int width, int height) {
  becomeGlThread();
  // Sizes from outside: a surface is at least a pixel and at most what any screen has.
  width_ = std::clamp(width, 1, 16384);
  // The lower bound of one also keeps applyViewport from dividing by zero and leaves a width of
  // zero to mean that no surface size is known yet.
  height_ = std::clamp(height, 1, 16384);
  applyViewport(false);
  runQueued();
}

void ActivityGlue::adoptSurfaceShape() { applyViewport(true); }

void ActivityGlue::applyViewport(bool refit) {
  if (width_ <= 0) return;
  float designWidth = Director::getInstance().getDesignResolution().width;
  if (refit || visibleHeight_ <= 0) {
    // With a design width of 320, a 1080 × 1920 surface gives 320 * 1920 / 1080 = 568.9, which is
    // used as it is. A 1080 × 2400 one gives 711.1, held to 700, and a 768 × 1024 one gives 426.7,
    // raised to 480.
    float shape = designWidth * static_cast<float>(height_) / static_cast<float>(width_);
    visibleHeight_ = std::clamp(shape, kMinVisibleHeight, kMaxVisibleHeight);
  }
  box_ = Letterbox::fit(width_, height_, designWidth, visibleHeight_, visibleHeight_);
  Director::getInstance().setVisibleHeight(visibleHeight_);
  if (renderer_ && rendererUsable_) renderer_->setViewport(box_, width_, height_);
}

bool ActivityGlue::launchIfReady() {
  if (launched_ && Director::getInstance().hasEnded()) {
    // A new activity of a process whose game ended (the back key on the map): the game starts over.
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Without new start data the ended director is left as it is, so drawFrame keeps answering
      // false to the host.
      if (!hasStartData_) return false;
    }
    Director::getInstance().reset();
    launched_ = false;
  }
  if (launched_) return true;
  if (width_ <= 0 || background_) return false;
  HostStartData data;
  std::unique_ptr<AssetArchive> package;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!hasStartData_) return false;
    data = startData_;
    package = std::move(openedPackage_);
    // Start data is good for one attempt: if the application then fails to start, later frames do
    // not try again until start supplies new data.
    hasStartData_ = false;
  }
  FileUtils* files = FileUtils::getInstance();
  if (package) {
    files->setAssetArchive(std::move(package));
  } else {
    files->setAssetArchive(nullptr);
    files->setAssetRoot(data.packagePath);
  }
  std::error_code ec;
  if (!data.filesDir.empty()) std::filesystem::create_directories(data.filesDir, ec);
  if (ec) logSystem(kTag, "cannot make %s (%s): progress will not be kept", data.filesDir.c_str(), ec.message().c_str());
  files->setWritablePath(data.filesDir);
  UserDefault::reset();
  setDeviceLanguage(data.language.size() == 2 ? data.language : "en");
  if (!data.deviceId.empty()) setDeviceId(data.deviceId);
  setPlatform(&platform());

  Director& director = Director::getInstance();
  director.setDesignResolution(320, 480);
  // Needs the design width set just above, and must come before the application launches so that
  // its first screen is built at the final visible height.
  applyViewport(true);
  Application* application = Application::getInstance();
  bool started;
  {
    StoreWriteBatch writes;  // the launch's writes in one commit
    started = application && application->applicationDidFinishLaunching();
  }
  if (!started) {
    logSystem(kTag, "the game did not start");
    std::lock_guard<std::mutex> lock(mutex_);
    startError_ = "the game did not start";
    return false;
  }
  launched_ = true;
  clockRunning_ = false;
  if (hooks_.afterLaunch) hooks_.afterLaunch();
  return true;
}

bool ActivityGlue::drawFrame() {
  becomeGlThread();
  runQueued();
  Director& director = Director::getInstance();
  if (!launchIfReady() || background_ || !director.isAnimating()) {
    if (renderer_ && rendererUsable_) renderer_->clearFrame();
    clockRunning_ = false;
    // Not being ready, paused or not animating still answers true, so the host keeps asking for
    // frames.
    return !(launched_ && director.hasEnded());
  }
  auto now = std::chrono::steady_clock::now();
  // The first frame after a launch or a break has no earlier time to measure from and takes the
  // nominal interval. Later ones take the real time, capped: a stall of 2 seconds advances the
  // game by 0.1.
  float dt = static_cast<float>(director.getAnimationInterval());
  if (clockRunning_) {
    dt = std::clamp(std::chrono::duration<float>(now - lastFrame_).count(), 0.0f, kMaxFrameSeconds);
  }
  lastFrame_ = now;
  clockRunning_ = true;
  director.drawFrame(dt);
  if (hooks_.afterFrame) hooks_.afterFrame();
  return !director.hasEnded();
}

void ActivityGlue::touch(TouchAction action, int pointerId, float x, float y) {
  post([this, action, pointerId, x, y] { dispatchTouch(action, pointerId, x, y); });
}

void ActivityGlue::dispatchTouch(TouchAction action, int pointerId, float x, float y) {
  if (!launched_ || background_) return;
  auto& dispatcher = Director::getInstance().getEventDispatcher();
  // Removes the letterbox offset, flips y to point up and divides by the scale. With a box at (0,
  // 100), 1440 high and scale 3, the pixel (480, 820) becomes (160, 240).
  Vec2 design{(x - static_cast<float>(box_.x)) / box_.scale,
              (static_cast<float>(box_.y + box_.height) - y) / box_.scale};
  StoreWriteBatch writes;  // an input event's writes in one commit
  switch (action) {
    case TouchAction::Down: {
      bool inside = x >= static_cast<float>(box_.x) && x < static_cast<float>(box_.x + box_.width) &&
                    y >= static_cast<float>(box_.y) && y < static_cast<float>(box_.y + box_.height);
      // One touch at a time; and the bars beside the game are not the game.
      if (trackedPointer_ != kNoPointer || !inside || pointerId < 0) return;
      trackedPointer_ = pointerId;
      dispatcher.dispatchTouch(Phase::Began, design);
      break;
    }
    case TouchAction::Move:
      // Unlike Down, a move is not tested against the box, so a drag may report positions outside
      // the design area.
      if (pointerId == trackedPointer_ && trackedPointer_ != kNoPointer) dispatcher.dispatchTouch(Phase::Moved, design);
      break;
    case TouchAction::Up:
      if (pointerId != trackedPointer_ || trackedPointer_ == kNoPointer) return;
      // Cleared before dispatching, so a handler that pauses the game does not make
      // enterBackground cancel a touch that has already ended.
      trackedPointer_ = kNoPointer;
      dispatcher.dispatchTouch(Phase::Ended, design);
      break;
    case TouchAction::Cancel:
      // The platform cancels the whole gesture, whichever finger it names.
      if (trackedPointer_ == kNoPointer) return;
      trackedPointer_ = kNoPointer;
      dispatcher.dispatchTouch(Phase::Cancelled, {});
      break;
  }
}

void ActivityGlue::key(Key which, bool down) {
  post([this, which, down] {
    // Tested when the queued work runs, not when the key arrives, so a pause queued earlier
    // already counts.
    if (!launched_ || background_) return;
    StoreWriteBatch writes;
    Director::getInstance().getEventDispatcher().dispatchKey(which == Key::Back ? KeyCode::Back : KeyCode::Menu, down);
  });
}

void ActivityGlue::pause() {
  post([this] {
    if (background_) return;
    // Set even before the launch, which launchIfReady then holds back until resume.
    background_ = true;
    if (launched_) enterBackground();
  });
}

void ActivityGlue::resume() {
  post([this] {
    if (!background_) return;
    background_ = false;
    if (launched_) enterForeground();
  });
}

void ActivityGlue::enterBackground() {
  if (trackedPointer_ != kNoPointer) {
    trackedPointer_ = kNoPointer;
    // Sent straight to the dispatcher because dispatchTouch drops everything once background_ is
    // set. The finger's later Up finds no tracked pointer and is ignored.
    Director::getInstance().getEventDispatcher().dispatchTouch(Phase::Cancelled, {});
  }
  StoreWriteBatch writes;  // what going away writes lands together, before the process may die
  if (Application* application = Application::getInstance()) application->applicationDidEnterBackground();
}

void ActivityGlue::enterForeground() {
  clockRunning_ = false;  // the time away is not game time
  StoreWriteBatch writes;
  if (Application* application = Application::getInstance()) application->applicationWillEnterForeground();
}

void ActivityGlue::lowMemory() {
  post([this] {
    if (renderer_ && rendererUsable_) renderer_->releaseCaches();
    logSystem(kTag, "low memory: caches dropped");
  });
}

}  // namespace engine
