/*
 * Runs the game inside a browser page: browser callbacks and the frame loop reach the one running
 * platform, which turns them into touches, keys, lifecycle calls and drawn frames. updateViewport
 * keeps the canvas scale and the letterbox that pointer() needs to turn page coordinates into
 * design coordinates, so the constructor calls it before events can come. run() sets running,
 * registers the callbacks and starts the loop. touching_ keeps touches paired: a Began is followed
 * by one Ended or Cancelled before the next Began.
 */
#include "engine/backends/web/WebPlatform.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "engine/backends/web/WebInput.h"
#include "engine/base/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/Application.h"
#include "engine/platform/Letterbox.h"
#include "engine/storage/UserDefault.h"

extern "C" {
// In WebLibrary.js.
void bc_web_fit_canvas(double* cssWidth, double* cssHeight, int* pixelWidth, int* pixelHeight);
void bc_web_after_frame();
void bc_web_store_flush();
int bc_web_input_ready();
}

namespace engine {
namespace {

using Phase = EventDispatcher::TouchPhase;

// The callbacks are registered without user data, so they find the platform here; run() sets it
// before it registers them.
WebPlatform* running = nullptr;

enum PointerPhase { kDown = 0, kMove = 1, kUp = 2, kCancel = 3 };

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void*) {
  // On a move the button field names no press, so only downs and ups are held to the primary
  // button.
  if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
  int phase = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? kDown : type == EMSCRIPTEN_EVENT_MOUSEUP ? kUp : kMove;
  running->pointer(phase, static_cast<double>(e->clientX), static_cast<double>(e->clientY));
  return type == EMSCRIPTEN_EVENT_MOUSEDOWN ? EM_TRUE : EM_FALSE;
}

// The first finger down is the touch; other fingers are not the game's.
long trackedFinger = -1;

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void*) {
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
      // A finger stays tracked even when pointer() refuses its press, so a second one cannot start
      // a touch until it lifts.
      if (trackedFinger >= 0) continue;
      trackedFinger = t.identifier;
      running->pointer(kDown, static_cast<double>(t.clientX), static_cast<double>(t.clientY));
    } else if (t.identifier == trackedFinger) {
      int phase = type == EMSCRIPTEN_EVENT_TOUCHMOVE  ? kMove
                  : type == EMSCRIPTEN_EVENT_TOUCHEND ? kUp
                                                      : kCancel;
      if (phase != kMove) trackedFinger = -1;
      running->pointer(phase, static_cast<double>(t.clientX), static_cast<double>(t.clientY));
    }
  }
  return EM_TRUE;  // no mouse events made up from the touches, no scrolling of the page
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void*) {
  if (e->ctrlKey || e->altKey || e->metaKey) return EM_FALSE;  // the browser's own shortcuts
  return running->key(type == EMSCRIPTEN_EVENT_KEYDOWN, e->key, e->repeat != 0, e->shiftKey != 0) ? EM_TRUE : EM_FALSE;
}

EM_BOOL onResize(int, const EmscriptenUiEvent*, void*) {
  running->updateViewport(false);
  return EM_FALSE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  running->visibility(e->hidden != 0);
  return EM_FALSE;
}

EM_BOOL onBlur(int, const EmscriptenFocusEvent*, void*) {
  // The release may go elsewhere once focus is lost, so an open touch is cancelled now; a cancel
  // does not use the position.
  running->pointer(kCancel, 0, 0);
  return EM_FALSE;
}

void frameThunk() { running->frame(); }

}  // namespace

WebPlatform::WebPlatform() { updateViewport(true); }

WebPlatform::~WebPlatform() {
  if (&getPlatform() == this) setPlatform(nullptr);
  if (running == this) {
    emscripten_cancel_main_loop();
    running = nullptr;
  }
}

int64_t WebPlatform::wallClockSeconds() {
  // The offset is added before rounding down, so its fraction counts: 1.9 s plus 0.5 s gives 2.
  return static_cast<int64_t>(std::floor(emscripten_date_now() / 1000.0 + offset_));
}

Size WebPlatform::measureText(const std::string& text, const std::string&, float fontSize) {
  return fonts_.measure(text, fontSize);
}

void WebPlatform::updateViewport(bool refit) {
  double cssWidth = 0, cssHeight = 0;
  int width = 0, height = 0;
  bc_web_fit_canvas(&cssWidth, &cssHeight, &width, &height);
  cssToPixels_ = cssWidth > 0 ? static_cast<double>(width) / cssWidth : 1;
  float designWidth = Director::getInstance().getDesignResolution().width;
  if (refit || visibleHeight_ <= 0) {
    // The height that gives the design area the canvas's shape. For a design width of 320, a 600
    // by 1200 canvas gives 320 * 1200 / 600 = 640, while 1600 by 900 gives 180, which is raised to
    // 480 and leaves bars at the sides. The max calls keep an empty canvas from dividing by zero.
    float shape = designWidth * static_cast<float>(std::max(height, 1)) / static_cast<float>(std::max(width, 1));
    visibleHeight_ = std::clamp(shape, kMinVisibleHeight, kMaxVisibleHeight);
  }
  Letterbox box = Letterbox::fit(width, height, designWidth, visibleHeight_, visibleHeight_);
  renderer_.setViewport(box);
  Director::getInstance().setVisibleHeight(visibleHeight_);
}

void WebPlatform::pointer(int phase, double cssX, double cssY) {
  auto& dispatcher = Director::getInstance().getEventDispatcher();
  const Letterbox& box = renderer_.viewport();
  double x = cssX * cssToPixels_, y = cssY * cssToPixels_;
  // Canvas pixels run down, design units run up from the box's bottom edge. With a box at (100,
  // 0), 960 high and a scale of 2, canvas pixel (300, 160) becomes design point (100, 400).
  Vec2 design{static_cast<float>((x - box.x) / box.scale),
              static_cast<float>((box.y + box.height - y) / box.scale)};
  if (phase == kDown && !bc_web_input_ready()) return;  // not before the level maps are in
  switch (phase) {
    case kDown: {
      bool inside = x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height;
      if (touching_ || !inside) return;  // the bars beside the game are not the game
      touching_ = true;
      dispatcher.dispatchTouch(Phase::Began, design);
      break;
    }
    case kMove:
      // A drag that leaves the box is still reported, with positions outside the design area.
      if (touching_) dispatcher.dispatchTouch(Phase::Moved, design);
      break;
    case kUp:
      if (!touching_) return;
      touching_ = false;
      dispatcher.dispatchTouch(Phase::Ended, design);
      break;
    default:
      if (!touching_) return;
      touching_ = false;
      dispatcher.dispatchTouch(Phase::Cancelled, {});
      break;
  }
}

bool WebPlatform::key(bool down, const std::string& name, bool repeat, bool shift) {
  // Until input is ready the key is not dispatched, but the answer still says whether it is one of
  // the game's, so the page's default action stays off for those.
  if (!bc_web_input_ready()) return webKeyFor(name, nullptr);
  return dispatchWebKey(name, down, repeat, shift, Director::getInstance().getEventDispatcher());
}

bool WebPlatform::requestEnd() {
  if (onEndRefused_) onEndRefused_();
  return false;
}

void WebPlatform::visibility(bool hidden) {
  // Repeated reports of the same state are dropped, so background and foreground calls alternate.
  if (hidden == hidden_) return;
  hidden_ = hidden;
  if (hidden) {
    pointer(kCancel, 0, 0);
    {
      StoreWriteBatch writes;  // what going away writes lands together, and before the flush
      if (Application* app = Application::getInstance()) app->applicationDidEnterBackground();
    }
    bc_web_store_flush();
  } else {
    // Time spent hidden must not count in the first frame back.
    lastFrame_ = emscripten_get_now();
    StoreWriteBatch writes;
    if (Application* app = Application::getInstance()) app->applicationWillEnterForeground();
  }
}

void WebPlatform::run(std::function<void()> afterFrame) {
  running = this;
  afterFrame_ = std::move(afterFrame);
  const char* canvas = "#canvas";
  emscripten_set_mousedown_callback(canvas, nullptr, EM_TRUE, onMouse);
  // Moves and releases are heard on the whole window, so a drag that leaves the canvas goes on and
  // still ends.
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onMouse);
  emscripten_set_touchstart_callback(canvas, nullptr, EM_TRUE, onTouch);
  emscripten_set_touchmove_callback(canvas, nullptr, EM_TRUE, onTouch);
  emscripten_set_touchend_callback(canvas, nullptr, EM_TRUE, onTouch);
  emscripten_set_touchcancel_callback(canvas, nullptr, EM_TRUE, onTouch);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onKey);
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onResize);
  emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, onVisibility);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onBlur);
  // Picks up a canvas size that changed since construction, keeping the design height.
  updateViewport(false);
  lastFrame_ = emscripten_get_now();
  emscripten_set_main_loop(frameThunk, 0, 0);
}

void WebPlatform::frame() {
  double now = emscripten_get_now();
  double dt = std::min((now - lastFrame_) / 1000.0, static_cast<double>(kMaxFrameSeconds));
  lastFrame_ = now;
  Director& director = Director::getInstance();
  // lastFrame_ has already moved on, so a pause adds no time to the frame after it. Gamepads,
  // afterFrame_ and the page's own hook are skipped as well.
  if (!director.isAnimating()) return;
  pollWebGamepads(director.getEventDispatcher());
  unsigned long before = renderer_.framesBegun();
  director.drawFrame(static_cast<float>(std::max(dt, 0.0)));
  if (renderer_.framesBegun() == before) {
    // No scene drew: a black canvas rather than whatever it held.
    renderer_.beginFrame(director.getWinSize());
    renderer_.endFrame();
  }
  if (afterFrame_) afterFrame_();
  bc_web_after_frame();
}

}  // namespace engine
