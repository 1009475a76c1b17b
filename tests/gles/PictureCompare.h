// Two pictures of one frame compared pixel by pixel, the way the OpenGL ES renderer is held to the
// desktop renderer: a pixel differs when a colour channel is more than kTolerance apart, and the
// pixels of text (the boxes of the lines drawn, widened by kTextMargin) are counted on their own,
// since glyph edges are where two rasterisers may place coverage a pixel apart.
//
// Pictures drawn turned are where the two renderers sample differently by design: SDL's software
// triangles take the nearest texel (edges stair-stepped by a whole texel), the GPU filters
// linearly. Under them a pixel counts as different only when no pixel of the first picture within
// `turnedReach` pixels (a texel as shown) is within the tolerance, so that an edge a texel away
// passes and a missing or misplaced picture does not.
#pragma once
#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/backends/images/PngImage.h"

struct Comparison {
  static constexpr int kTolerance = 16;
  static constexpr int kTextMargin = 2;

  long outside = 0, outsideDifferent = 0;  // pixels outside text, and of them those that differ
  long text = 0, textDifferent = 0;
  long notOpaque = 0;  // pixels of the second picture whose alpha is below 255
  double outsideShare() const { return outside ? static_cast<double>(outsideDifferent) / static_cast<double>(outside) : 0; }
  double textShare() const { return text ? static_cast<double>(textDifferent) / static_cast<double>(text) : 0; }
};

// `diff` (when given) shows each pixel's largest difference, brightened, red where it counts
// outside text and blue where inside.
using PixelBoxes = std::vector<std::array<int, 4>>;  // x, y, width, height from the top-left

// Marks the boxes, widened by `margin`, in a width × height mask.
inline void markBoxes(const PixelBoxes& boxes, int margin, int width, int height, std::vector<bool>* mask) {
  for (const auto& box : boxes) {
    int x0 = std::max(0, box[0] - margin), y0 = std::max(0, box[1] - margin);
    int x1 = std::min(width, box[0] + box[2] + margin), y1 = std::min(height, box[1] + box[3] + margin);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) (*mask)[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = true;
  }
}

inline int channelDifference(const uint8_t* p, const uint8_t* q) {
  return std::max({std::abs(p[0] - q[0]), std::abs(p[1] - q[1]), std::abs(p[2] - q[2])});
}

inline Comparison comparePictures(const engine::PngImage& a, const engine::PngImage& b, const PixelBoxes& textBoxes,
                                  const PixelBoxes& turnedBoxes, int turnedReach, engine::PngImage* diff) {
  Comparison c;
  if (a.width != b.width || a.height != b.height) return c;
  size_t count = static_cast<size_t>(a.width) * static_cast<size_t>(a.height);
  std::vector<bool> isText(count), isTurned(count);
  markBoxes(textBoxes, Comparison::kTextMargin, a.width, a.height, &isText);
  markBoxes(turnedBoxes, turnedReach, a.width, a.height, &isTurned);
  if (diff) {
    diff->width = a.width;
    diff->height = a.height;
    diff->pixels.assign(a.pixels.size(), 255);
  }
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const uint8_t* p = a.pixel(x, y);
      const uint8_t* q = b.pixel(x, y);
      size_t at = static_cast<size_t>(y) * static_cast<size_t>(a.width) + static_cast<size_t>(x);
      int most = channelDifference(p, q);
      bool text = isText[at];
      bool differs = most > Comparison::kTolerance;
      if (differs && !text && isTurned[at]) {
        for (int dy = -turnedReach; dy <= turnedReach && differs; ++dy)
          for (int dx = -turnedReach; dx <= turnedReach && differs; ++dx) {
            int nx = x + dx, ny = y + dy;
            if (nx >= 0 && ny >= 0 && nx < a.width && ny < a.height)
              differs = channelDifference(a.pixel(nx, ny), q) > Comparison::kTolerance;
          }
      }
      (text ? c.text : c.outside) += 1;
      if (differs) (text ? c.textDifferent : c.outsideDifferent) += 1;
      if (q[3] != 255) ++c.notOpaque;
      if (diff) {
        uint8_t* d = diff->pixel(x, y);
        auto grey = static_cast<uint8_t>(std::min(255, most * 4));
        d[0] = differs && !text ? 255 : grey;
        d[1] = differs ? 0 : grey;
        d[2] = differs && text ? 255 : grey;
      }
    }
  }
  return c;
}
