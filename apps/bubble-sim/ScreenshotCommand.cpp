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
BubbleSimScreenshot* drawingModule(std::string* error) {
  static BubbleSimScreenshot* entry = nullptr;
  if (entry) return entry;
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  std::string path =
      ((ec ? std::filesystem::path(".") : exe.parent_path()) / BUBBLE_SCREENSHOT_MODULE).string();
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    const char* why = dlerror();
    *error = "cannot load the drawing module: " + std::string(why ? why : path);
    return nullptr;
  }
  entry = reinterpret_cast<BubbleSimScreenshot*>(dlsym(module, BUBBLE_SCREENSHOT_ENTRY));
  if (!entry) {
    *error = "the drawing module " + path + " is of another build (no " BUBBLE_SCREENSHOT_ENTRY ")";
    dlclose(module);
  }
  return entry;
}
#endif

}  // namespace

void addScreenshotCommand(Driver& driver) {
#ifdef BUBBLE_HAVE_SYSTEM_FONTS
  static engine::SystemFonts fonts;
  driver.platform().setTextMeasurer([](const std::string& text, const std::string& font, float size) {
    return fonts.measure(text, font, size);
  });
#endif
#ifdef BUBBLE_SCREENSHOT_MODULE
  driver.addCommand("screenshot", [](const std::vector<std::string>& args, std::string* error) -> json_t* {
    double scale = 1;
    if (args.empty() || args.size() > 2 ||
        (args.size() == 2 && (!parseNumber(args[1], &scale) || scale < 1 || scale > 4))) {
      *error = "usage: screenshot FILE [SCALE]  (SCALE from 1 to 4)";
      return nullptr;
    }
    engine::Director& director = engine::Director::getInstance();
    engine::Scene* scene = director.getRunningScene();
    if (!scene) {
      *error = "no scene is running";
      return nullptr;
    }
    BubbleSimScreenshot* draw = drawingModule(error);
    if (!draw) return nullptr;
    engine::Size visible = director.getWinSize();
    int width = static_cast<int>(std::lround(visible.width * scale));
    int height = static_cast<int>(std::lround(visible.height * scale));
    if (!draw(*scene, visible, width, height, args[0], error)) return nullptr;
    json_t* result = json_object();
    json_object_set_new(result, "file", json_string(args[0].c_str()));
    json_object_set_new(result, "width", json_integer(width));
    json_object_set_new(result, "height", json_integer(height));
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
