// The web back end: the game in a canvas of a page, built with Emscripten. Canvas 2D drawing
// (WebRenderer), WebAudio sound (WebAudio), the mouse and the first finger as the one touch, the
// keyboard and gamepads as on the desktop (WebInput), the page's visibility as the application's
// lifecycle, and the letterboxing of the desktop: the canvas fills the window at the screen's pixel density; the
// visible design height follows the window's shape at start (and on adoptWindowShape), and a
// resize scales that area to fit, centred with black bars.
//
// run() hands the frames to the browser (emscripten_set_main_loop: one frame per display refresh,
// each with its measured time, at most kMaxFrameSeconds) and returns; the game never waits.
// The page's script (WebPage.js, through WebLibrary.js) keeps the progress store on IndexedDB and
// writes it back after every frame in which it changed.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/backends/web/WebAudio.h"
#include "engine/backends/web/WebFonts.h"
#include "engine/backends/web/WebRenderer.h"
#include "engine/platform/Platform.h"

namespace engine {

class WebPlatform : public Platform {
 public:
  static constexpr float kMinVisibleHeight = 480;
  static constexpr float kMaxVisibleHeight = 700;
  static constexpr float kMaxFrameSeconds = 0.1f;

  WebPlatform();
  ~WebPlatform() override;

  int64_t wallClockSeconds() override;
  Size measureText(const std::string& text, const std::string& fontName, float fontSize) override;
  AudioOutput& audio() override { return audio_; }
  Renderer* renderer() override { return &renderer_; }
  // A page never ends itself (closing it is the browser's): the game goes on, and `onEndRefused`
  // (set by the page's program) tells the player how to leave.
  bool requestEnd() override;
  void setOnEndRefused(std::function<void()> onEndRefused) { onEndRefused_ = std::move(onEndRefused); }
  WebAudio& webAudio() { return audio_; }
  WebRenderer& webRenderer() { return renderer_; }

  // The visible design height follows the window's shape again (screens built from now on are
  // laid out for it); a resize alone keeps the height and letterboxes, as the desktop does.
  void adoptWindowShape() { updateViewport(true); }
  // Moves the wall clock by that many seconds (the driver's `clock`).
  void advanceClock(double seconds) { offset_ += seconds; }

  // Starts the frames; `afterFrame` runs after each. Call once. The page hidden sends the
  // application (engine::Application) to the background, shown again brings it back.
  void run(std::function<void()> afterFrame);

  // Browser event handlers (they need to be reachable from plain callbacks).
  void frame();
  void updateViewport(bool refit);
  void pointer(int phase, double cssX, double cssY);
  // False when the key is not the game's (the browser keeps its default action).
  bool key(bool down, const std::string& name, bool repeat, bool shift);
  void visibility(bool hidden);

 private:
  WebFonts fonts_;
  WebRenderer renderer_{fonts_};
  WebAudio audio_;
  double offset_ = 0;
  double lastFrame_ = 0;
  double cssToPixels_ = 1;
  float visibleHeight_ = 0;
  bool touching_ = false;
  bool hidden_ = false;
  std::function<void()> afterFrame_;
  std::function<void()> onEndRefused_;
};

}  // namespace engine
