// A bench for the SDL back end without a display: SDL's dummy drivers, an offscreen picture at one
// pixel per design unit (320 × 480) unless a test asks for another size, the built asset tree (for
// its fonts) behind a temporary asset folder searched first, and pixel access to what was drawn.
#pragma once
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "engine/backends/sdl/SdlPlatform.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/node/Node.h"
#include "engine/storage/FileUtils.h"
#include "tests/support/TempDir.h"

class SdlFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }

  void SetUp() override {
    engine::FileUtils::getInstance()->setAssetRoot(BUBBLE_BINARY_DIR "/assets");
    engine::FileUtils::getInstance()->clearSearchPathsFront();
    engine::FileUtils::getInstance()->addSearchPathFront(assets.path());
    engine::Director::getInstance().reset();
    engine::Director::getInstance().setDesignResolution(320, 480);
    engine::Director::getInstance().setVisibleHeight(480);
    open(320, 480);
    engine::takeLogLines();
  }
  void TearDown() override {
    engine::Director::getInstance().reset();
    platform.reset();
    engine::FileUtils::getInstance()->clearSearchPathsFront();
    engine::FileUtils::getInstance()->setAssetRoot("");
  }

  // A fresh offscreen picture of that size, installed as the platform.
  void open(int width, int height) {
    platform.reset();
    std::string error;
    platform = engine::SdlPlatform::openOffscreen(width, height, &error);
    ASSERT_TRUE(platform) << error;
    engine::setPlatform(platform.get());
  }

  // Draws `root` over the whole picture as a 320 × 480 design area (or `design`).
  void draw(engine::Node* root, engine::Size design = engine::Size(320, 480)) {
    platform->drawOffscreen(*root, design);
  }

  // The colour at a pixel of the picture (x right, y down).
  engine::Color4B pixel(int x, int y) {
    SDL_Surface* s = platform->offscreenPicture();
    Uint32 value = static_cast<const Uint32*>(
        s->pixels)[static_cast<size_t>(y) * static_cast<size_t>(s->pitch / 4) + static_cast<size_t>(x)];
    engine::Color4B c;
    SDL_GetRGBA(value, s->format, &c.r, &c.g, &c.b, &c.a);
    return c;
  }
  // The colour at a design point, at one pixel per unit.
  engine::Color4B at(float x, float y) {
    SDL_Surface* s = platform->offscreenPicture();
    return pixel(static_cast<int>(x), s->h - 1 - static_cast<int>(y));
  }

  // Writes a PNG of width × height into the asset folder, each pixel from `colour(x, y)` (y down).
  std::string writePicture(const std::string& name, int width, int height,
                           const std::function<engine::Color4B(int, int)>& colour) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        engine::Color4B c = colour(x, y);
        static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] = SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a);
      }
    }
    std::string path = assets / name;
    EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
    return path;
  }

  TempDir assets;
  std::unique_ptr<engine::SdlPlatform> platform;
};

// Colours compared channel by channel within a tolerance.
inline ::testing::AssertionResult near(engine::Color4B actual, engine::Color4B expected, int tolerance = 3) {
  auto off = [&](uint8_t a, uint8_t b) {
    return std::abs(static_cast<int>(a) - static_cast<int>(b)) > tolerance;
  };
  if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b)) {
    return ::testing::AssertionFailure()
           << "colour (" << int(actual.r) << "," << int(actual.g) << "," << int(actual.b) << "), expected ("
           << int(expected.r) << "," << int(expected.g) << "," << int(expected.b) << ")";
  }
  return ::testing::AssertionSuccess();
}
