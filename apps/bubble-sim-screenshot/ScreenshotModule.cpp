// bubble-sim's drawing module: an offscreen SDL picture per screenshot.
#include "apps/bubble-sim-screenshot/ScreenshotModule.h"

#include "engine/backends/sdl/SdlPlatform.h"

// Declared through the header's function type, so a definition with other parameters does not
// compile. C linkage keeps the symbol's name plain for lookup by BUBBLE_SCREENSHOT_ENTRY.
extern "C" BubbleSimScreenshot bubbleSimScreenshotV1;

// The picture lives for this call only, so nothing carries over between screenshots.
bool bubbleSimScreenshotV1(engine::Node& scene, engine::Size visible, int width, int height,
                           const std::string& file, std::string* error) {
  auto picture = engine::SdlPlatform::openOffscreen(width, height, error);
  if (!picture) return false;
  picture->drawOffscreen(scene, visible);
  return picture->savePng(file, error);
}
