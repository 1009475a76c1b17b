// The native half of the phone's activity glue: what the Java side (BubbleActivity, its GL view
// and renderer) calls, turned into the engine's launch, frames, touches, keys and lifecycle.
//
// Threads. surfaceCreated, surfaceChanged and drawFrame come on the GL thread (the renderer's
// callbacks); the game runs there and nowhere else. Every other entry may come on any thread: it
// is queued and runs on the GL thread, in arrival order, before the next frame (at once when the
// caller is the GL thread itself). The Java side queues them onto the GL thread already; the
// queue here makes a stray call from elsewhere harmless too.
//
// Order. Every entry is safe in any order: a touch or key before the game has launched is dropped,
// a frame before the first surface or while paused draws black and runs no game time, a second
// pause or resume is ignored, and a surface created again (its GL context lost with every texture)
// has the renderer start afresh, reloading pictures as they are drawn. The game launches at the
// first frame that has a surface size and is not paused, once start() has been given its data.
//
// Geometry. As on the desktop: the visible design height follows the surface's shape (between
// kMinVisibleHeight and kMaxVisibleHeight) when the game launches and whenever a new screen is
// built (adoptSurfaceShape); a surface of another size letterboxes that area with black bars.
//
// Touches. The first finger down is the game's one touch; other fingers are not the game's, and
// the touch ends when that finger lifts. Pixels have y from the top, as the platform's are.
#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Types.h"
#include "engine/platform/Letterbox.h"

namespace engine {

class AssetArchive;
class Renderer;

// What the glue needs of the renderer on the GL surface (the phone's GLES renderer, a test's
// stand-in).
class SurfaceRenderer {
 public:
  virtual ~SurfaceRenderer() = default;
  virtual Renderer& renderer() = 0;
  // A new GL context is current: the first one, or one that replaced a lost one together with every
  // object made in it (which must be forgotten, not deleted). False with the reason when the
  // renderer cannot work in it.
  virtual bool contextCreated(std::string* error) = 0;
  // The design area's place on a surface of width × height pixels.
  virtual void setViewport(const Letterbox& box, int width, int height) = 0;
  // A black frame, for the frames in which the game draws nothing.
  virtual void clearFrame() = 0;
  // Low memory: drop whatever can be loaded again.
  virtual void releaseCaches() = 0;
};

// What the host hands over when the activity is created.
struct HostStartData {
  std::string packagePath;  // the application package (a zip with assets/…), or an asset folder
  std::string filesDir;     // the app's private files folder: the progress store lives there
  std::string language;     // two-letter code ("en", "zh")
  std::string deviceId;
};

class ActivityGlue {
 public:
  static constexpr float kMinVisibleHeight = 480;
  static constexpr float kMaxVisibleHeight = 700;
  static constexpr float kMaxFrameSeconds = 0.1f;
  static constexpr int kNoPointer = -1;

  enum class TouchAction { Down, Move, Up, Cancel };
  enum class Key { Back, Menu };

  // The process's glue, which the exported entries drive.
  static ActivityGlue& getInstance();
  ActivityGlue() = default;
  ~ActivityGlue();
  ActivityGlue(const ActivityGlue&) = delete;
  ActivityGlue& operator=(const ActivityGlue&) = delete;

  // What the game adds around the engine's launch (installed before the first surface): a hook
  // right after the application's launch (the game has its new screens adopt the surface's shape
  // there, through adoptSurfaceShape) and one after every frame.
  struct GameHooks {
    std::function<void()> afterLaunch;
    std::function<void()> afterFrame;
  };
  void setGameHooks(GameHooks hooks);
  // Makes the renderer once the GL thread is known; without one the game runs and draws nothing.
  void setRendererFactory(std::function<std::unique_ptr<SurfaceRenderer>()> factory);
  // How labels measure their text (the renderer's fonts); an estimate until set.
  void setTextMeasure(std::function<Size(const std::string& text, const std::string& fontName, float fontSize)> measure);

  // Any thread. Opens the package now, so that the activity can show why the game cannot start:
  // an empty answer when it opened, else the reason (also in the system log). A later call (a new
  // activity of the same process) replaces the data; a game whose director has ended launches anew.
  std::string start(const HostStartData& data);

  // GL thread.
  void surfaceCreated();
  void surfaceChanged(int width, int height);
  // False once the game has ended (the back key on the map): the activity should finish.
  bool drawFrame();

  // Any thread (queued for the GL thread).
  void touch(TouchAction action, int pointerId, float x, float y);
  void key(Key key, bool down);
  void pause();
  void resume();
  void lowMemory();

  // The visible height follows the surface's shape again (between screens).
  void adoptSurfaceShape();

  // GL thread, for tests and tools: the letterbox and the state of the lifecycle.
  const Letterbox& letterbox() const { return box_; }
  bool hasLaunched() const { return launched_; }
  bool isInBackground() const { return background_; }
  int surfacesCreated() const { return surfacesCreated_; }
  std::string startError() const;

 private:
  void post(std::function<void()> work);
  void runQueued();
  bool onGlThread() const;
  void becomeGlThread();
  bool launchIfReady();
  void applyViewport(bool refit);
  void dispatchTouch(TouchAction action, int pointerId, float x, float y);
  void enterBackground();
  void enterForeground();

  mutable std::mutex mutex_;  // guards queue_, glThread_, pending start data and startError_
  std::vector<std::function<void()>> queue_;
  std::thread::id glThread_;
  bool hasStartData_ = false;
  HostStartData startData_;
  std::unique_ptr<AssetArchive> openedPackage_;
  std::string startError_;

  // GL thread only from here on.
  GameHooks hooks_;
  std::function<std::unique_ptr<SurfaceRenderer>()> rendererFactory_;
  std::unique_ptr<SurfaceRenderer> renderer_;
  bool rendererUsable_ = false;
  bool launched_ = false;
  bool background_ = false;
  int surfacesCreated_ = 0;
  int width_ = 0, height_ = 0;
  float visibleHeight_ = 0;
  Letterbox box_;
  int trackedPointer_ = kNoPointer;
  bool clockRunning_ = false;
  std::chrono::steady_clock::time_point lastFrame_;
};

}  // namespace engine
