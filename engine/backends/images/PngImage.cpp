/*
 * Converts between PNG data and a buffer of RGBA pixels through libpng's simplified interface.
 * load() reads a whole file into memory and passes it to decode(), while save() checks that the
 * fields agree before writing. Each failure returns false and writes to *error, so that pointer
 * must be valid.
 */
#include "engine/backends/images/PngImage.h"

#include <png.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace engine {
namespace {

// libpng's simplified interface reports every failure in the image's message (it catches its own
// longjmp), so a damaged file is an error here, never an abort.
std::string reason(const png_image& image) { return image.message[0] ? image.message : "unknown libpng error"; }

}  // namespace

bool PngImage::decode(const uint8_t* data, size_t size, std::string* error) {
  // The old picture goes first and the fields are set only after a full read, so a failed decode
  // leaves the image empty.
  width = height = 0;
  pixels.clear();
  if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) {
    *error = "not a PNG file";
    return false;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) {
    *error = "damaged PNG file: " + reason(image);
    return false;
  }
  // Checked before allocating, as a damaged header can claim any size. The largest picture
  // accepted takes 16384 × 16384 × 4 bytes, 1 GiB.
  if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide) {
    *error = "a PNG of " + std::to_string(image.width) + " × " + std::to_string(image.height) +
             " pixels is outside 1 to " + std::to_string(kMaxSide) + " a side";
    png_image_free(&image);
    return false;
  }
  // Set after the header is read, which fills in the file's own format; libpng then converts
  // palette, grey or 16-bit pictures to this one.
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> out(static_cast<size_t>(image.width) * image.height * 4);
  if (!png_image_finish_read(&image, nullptr, out.data(), static_cast<png_int_32>(image.width * 4), nullptr)) {
    *error = "damaged PNG file: " + reason(image);
    png_image_free(&image);
    return false;
  }
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  pixels = std::move(out);
  return true;
}

bool PngImage::load(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot open " + path;
    return false;
  }
  // An empty file gives size 0, which decode() refuses as not a PNG.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!decode(bytes.data(), bytes.size(), error)) {
    *error = path + ": " + *error;
    return false;
  }
  return true;
}

bool PngImage::save(const std::string& path, std::string* error) const {
  // libpng is given no buffer length and reads height rows of width × 4 bytes, so a shorter vector
  // would be read past its end.
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
      pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    *error = "no picture to save";
    return false;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), width * 4, nullptr)) {
    *error = "cannot write " + path + ": " + reason(image);
    return false;
  }
  return true;
}

}  // namespace engine
