/*
 * Gives the driver a text measurer backed by system fonts, where those are built in, and a
 * `screenshot` command that draws the director's running scene to a file. The drawing lives in a
 * shared module opened on first use, so a run that takes no screenshot does not load it. The
 * command checks its arguments and the scene, asks for the entry of the chosen renderer, and
 * answers with JSON only after the drawing succeeded. A build without the module still registers
 * the command, which then answers with an error.
 */
#include "apps/bubble-sim/ScreenshotCommand.h"

#include <cmath>
#include <string>
#include <vector>

#include "apps/driver/Driver.h"
#include "engine/base/Director.h"
#include "engine/node/Node.h"

#ifdef BUBBLE_HAVE_SYSTEM_FONTS
#include "engine/backends/fonts/SystemFonts.h"
#endif
#ifdef BUBBLE_SCREENSHOT_MODULE
#include <dlfcn.h>

#include <filesystem>

#include "apps/bubble-sim-screenshot/ScreenshotModule.h"
#endif

namespace sim {
namespace {

#ifdef BUBBLE_SCREENSHOT_MODULE
// The module beside the executable, loaded at the first call and kept; null with the reason when
// it cannot be (a later call tries again).
void* drawingModule(std::string* error) {
  static void* module = nullptr;
  if (module) return module;
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // When the link cannot be read, the module is looked for in the current directory instead.
  std::string path =
      ((ec ? std::filesystem::path(".") : exe.parent_path()) / BUBBLE_SCREENSHOT_MODULE).string();
  // RTLD_NOW makes an unresolved symbol fail here, with a reason to report, and not in the middle
  // of a drawing.
  void* opened = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!opened) {
    const char* why = dlerror();
    *error = "cannot load the drawing module: " + std::string(why ? why : path);
    return nullptr;
  }
  // Only this entry decides whether the module is accepted; the OpenGL ES one may be absent, which
  // drawingEntry reports by itself.
  if (!dlsym(opened, BUBBLE_SCREENSHOT_ENTRY)) {
    *error = "the drawing module " + path + " is of another build (no " BUBBLE_SCREENSHOT_ENTRY ")";
    dlclose(opened);
    return nullptr;
  }
  return module = opened;
}

// One of the module's entries; null with the reason.
template <class Entry>
Entry* drawingEntry(const char* name, std::string* error) {
  void* module = drawingModule(error);
  if (!module) return nullptr;
  // dlsym returns a bare address, so nothing checks the cast: Entry must be the type that
  // ScreenshotModule.h declares for this name.
  auto* entry = reinterpret_cast<Entry*>(dlsym(module, name));
  if (!entry) *error = std::string("the drawing module has no ") + name + " (built without OpenGL ES or EGL)";
  return entry;
}

// The caller owns the returned object; the _new calls hand each value's reference to its
// container.
json_t* drawnJson(const BubbleSimGlesDrawn& drawn) {
  json_t* kinds = json_object();
  const std::pair<const char*, int> counts[] = {
      {"drawCalls", drawn.drawCalls}, {"batches", drawn.batches},       {"pictures", drawn.pictures},
      {"rectangles", drawn.rectangles}, {"polygons", drawn.polygons},   {"textLines", drawn.textLines},
      {"glyphs", drawn.glyphs},         {"additive", drawn.additive},   {"clips", drawn.clips},
      {"stencilClips", drawn.stencilClips}};
  for (const auto& [name, count] : counts) json_object_set_new(kinds, name, json_integer(count));
  auto boxes = [](const std::vector<std::array<int, 4>>& list) {
    json_t* array = json_array();
    for (const auto& b : list) json_array_append_new(array, json_pack("[iiii]", b[0], b[1], b[2], b[3]));
    return array;
  };
  json_object_set_new(kinds, "textBoxes", boxes(drawn.textBoxes));
  json_object_set_new(kinds, "turnedBoxes", boxes(drawn.turnedBoxes));
  json_object_set_new(kinds, "gl", json_string(drawn.gl.c_str()));
  return kinds;
}
#endif

}  // namespace

void addScreenshotCommand(Driver& driver) {
#ifdef BUBBLE_HAVE_SYSTEM_FONTS
  // Static because the measurer is called after this function has returned.
  static engine::SystemFonts fonts;
  driver.platform().setTextMeasurer([](const std::string& text, const std::string& font, float size) {
    return fonts.measure(text, font, size);
  });
#endif
#ifdef BUBBLE_SCREENSHOT_MODULE
  driver.addCommand("screenshot", [](std::vector<std::string> args, std::string* error) -> json_t* {
    // Taken off the end before the count is checked: `a.png 2 gles` leaves two arguments, while
    // `gles` alone leaves none and gets the usage message.
    bool gles = !args.empty() && args.back() == "gles";
    if (gles) args.pop_back();
    double scale = 1;
    if (args.empty() || args.size() > 2 ||
        (args.size() == 2 && (!parseNumber(args[1], &scale) || scale < 1 || scale > 4))) {
      *error = "usage: screenshot FILE [SCALE] [gles]  (SCALE from 1 to 4)";
      return nullptr;
    }
    engine::Director& director = engine::Director::getInstance();
    engine::Scene* scene = director.getRunningScene();
    if (!scene) {
      *error = "no scene is running";
      return nullptr;
    }
    engine::Size visible = director.getWinSize();
    // Rounded, not cut off: a width of 375 at scale 1.5 is 562.5 and gives 563 pixels.
    int width = static_cast<int>(std::lround(visible.width * scale));
    int height = static_cast<int>(std::lround(visible.height * scale));
    BubbleSimGlesDrawn drawn;
    if (gles) {
      auto* draw = drawingEntry<BubbleSimGlesScreenshot>(BUBBLE_SCREENSHOT_GLES_ENTRY, error);
      if (!draw || !draw(*scene, visible, width, height, args[0], &drawn, error)) return nullptr;
    } else {
      auto* draw = drawingEntry<BubbleSimScreenshot>(BUBBLE_SCREENSHOT_ENTRY, error);
      if (!draw || !draw(*scene, visible, width, height, args[0], error)) return nullptr;
    }
    json_t* result = json_object();
    json_object_set_new(result, "file", json_string(args[0].c_str()));
    json_object_set_new(result, "width", json_integer(width));
    json_object_set_new(result, "height", json_integer(height));
    if (gles) json_object_set_new(result, "drawn", drawnJson(drawn));
    return result;
  });
#else
  driver.addCommand("screenshot", [](const std::vector<std::string>&, std::string* error) -> json_t* {
    *error = "built without the SDL back end";
    return nullptr;
  });
#endif
}

}  // namespace sim
