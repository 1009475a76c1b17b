// PNG pictures as 8-bit RGBA pixels (straight alpha, top row first) on libpng, for the back ends
// that have no SDL_image: the OpenGL ES renderer decodes its textures with it, and its screenshots
// and their comparisons are written and read with it. No SDL in here, so that the phone's library
// can link it.
//
// A damaged, truncated or oversized file is refused with the reason; it never crashes the caller.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct PngImage {
  // The largest side accepted: far beyond any picture of the game, well below what overflows
  // width × height × 4 in a size_t of 32 bits.
  static constexpr int kMaxSide = 16384;

  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // width × height × 4 bytes, RGBA

  // False with the reason in *error (and the image left empty).
  bool decode(const uint8_t* data, size_t size, std::string* error);
  bool load(const std::string& path, std::string* error);
  bool save(const std::string& path, std::string* error) const;

  uint8_t* pixel(int x, int y) { return &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4]; }
  const uint8_t* pixel(int x, int y) const {
    return &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
  }
};

}  // namespace engine
