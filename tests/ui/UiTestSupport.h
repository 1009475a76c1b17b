// Shared fixture for the sprite and UI tests: an asset tree of the test's own, picture files that
// carry only a header (sizes never need pixels), and a renderer that records what is drawn.
#pragma once
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/Renderer.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/sprite/TextureCache.h"
#include "engine/storage/FileUtils.h"
#include "engine/ui/BitmapFont.h"
#include "tests/support/TempDir.h"

namespace uitest {

inline void putBigEndian32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

inline void putChunk(std::string& out, const std::string& type, const std::string& data) {
  putBigEndian32(out, static_cast<uint32_t>(data.size()));
  std::string body = type + data;
  out += body;
  putBigEndian32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                                  static_cast<uInt>(body.size()))));
}

// Signature, IHDR (8-bit RGBA) and IEND: enough of a PNG for anything that reads its header.
inline std::string pngHeader(uint32_t width, uint32_t height) {
  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::string ihdr;
  putBigEndian32(ihdr, width);
  putBigEndian32(ihdr, height);
  ihdr += std::string("\x08\x06\x00\x00\x00", 5);
  putChunk(png, "IHDR", ihdr);
  putChunk(png, "IEND", "");
  return png;
}

struct DrawCall {
  std::string kind;  // "texture" or "text"
  std::string file;  // texture file or the text
  engine::Rect rect;
  bool rotated = false;
  engine::Vec2 origin;  // where the quad's (0,0) lands
  engine::Vec2 far;     // where the quad's far corner lands
  engine::Color4B color;
};

class RecordingRenderer : public engine::Renderer {
 public:
  void drawTexture(const std::string& file, const engine::Rect& rect, bool rotated,
                   const engine::AffineTransform& transform, engine::Size quad,
                   engine::Color4B color) override {
    calls.push_back({"texture", file, rect, rotated, transform.apply({0, 0}),
                     transform.apply({quad.width, quad.height}), color});
  }
  void drawText(const std::string& text, const std::string&, float, engine::Size box, engine::TextAlign,
                engine::TextVAlign, const engine::AffineTransform& transform,
                engine::Color4B color) override {
    calls.push_back(
        {"text", text, {}, false, transform.apply({0, 0}), transform.apply({box.width, box.height}), color});
  }
  std::vector<DrawCall> calls;
};

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Director::getInstance().reset();
    auto* files = engine::FileUtils::getInstance();
    files->clearSearchPathsFront();
    files->setAssetRoot(assets.path());
    files->setSearchPaths({"./"});
    clearCaches();
    engine::takeLogLines();
  }
  void TearDown() override {
    engine::Director::getInstance().reset();
    clearCaches();
    engine::FileUtils::getInstance()->setAssetRoot("");
  }
  static void clearCaches() {
    engine::TextureCache::getInstance().removeAllImageSizes();
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    engine::BitmapFont::removeAllCached();
  }
  void writePng(const std::string& name, uint32_t width, uint32_t height) {
    assets.write(name, pngHeader(width, height));
  }

  TempDir assets;
};

}  // namespace uitest
