/*
 * Runs the engine on SDL with either a resizable window or an offscreen surface as its target,
 * depending on the factory used. In window mode the loop alternates between draining events and
 * drawing: mouse positions go from window coordinates to target pixels to design units before they
 * reach the dispatcher, and a frame comes from the director or from an installed stepper.
 * Offscreen there is no loop; a node tree is drawn straight into the surface, which can then be
 * saved. Both modes place the design area with the same viewport fitting.
 */
#include "engine/backends/sdl/SdlPlatform.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>

#include "engine/backends/sdl/SdlKeys.h"
#include "engine/base/Director.h"
#include "engine/platform/Application.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/node/Node.h"
#include "engine/platform/Letterbox.h"
#include "engine/storage/UserDefault.h"

namespace engine {
namespace {

using Phase = EventDispatcher::TouchPhase;

// About twice the design width at 9:16, smaller when the screen's usable height is less.
void defaultWindowSize(int* width, int* height) {
  *width = 640;
  *height = 1138;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) {
    // A usable height of 768 leaves 704, so the window becomes 396 × 704. The height never goes
    // under 480, where the width is 270.
    int room = usable.h - 64;  // title bar and a margin
    if (room < *height) {
      *height = std::max(room, 480);
      *width = *height * 9 / 16;
    }
  }
}

// Whether an OpenGL renderer rasterises on the processor (Mesa's llvmpipe and softpipe, as on a
// virtual display or a machine without a graphics driver). SDL's own software renderer then draws
// the same frames for a fraction of the processor time.
bool isSoftwareOpenGl(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  // Comparing six characters also accepts SDL's "opengles" and "opengles2" renderers.
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned);
  // Looked up at run time, so this code needs no link to OpenGL. The function is called only with
  // a current context, as OpenGL requires.
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!getString || !SDL_GL_GetCurrentContext()) return false;
  const unsigned char* name = getString(0x1F01);  // GL_RENDERER
  if (!name) return false;
  std::string text(reinterpret_cast<const char*>(name));
  return text.find("llvmpipe") != std::string::npos || text.find("softpipe") != std::string::npos ||
         text.find("Software Rasterizer") != std::string::npos;
}

bool isBackKey(SDL_Keycode key) { return key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK; }

}  // namespace

SdlViewport SdlViewport::fit(int width, int height, float designWidth, float minHeight, float maxHeight) {
  Letterbox box = Letterbox::fit(width, height, designWidth, minHeight, maxHeight);
  SdlViewport v;
  v.pixels = SDL_Rect{box.x, box.y, box.width, box.height};
  v.scale = box.scale;
  return v;
}

Vec2 SdlViewport::toDesign(float x, float y) const {
  // Pixel y grows downwards and design y upwards, so y is measured from the area's bottom edge.
  // For a 450 × 800 area at (100, 0) and a scale of 1.5, pixel (250, 650) becomes (100, 100).
  return {(x - static_cast<float>(pixels.x)) / scale, (static_cast<float>(pixels.y + pixels.h) - y) / scale};
}

bool SdlViewport::contains(float x, float y) const {
  // The right and bottom edges are exclusive: an area from 100 that is 450 wide holds 549 but not
  // 550.
  return x >= static_cast<float>(pixels.x) && x < static_cast<float>(pixels.x + pixels.w) &&
         y >= static_cast<float>(pixels.y) && y < static_cast<float>(pixels.y + pixels.h);
}

std::unique_ptr<SdlPlatform> SdlPlatform::openWindow(const WindowOptions& options, std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *error = std::string("cannot start video: ") + SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<SdlPlatform> p(new SdlPlatform());
  // Set at once, so that every early return below lets the destructor stop the video along with
  // whatever was created by then.
  p->videoStarted_ = true;
  startGamepads();
  int width = options.width, height = options.height;
  // One missing dimension replaces both, which keeps the default proportions.
  if (width <= 0 || height <= 0) defaultWindowSize(&width, &height);
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // When the software renderer draws in the window, hand its picture to the window directly: going
  // through OpenGL costs more than the drawing where OpenGL itself runs on the processor.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  p->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!p->window_) {
    *error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(p->window_, 160, 240);
  p->sdl_ = SDL_CreateRenderer(p->window_, -1, SDL_RENDERER_PRESENTVSYNC);
  if (p->sdl_ && isSoftwareOpenGl(p->sdl_)) {
    SDL_DestroyRenderer(p->sdl_);
    // Cleared so that the next line makes the software renderer both when the first creation
    // failed and when OpenGL runs on the processor.
    p->sdl_ = nullptr;
  }
  if (!p->sdl_) p->sdl_ = SDL_CreateRenderer(p->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!p->sdl_) {
    *error = std::string("cannot draw in the window: ") + SDL_GetError();
    return nullptr;
  }
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(p->sdl_, &info) == 0) logSystem("sdl", "drawing with the %s renderer", info.name);
  p->fonts_ = std::make_unique<SdlFonts>();
  p->renderer_ = std::make_unique<SdlRenderer>(p->sdl_, *p->fonts_);
  p->audio_ = std::make_unique<SdlAudio>(true);
  p->updateViewport();
  return p;
}

std::unique_ptr<SdlPlatform> SdlPlatform::openOffscreen(int width, int height, std::string* error) {
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
    *error = "an offscreen picture needs a size from 1 × 1 to 8192 × 8192";
    return nullptr;
  }
  std::unique_ptr<SdlPlatform> p(new SdlPlatform());
  p->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (p->surface_) p->sdl_ = SDL_CreateSoftwareRenderer(p->surface_);
  // With no surface sdl_ is still null, so this one check covers both failures.
  if (!p->sdl_) {
    *error = std::string("cannot make an offscreen picture: ") + SDL_GetError();
    return nullptr;
  }
  p->fonts_ = std::make_unique<SdlFonts>();
  p->renderer_ = std::make_unique<SdlRenderer>(p->sdl_, *p->fonts_);
  p->audio_ = std::make_unique<SdlAudio>(false);
  p->updateViewport();
  return p;
}

SdlPlatform::~SdlPlatform() {
  // Uninstalls itself if it is still the current platform, so that no pointer to a destroyed
  // object stays installed.
  if (&getPlatform() == this) setPlatform(nullptr);
  // The renderer was built from the fonts and the SDL renderer, so it goes before both. The SDL
  // renderer goes before its window or surface, and the video subsystem last.
  renderer_.reset();
  fonts_.reset();
  audio_.reset();
  if (sdl_) SDL_DestroyRenderer(sdl_);
  if (window_) SDL_DestroyWindow(window_);
  if (surface_) SDL_FreeSurface(surface_);
  if (videoStarted_) stopGamepads(), SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int64_t SdlPlatform::wallClockSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

Size SdlPlatform::measureText(const std::string& text, const std::string& fontName, float fontSize) {
  return fonts_->measure(text, fontName, fontSize);
}

void SdlPlatform::updateViewport(bool refit) {
  int width = 0, height = 0;
  if (window_) {
    SDL_GetRendererOutputSize(sdl_, &width, &height);
  } else {
    width = surface_->w, height = surface_->h;
  }
  float designWidth = Director::getInstance().getDesignResolution().width;
  // Offscreen the height is chosen afresh within the whole range, and the director is not told of
  // it.
  if (!window_) {
    viewport_ = SdlViewport::fit(width, height, designWidth, kMinVisibleHeight, kMaxVisibleHeight);
    renderer_->setViewport(viewport_.pixels);
    return;
  }
  if (refit || visibleHeight_ <= 0) {
    // The design height that would fill the window at full width. With a design width of 320, a
    // 640 × 1138 window gives 569, which is kept; 640 × 800 gives 400, which is raised to 480. The
    // lower bounds of 1 prevent a division by zero.
    float shape = designWidth * static_cast<float>(std::max(height, 1)) / static_cast<float>(std::max(width, 1));
    visibleHeight_ = std::clamp(shape, kMinVisibleHeight, kMaxVisibleHeight);
  }
  // The same height as both limits leaves only the scale and the bars to change.
  viewport_ = SdlViewport::fit(width, height, designWidth, visibleHeight_, visibleHeight_);
  renderer_->setViewport(viewport_.pixels);
  Director::getInstance().setVisibleHeight(visibleHeight_);
}

void SdlPlatform::handleEvent(const SDL_Event& event) {
  auto& dispatcher = Director::getInstance().getEventDispatcher();
  // Window coordinates to target pixels (they differ on high-density screens).
  auto toPixels = [this](int x, int y) {
    float fx = static_cast<float>(x), fy = static_cast<float>(y);
    if (window_) {
      int ww = 0, wh = 0, pw = 0, ph = 0;
      // Both sizes are read for each event, so a change of screen density is followed. A window
      // 640 wide with an output of 1280 pixels turns x = 100 into 200.
      SDL_GetWindowSize(window_, &ww, &wh);
      SDL_GetRendererOutputSize(sdl_, &pw, &ph);
      if (ww > 0 && wh > 0)
        fx *= static_cast<float>(pw) / static_cast<float>(ww),
            fy *= static_cast<float>(ph) / static_cast<float>(wh);
    }
    return SDL_FPoint{fx, fy};
  };
  switch (event.type) {
    case SDL_QUIT:
      running_ = false;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) updateViewport();
      // A minimised window is an application in the background, as a phone's home button makes it.
      if (Application* app = Application::getInstance()) {
        StoreWriteBatch writes;  // what going away or coming back writes lands together
        // The flag makes each callback run once per change. A restore that follows no minimising,
        // such as leaving the maximised state, is ignored.
        if (event.window.event == SDL_WINDOWEVENT_MINIMIZED && !minimized_) {
          minimized_ = true;
          app->applicationDidEnterBackground();
        } else if (event.window.event == SDL_WINDOWEVENT_RESTORED && minimized_) {
          minimized_ = false;
          app->applicationWillEnterForeground();
        }
      }
      // The release may go to another window and never arrive here, so the touch is cancelled
      // instead of staying down.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && mouseDown_) {
        mouseDown_ = false;
        dispatcher.dispatchTouch(Phase::Cancelled, {});
      }
      break;
    case SDL_MOUSEBUTTONDOWN: {
      if (event.button.button != SDL_BUTTON_LEFT || mouseDown_) break;
      SDL_FPoint p = toPixels(event.button.x, event.button.y);
      if (!viewport_.contains(p.x, p.y)) break;  // the bars beside the game are not the game
      mouseDown_ = true;
      dispatcher.dispatchTouch(Phase::Began, viewport_.toDesign(p.x, p.y));
      break;
    }
    case SDL_MOUSEMOTION:
      if (mouseDown_) {
        // There is no bounds check as there is for the press: a drag that began inside may run
        // over the bars, and its design coordinates then lie outside the area.
        SDL_FPoint p = toPixels(event.motion.x, event.motion.y);
        dispatcher.dispatchTouch(Phase::Moved, viewport_.toDesign(p.x, p.y));
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT && mouseDown_) {
        mouseDown_ = false;
        SDL_FPoint p = toPixels(event.button.x, event.button.y);
        dispatcher.dispatchTouch(Phase::Ended, viewport_.toDesign(p.x, p.y));
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // A repeat of a back key falls through to dispatchSdlKeyOrPad, which has no mapping for it,
      // so a held key sends one press.
      if (isBackKey(event.key.keysym.sym) && !event.key.repeat) {
        dispatcher.dispatchKey(KeyCode::Back, event.type == SDL_KEYDOWN);
      } else if (event.key.keysym.sym == SDLK_MENU && !event.key.repeat) {
        dispatcher.dispatchKey(KeyCode::Menu, event.type == SDL_KEYDOWN);
      } else {
        dispatchSdlKeyOrPad(event, dispatcher);
      }
      break;
    default:
      dispatchSdlKeyOrPad(event, dispatcher);
      break;
  }
}

void SdlPlatform::run(const std::function<void()>& afterFrame) {
  Director& director = Director::getInstance();
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  auto seconds = [frequency](Uint64 from, Uint64 to) { return static_cast<double>(to - from) / frequency; };
  Uint64 last = SDL_GetPerformanceCounter();
  running_ = true;
  while (running_) {
    // Between frames the loop sleeps in the event queue: events are handled as they come, and
    // the next frame is drawn when it is due, not sooner.
    for (;;) {
      for (SDL_Event event; SDL_PollEvent(&event);) handleEvent(event);
      // Checked right after the events, since handling one may stop the loop or end the director;
      // no further frame is drawn then.
      if (!running_ || director.hasEnded()) return;
      // With an interval of 1/60 s and 10 ms gone, about 6.7 ms remain and the wait is at most 6
      // ms. An event ends it early, and the rest is worked out again.
      double rest = director.getAnimationInterval() - seconds(last, SDL_GetPerformanceCounter());
      // The shortest wait is 1 ms, so half a millisecond or less counts as due.
      if (rest <= 0.0005) break;
      // The null argument leaves the event in the queue for the poll above to handle.
      SDL_WaitEventTimeout(nullptr, std::max(1, static_cast<int>(rest * 1000)));
    }
    Uint64 start = SDL_GetPerformanceCounter();
    // After a stall of 2 s the frame advances by 0.1 s. Since `last` moves to the real start, the
    // excess is dropped and not caught up later.
    double dt = std::min(seconds(last, start), static_cast<double>(kMaxFrameSeconds));
    last = start;
    // Nothing to see: wait for an event instead of drawing frames nobody sees.
    if (!director.isAnimating() || (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN))) {
      SDL_WaitEventTimeout(nullptr, 100);
      // Keeps the time spent waiting out of the next frame's dt.
      last = SDL_GetPerformanceCounter();
      continue;
    }
    // Compared after the step to tell whether the director or the stepper drew anything.
    unsigned long framesBefore = renderer_->framesBegun();
    if (frameStepper_) {
      frameStepper_(static_cast<float>(dt));
    } else {
      director.drawFrame(static_cast<float>(dt));
    }
    if (renderer_->framesBegun() == framesBefore) {
      // No scene drew: show a black window rather than whatever the buffer held.
      renderer_->beginFrame(director.getWinSize());
      renderer_->endFrame();
    }
    SDL_RenderPresent(sdl_);
    if (afterFrame) afterFrame();
  }
}

void SdlPlatform::drawOffscreen(Node& root, Size designSize) {
  // Put back at the end, so drawing at another design size leaves the renderer's usual viewport as
  // it was.
  SDL_Rect kept = renderer_->getViewport();
  SdlViewport area = SdlViewport::fit(surface_ ? surface_->w : kept.w, surface_ ? surface_->h : kept.h,
                                      designSize.width, designSize.height, designSize.height);
  renderer_->setViewport(area.pixels);
  renderer_->beginFrame(designSize);
  root.visit(*renderer_, AffineTransform(), 1.0f);
  renderer_->endFrame();
  renderer_->setViewport(kept);
}

SDL_Surface* SdlPlatform::offscreenPicture() {
  // SDL may batch draw commands; flushing carries them out so that the surface holds them before
  // its pixels are read.
  if (surface_) SDL_RenderFlush(sdl_);
  return surface_;
}

bool SdlPlatform::savePng(const std::string& file, std::string* error) {
  if (!surface_) {
    *error = "only an offscreen picture can be saved";
    return false;
  }
  // Goes through offscreenPicture for its flush, so the file includes the latest drawing.
  if (IMG_SavePNG(offscreenPicture(), file.c_str()) != 0) {
    *error = "cannot write " + file + ": " + IMG_GetError();
    return false;
  }
  return true;
}

}  // namespace engine
