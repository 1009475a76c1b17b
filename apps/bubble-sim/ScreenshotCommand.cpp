#include "apps/bubble-sim/ScreenshotCommand.h"

#ifdef BUBBLE_HAVE_SDL

#include <cmath>
#include <string>

#include "apps/bubble-sim/Driver.h"
#include "engine/backends/sdl/SdlFonts.h"
#include "engine/backends/sdl/SdlPlatform.h"
#include "engine/base/Director.h"
#include "engine/node/Node.h"

namespace sim {

void addScreenshotCommand(Driver& driver) {
  // Labels are laid out with the fonts the screenshot draws with, so pictures match the window.
  static engine::SdlFonts fonts;
  driver.platform().setTextMeasurer([](const std::string& text, const std::string& font, float size) {
    return fonts.measure(text, font, size);
  });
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
    engine::Size visible = director.getWinSize();
    int width = static_cast<int>(std::lround(visible.width * scale));
    int height = static_cast<int>(std::lround(visible.height * scale));
    auto picture = engine::SdlPlatform::openOffscreen(width, height, error);
    if (!picture) return nullptr;
    picture->drawOffscreen(*scene, visible);
    if (!picture->savePng(args[0], error)) return nullptr;
    json_t* result = json_object();
    json_object_set_new(result, "file", json_string(args[0].c_str()));
    json_object_set_new(result, "width", json_integer(width));
    json_object_set_new(result, "height", json_integer(height));
    return result;
  });
}

}  // namespace sim

#endif  // BUBBLE_HAVE_SDL
