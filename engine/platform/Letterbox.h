// Where the fixed-width design area lies in a window of some pixel size: it fills the window's
// width while the visible design height stays within [minHeight, maxHeight] (the heights the
// layouts are made for); outside that range it is centred with black bars. Every windowed back
// end shows the game this way.
#pragma once

namespace engine {

struct Letterbox {
  int x = 0, y = 0, width = 320, height = 480;  // pixels, y from the top
  float scale = 1;                              // pixels per design unit

  static Letterbox fit(int windowWidth, int windowHeight, float designWidth, float minHeight, float maxHeight);
};

}  // namespace engine
