/*
 * Works out the design height visible at full window width, then narrows one side if that height
 * is out of range.
 */
#include "engine/platform/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace engine {

Letterbox Letterbox::fit(int windowWidth, int windowHeight, float designWidth, float minHeight, float maxHeight) {
  Letterbox box;
  int width = std::max(windowWidth, 1), height = std::max(windowHeight, 1);
  float visible = designWidth * static_cast<float>(height) / static_cast<float>(width);
  int w = width, h = height;
  if (visible > maxHeight) {
    // With design width 320 and maximum 568, a 400x900 window would show 720, so the height
    // becomes 710 with bars of 95.
    h = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * maxHeight / designWidth)));
  } else if (visible < minHeight) {
    w = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * designWidth / minHeight)));
  }
  box.x = (width - w) / 2, box.y = (height - h) / 2, box.width = w, box.height = h;
  box.scale = static_cast<float>(w) / designWidth;
  return box;
}

}  // namespace engine
