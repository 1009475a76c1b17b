// PNG decoding without SDL: what the phone's textures are read with. Every kind of picture comes
// out as RGBA; a damaged, cut or oversized file is refused with its reason and never crashes.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/backends/images/PngImage.h"
#include "tests/support/TempDir.h"

namespace {

// A 3 × 2 picture written in libpng's `format` from its own bytes (channels as the format has them).
std::vector<uint8_t> encode(png_uint_32 format, const std::vector<uint8_t>& raw) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = 3;
  image.height = 2;
  image.format = format;
  // The raw bytes must fill the format exactly: 24 for RGBA, 18 for RGB, 12 for grey and alpha, 6
  // for grey. The writer reads that many from the pointer without knowing the vector's length.
  EXPECT_EQ(raw.size(), PNG_IMAGE_SIZE(image));
  png_alloc_size_t size = 0;
  // With no buffer, libpng only works out the encoded size; the second call then writes into a
  // vector of that size. A row stride of 0 means the rows are packed without gaps.
  EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, raw.data(), 0, nullptr));
  std::vector<uint8_t> bytes(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, bytes.data(), &size, 0, raw.data(), 0, nullptr));
  return bytes;
}

// The IHDR chunk's width set to `width`, its checksum made right again.
std::vector<uint8_t> withWidth(std::vector<uint8_t> png, uint32_t width) {
  const size_t at = 16;  // signature (8), length (4), "IHDR" (4)
  // PNG stores numbers with the high byte first, so 20000 (0x4E20) is written as 00 00 4E 20.
  for (int i = 0; i < 4; ++i) png[at + static_cast<size_t>(i)] = static_cast<uint8_t>(width >> (24 - 8 * i));
  // The checksum covers bytes 12 to 28 and so sits at 29. Were it left stale, the file would be
  // refused for its checksum and the width would never be judged.
  uLong crc = crc32(0, png.data() + 12, 17);  // the type and the 13 bytes of data
  for (int i = 0; i < 4; ++i) png[29 + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (24 - 8 * i));
  return png;
}

// The second pixel is green at half alpha. It must come back as 0, 255, 0, 128, so a decoder that
// multiplied colour by alpha would show up here.
const std::vector<uint8_t> kPixels = {255, 0,   0,   255, 0,   255, 0,   128, 0,   0,   255, 0,
                                      255, 255, 255, 255, 10,  20,  30,  255, 200, 100, 50,  255};

TEST(PngImage, EveryKindOfPictureComesOutAsRgba) {
  struct Case {
    const char* name;
    png_uint_32 format;
    std::vector<uint8_t> raw;
    std::vector<uint8_t> expected;  // the first two pixels
  };
  const Case cases[] = {
      {"RGBA", PNG_FORMAT_RGBA, kPixels, {255, 0, 0, 255, 0, 255, 0, 128}},
      {"RGB, opaque", PNG_FORMAT_RGB, {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9, 1, 2, 3, 4, 5, 6},
       {255, 0, 0, 255, 0, 255, 0, 255}},
      {"grey", PNG_FORMAT_GRAY, {54, 182, 0, 1, 2, 3}, {54, 54, 54, 255, 182, 182, 182, 255}},
      {"grey and alpha", PNG_FORMAT_GA, {54, 255, 182, 128, 0, 0, 1, 1, 2, 2, 3, 3},
       {54, 54, 54, 255, 182, 182, 182, 128}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = encode(c.format, c.raw);
    engine::PngImage image;
    std::string error;
    ASSERT_TRUE(image.decode(bytes.data(), bytes.size(), &error)) << error;
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    ASSERT_EQ(image.pixels.size(), 24u);
    EXPECT_EQ(std::vector<uint8_t>(image.pixels.begin(), image.pixels.begin() + 8), c.expected);
  }
}

TEST(PngImage, ADamagedFileIsRefusedWithItsReason) {
  std::vector<uint8_t> good = encode(PNG_FORMAT_RGBA, kPixels);
  std::vector<uint8_t> flipped = good;
  flipped[flipped.size() - 20] ^= 0x55;  // inside the pixel data: its checksum no longer holds
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* reason;
  };
  // Twenty bytes end just after the width in IHDR. Taking 30 off the end removes the 12-byte IEND
  // chunk, the 4-byte checksum before it and 14 bytes of compressed data.
  const Case cases[] = {
      {"empty", {}, "not a PNG file"},
      {"another format", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}, "not a PNG file"},
      {"the signature alone", std::vector<uint8_t>(good.begin(), good.begin() + 8), "damaged PNG file"},
      {"cut in the header", std::vector<uint8_t>(good.begin(), good.begin() + 20), "damaged PNG file"},
      {"cut in the pixels", std::vector<uint8_t>(good.begin(), good.end() - 30), "damaged PNG file"},
      {"a changed byte", flipped, "damaged PNG file"},
      {"wider than any picture", withWidth(good, 20000), "outside 1 to 16384"},
      {"wider than a 32-bit size", withWidth(good, 0x7fffffff), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::PngImage image;
    std::string error;
    EXPECT_FALSE(image.decode(c.bytes.data(), c.bytes.size(), &error));
    // An empty reason is found in any text, so the widest case accepts whatever message comes; the
    // next check still demands that there is one.
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_FALSE(error.empty());
    // A refused decode must leave the new picture without size or pixels, so that a caller cannot
    // take a half-read one for a result.
    EXPECT_EQ(image.width, 0);
    EXPECT_TRUE(image.pixels.empty());
  }
}

TEST(PngImage, SavedPicturesLoadAgainAndFilesThatCannotBeSayWhy) {
  TempDir dir;
  engine::PngImage image;
  image.width = 3;
  image.height = 2;
  image.pixels = kPixels;
  std::string error;
  ASSERT_TRUE(image.save(dir / "a.png", &error)) << error;
  engine::PngImage loaded;
  ASSERT_TRUE(loaded.load(dir / "a.png", &error)) << error;
  EXPECT_EQ(loaded.pixels, kPixels);

  EXPECT_FALSE(loaded.load(dir / "missing.png", &error));
  EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
  EXPECT_FALSE(image.save(dir / "no/such/folder/a.png", &error));
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
  // A picture without size or pixels cannot be saved; only the refusal is checked here, not its
  // wording.
  engine::PngImage empty;
  EXPECT_FALSE(empty.save(dir / "b.png", &error));
}

}  // namespace
