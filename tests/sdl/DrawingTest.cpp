// What the SDL renderer puts on the screen: pictures in every orientation, tint and opacity,
// clipping with holes and with stencils, batching, and a fixed scene against its expected picture.
#include <algorithm>
#include <filesystem>
#include <vector>

#include "engine/base/Director.h"
#include "engine/node/ClippingNode.h"
#include "engine/node/DrawNode.h"
#include "engine/node/LayerColor.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "tests/sdl/SdlFixture.h"
#include "tests/support/DrawingScenes.h"

using namespace engine;

namespace {

using namespace scenes;

}  // namespace

class DrawingTest : public SdlFixture {};

TEST_F(DrawingTest, PicturesKeepTheirOrientationUnderEveryTransform) {
  writePicture("quad.png", 32, 16, quadrant);
  writePicture("quad_rotated.png", 16, 32, quadrantRotated);
  // Upright pictures go as copies on the software renderer; the triangles must agree with them.
  for (bool copies : {true, false})
    for (const Orientation& c : kOrientations) {
      SCOPED_TRACE(std::string(c.name) + (copies ? ", copied" : ", as triangles"));
      platform->sdlRenderer().setUprightCopies(copies);
      draw(oriented(c));
      EXPECT_TRUE(near(at(128, 256), c.topLeft));
      EXPECT_TRUE(near(at(192, 256), c.topRight));
      EXPECT_TRUE(near(at(128, 224), c.bottomLeft));
      EXPECT_TRUE(near(at(192, 224), c.bottomRight));
      EXPECT_TRUE(near(at(160, 320), kBlack));
    }
}

TEST_F(DrawingTest, TintOpacityAndSolidShapesBlendOverWhatIsBelow) {
  writePicture("white.png", 8, 8, [](int, int) { return kWhite; });
  Scene* scene = tintsAndShapes();
  draw(scene);
  EXPECT_TRUE(near(at(60, 60), Color4B{128, 0, 0, 255}));
  EXPECT_TRUE(near(at(140, 60), kGreen));  // the same picture in another tint, in the same frame
  EXPECT_TRUE(near(at(220, 220), Color4B{0, 0, 64, 255}));
  EXPECT_TRUE(near(at(250, 60), kGreen));
  EXPECT_TRUE(near(at(250, 20), kWhite));   // on the border
  EXPECT_TRUE(near(at(250, 140), kBlack));  // above the apex and its border
}

TEST_F(DrawingTest, AdditivePicturesAddTheirLightAndLeaveTheTextureShared) {
  writePicture("white.png", 8, 8, [](int, int) { return kWhite; });
  for (bool copies : {true, false}) {
    SCOPED_TRACE(copies ? "copied" : "as triangles");
    platform->sdlRenderer().setUprightCopies(copies);
    Scene* scene = sceneOn(Color4B{0, 128, 0, 255});
    auto* glow = Sprite::createWithSpriteFrame(SpriteFrame::create("white.png", Rect(0, 0, 8, 8)));
    glow->setPosition(60, 60);
    glow->setScale(8);
    glow->setColor(Color3B{200, 0, 0});
    auto& renderer = platform->sdlRenderer();
    renderer.beginFrame({320, 480});
    scene->visit(renderer, AffineTransform(), 1.0f);  // the background
    renderer.setBlendAdditive(true);
    glow->visit(renderer, AffineTransform(), 1.0f);
    renderer.setBlendAdditive(false);
    renderer.endFrame();
    EXPECT_TRUE(near(at(60, 60), Color4B{200, 128, 0, 255}));  // red added onto green
    scene->addChild(glow);
    draw(scene);
    EXPECT_TRUE(near(at(60, 60), Color4B{200, 0, 0, 255}));  // the next ordinary draw covers again
  }
}

TEST_F(DrawingTest, InvertedClippingCutsAHoleThatShowsTheSceneBelow) {
  // The tutorial's overlay: a dark layer everywhere but a rectangle (and here also a round hole).
  Scene* scene = holes();
  draw(scene);
  struct Probe {
    float x, y;
    Color4B expected;
  };
  const Probe probes[] = {{150, 150, kWhite}, {101, 101, kWhite}, {198, 198, kWhite}, {98, 150, kBlack},
                          {150, 202, kBlack}, {50, 50, kBlack},   {160, 360, kWhite}, {160, 395, kWhite},
                          {126, 326, kBlack}, {300, 460, kBlack}};
  for (const Probe& p : probes) EXPECT_TRUE(near(at(p.x, p.y), p.expected)) << "at " << p.x << "," << p.y;
}

TEST_F(DrawingTest, PlainClippingKeepsOnlyWhatTheStencilCovers) {
  // A triangular stencil, then a scroll view whose content is larger than its view.
  Scene* scene = triangleAndScrollView();
  draw(scene);
  EXPECT_TRUE(near(at(80, 330), kRed));
  EXPECT_TRUE(near(at(30, 410), kWhite));  // inside the triangle's box, outside the triangle
  EXPECT_TRUE(near(at(200, 350), kWhite));
  EXPECT_TRUE(near(at(230, 80), kBlue));
  EXPECT_TRUE(near(at(230, 130), kWhite));  // above the view: its content is cut off
  EXPECT_TRUE(near(at(290, 80), kWhite));
}

TEST_F(DrawingTest, ClippingNestsAndAHoleInsideAClippedViewStaysInside) {
  Scene* scene = holeInScrollView();
  draw(scene);
  EXPECT_TRUE(near(at(140, 140), kWhite));  // the hole
  EXPECT_TRUE(near(at(110, 190), kBlack));
  EXPECT_TRUE(near(at(250, 150), kWhite));  // outside the view
}

// Pictures shown at sizes other than their own come from stretched parts that the renderer keeps;
// the picture must be exactly what SDL's own stretching of every copy gives, kept or made afresh.
TEST_F(DrawingTest, KeptStretchedPartsDrawExactlyWhatStretchingEveryCopyDraws) {
  open(640, 960);  // two pixels per unit, so that even scale 1 is a stretch
  writePicture("ball.png", 40, 20, [](int x, int y) {
    return Color4B{static_cast<uint8_t>(x * 6), static_cast<uint8_t>(y * 12), static_cast<uint8_t>(255 - x * 3),
                   static_cast<uint8_t>(std::min(255, (x % 20) * 20 + y * 4))};
  });
  struct Case {
    const char* what;
    float x, y, scale;
    Color3B tint;
    uint8_t opacity;
    bool flipped;
  };
  const Case cases[] = {
      {"shrunk", 40, 40, 0.6f, {255, 255, 255}, 255, false},
      {"pulsing a little", 100, 40, 1.05f, {255, 255, 255}, 255, false},
      {"grown", 180, 60, 1.37f, {255, 255, 255}, 255, false},
      {"tinted and half seen", 260, 60, 1.2f, {255, 120, 0}, 128, false},
      {"mirrored", 60, 200, 1.3f, {255, 255, 255}, 255, true},
      {"larger than is kept", 200, 250, 3.4f, {255, 255, 255}, 255, false},
      {"cut by the window's edge", 315, 400, 1.5f, {255, 255, 255}, 255, false},
  };
  auto drawAll = [&](bool kept) {
    platform->sdlRenderer().setSizedCopies(kept);
    Scene* scene = sceneOn(Color4B{20, 40, 60, 255});
    for (const Case& c : cases) {
      // The left half of the picture, as a sprite sheet's frame.
      auto* sprite = Sprite::createWithSpriteFrame(SpriteFrame::create("ball.png", Rect(0, 0, 20, 20)));
      sprite->setPosition(c.x, c.y);
      sprite->setScale(c.scale);
      sprite->setColor(c.tint);
      sprite->setOpacity(c.opacity);
      sprite->setFlippedX(c.flipped);
      scene->addChild(sprite);
    }
    draw(scene);
    SDL_Surface* picture = platform->offscreenPicture();
    const auto* first = static_cast<const Uint32*>(picture->pixels);
    return std::vector<Uint32>(first, first + static_cast<size_t>(picture->h) * static_cast<size_t>(picture->pitch / 4));
  };
  std::vector<Uint32> stretchedEachTime = drawAll(false);
  EXPECT_EQ(platform->sdlRenderer().sizedCopyCount(), 0u);
  EXPECT_TRUE(drawAll(true) == stretchedEachTime) << "made afresh";
  EXPECT_GT(platform->sdlRenderer().sizedCopyCount(), 0u);
  EXPECT_TRUE(drawAll(true) == stretchedEachTime) << "kept from the frame before";
  // Parts unused for a second go.
  for (unsigned long i = 0; i <= SdlRenderer::kSizedCopyFrames; ++i) draw(sceneOn(kBlack));
  EXPECT_EQ(platform->sdlRenderer().sizedCopyCount(), 0u);
  EXPECT_EQ(platform->sdlRenderer().sizedCopyBytes(), 0u);
}

// As drawn by renderers other than the software one (which copies upright pictures one by one).
TEST_F(DrawingTest, SpritesOfOneTextureGoOutInOneBatchAndOffScreenOnesAreDropped) {
  platform->sdlRenderer().setUprightCopies(false);
  writePicture("dot.png", 4, 4, [](int, int) { return kWhite; });
  Scene* scene = sceneOn(kBlack);
  for (int i = 0; i < 200; ++i) {
    auto* sprite = Sprite::createWithSpriteFrame(SpriteFrame::create("dot.png", Rect(0, 0, 4, 4)));
    sprite->setPosition(static_cast<float>(i % 20) * 16 + 8, static_cast<float>(i / 20) * 100 + 8);
    scene->addChild(sprite);
  }
  draw(scene);
  const auto& stats = platform->sdlRenderer().lastFrameStats();
  EXPECT_EQ(stats.batches, 2);   // the background, then every sprite
  EXPECT_EQ(stats.culled, 100);  // rows at 500 and above lie beyond the 480 units shown
}

TEST_F(DrawingTest, AMissingPictureIsLoggedOnceAndSkipped) {
  Scene* scene = sceneOn(kBlack);
  scene->addChild(Sprite::createWithSpriteFrame(SpriteFrame::create("missing.png", Rect(0, 0, 10, 10))));
  draw(scene);
  draw(scene);
  auto lines = engine::takeLogLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "sdl: picture not found: missing.png"), 1);
  EXPECT_TRUE(near(at(5, 5), kBlack));
}

TEST_F(DrawingTest, TheDirectorDrawsItsSceneThroughTheOffscreenPlatform) {
  Director::getInstance().runWithScene(sceneOn(kGreen));
  Director::getInstance().drawFrame(1.0f / 60);
  EXPECT_TRUE(near(at(10, 10), kGreen));
  EXPECT_TRUE(near(at(310, 470), kGreen));
}

// The fixed scene's picture was made by this renderer and reviewed; a change beyond the tolerance
// (edges and glyphs may move by a pixel between library versions) fails. Without the picture, the
// run writes it for review and skips.
TEST_F(DrawingTest, AFixedSceneLooksAsExpected) {
  open(160, 240);
  writePicture("quad.png", 32, 16, quadrant);
  Scene* scene = fixedScene();
  draw(scene);

  std::string expected = std::string(BUBBLE_SOURCE_DIR) + "/tests/sdl/expected/fixed_scene.png";
  if (!std::filesystem::exists(expected)) {
    // A test never writes into the sources: the picture goes to the build for review and copying.
    std::string drawn = std::string(BUBBLE_BINARY_DIR) + "/fixed_scene.png";
    std::string error;
    ASSERT_TRUE(platform->savePng(drawn, &error)) << error;
    FAIL() << "no golden picture " << expected << ": the scene as drawn now is in " << drawn << ", for review";
  }
  SDL_Surface* loaded = IMG_Load(expected.c_str());
  ASSERT_TRUE(loaded) << IMG_GetError();
  SDL_Surface* want = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  SDL_Surface* got = platform->offscreenPicture();
  ASSERT_EQ(want->w, got->w);
  ASSERT_EQ(want->h, got->h);
  int different = 0;
  long total = 0;
  for (int y = 0; y < got->h; ++y) {
    for (int x = 0; x < got->w; ++x) {
      Color4B a = pixel(x, y), b;
      SDL_GetRGBA(static_cast<const Uint32*>(want->pixels)[y * (want->pitch / 4) + x], want->format, &b.r,
                  &b.g, &b.b, &b.a);
      int diff = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
      total += diff;
      if (diff > 48) ++different;
    }
  }
  SDL_FreeSurface(want);
  int pixels = got->w * got->h;
  EXPECT_LE(different, pixels / 100) << "pixels that differ clearly";
  EXPECT_LE(static_cast<double>(total) / pixels, 2.0) << "mean difference per pixel";
}
