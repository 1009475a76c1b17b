// The desktop back end: a window drawn with SDL2, the mouse as the one touch, Escape and
// Backspace as the back key, sound through SDL_mixer and real time. Minimising the window sends
// the application (engine::Application) to the background, restoring it brings it back; the loop
// ends when the window closes, quit() is called or the director has ended.
//
// Window mode keeps the fixed design width. When the window opens (and whenever adoptWindowShape
// is called) the visible design height follows the window's shape between kMinVisibleHeight and
// kMaxVisibleHeight (the heights the layouts are made for), and the director learns it. Screens
// are laid out for that height, so a resize keeps it: the design area is scaled to fit the new
// window and centred with black bars, and nothing of it is cut off.
//
// Offscreen mode draws into a picture with SDL's software renderer: no window, no display, no
// sound. It serves screenshots and tests.
//
// Install it with setPlatform() before building scenes (labels measure their text through it) and
// uninstall it before it goes.
#pragma once
#include <SDL.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/backends/sdl/SdlAudio.h"
#include "engine/backends/sdl/SdlFonts.h"
#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/platform/Platform.h"

namespace engine {

class Node;

// Where the design area lies in a target of some pixel size, and the way between the two.
struct SdlViewport {
  SDL_Rect pixels{0, 0, 320, 480};
  float scale = 1;  // pixels per design unit

  // The largest area of the design width whose visible height lies in [minHeight, maxHeight],
  // centred in a target of width × height pixels.
  static SdlViewport fit(int width, int height, float designWidth, float minHeight, float maxHeight);
  // A target pixel to design coordinates (origin at the area's lower-left corner, y up).
  Vec2 toDesign(float x, float y) const;
  bool contains(float x, float y) const;
};

class SdlPlatform : public Platform {
 public:
  static constexpr float kMinVisibleHeight = 480;
  static constexpr float kMaxVisibleHeight = 700;

  struct WindowOptions {
    std::string title = "bubblecore";
    // 0 = about twice the design size at 9:16 (640 × 1138), smaller when the screen is.
    int width = 0, height = 0;
  };
  // Null with the reason when no window can be opened (no display).
  static std::unique_ptr<SdlPlatform> openWindow(const WindowOptions& options, std::string* error);
  // A picture of width × height pixels.
  static std::unique_ptr<SdlPlatform> openOffscreen(int width, int height, std::string* error);
  ~SdlPlatform() override;

  int64_t wallClockSeconds() override;
  Size measureText(const std::string& text, const std::string& fontName, float fontSize) override;
  AudioOutput& audio() override { return *audio_; }
  Renderer* renderer() override { return renderer_.get(); }
  SdlRenderer& sdlRenderer() { return *renderer_; }
  bool isOffscreen() const { return window_ == nullptr; }

  // Window mode: runs frames at the director's animation interval, each with its measured time
  // (at most kMaxFrameSeconds), until the window closes or quit() is called. `afterFrame` runs
  // after every frame.
  void run(const std::function<void()>& afterFrame = {});
  // Replaces the director's frame with the stepper's own (given the real seconds elapsed), for a
  // front end that keeps a clock of its own, such as a replay with pause and faster playback.
  void setFrameStepper(std::function<void(float seconds)> stepper) { frameStepper_ = std::move(stepper); }
  void quit() { running_ = false; }
  static constexpr float kMaxFrameSeconds = 0.1f;

  // One input event: mouse to touch, keys to the back key, resizes to the frame size.
  void handleEvent(const SDL_Event& event);
  const SdlViewport& viewport() const { return viewport_; }
  // Window mode: takes the visible height from the window's current shape again. Screens built
  // afterwards use it; the running one keeps the layout it was built with, so call it between
  // screens.
  void adoptWindowShape() { updateViewport(true); }

  // Offscreen mode: draws `root` as the director draws its running scene, in a design area of
  // `designSize` fitted to the picture; the director's own state is not touched.
  void drawOffscreen(Node& root, Size designSize);
  // Offscreen mode: the picture as a PNG file.
  bool savePng(const std::string& file, std::string* error);
  // Offscreen mode: the picture (ARGB8888) with everything drawn so far; null for a window.
  SDL_Surface* offscreenPicture();

 private:
  SdlPlatform() = default;
  // Fits the design area into the target; `refit` chooses the visible height from its shape
  // (always so offscreen and at the first call), otherwise the current one is kept.
  void updateViewport(bool refit = false);

  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // offscreen picture
  SDL_Renderer* sdl_ = nullptr;
  bool videoStarted_ = false;
  std::unique_ptr<SdlFonts> fonts_;
  std::unique_ptr<SdlRenderer> renderer_;
  std::unique_ptr<SdlAudio> audio_;
  SdlViewport viewport_;
  float visibleHeight_ = 0;  // window mode: the design height shown, once chosen
  bool running_ = false;
  std::function<void(float)> frameStepper_;
  bool mouseDown_ = false;
  bool minimized_ = false;
};

}  // namespace engine
