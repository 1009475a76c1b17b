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

using namespace engine;

namespace {

constexpr Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kYellow{255, 255, 0, 255};
constexpr Color4B kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255};

// A 32 × 16 picture in four quadrants: red, green above blue, yellow.
Color4B quadrant(int x, int y) { return y < 8 ? (x < 16 ? kRed : kGreen) : (x < 16 ? kBlue : kYellow); }

Scene* sceneOn(Color4B background) {
  Scene* scene = Scene::create();
  scene->addChild(LayerColor::create(background, 320, 480));
  return scene;
}

}  // namespace

class DrawingTest : public SdlFixture {};

TEST_F(DrawingTest, PicturesKeepTheirOrientationUnderEveryTransform) {
  writePicture("quad.png", 32, 16, quadrant);
  // The same picture stored turned a quarter clockwise, as sheet packers store a rotated frame.
  writePicture("quad_rotated.png", 16, 32, [](int x, int y) { return quadrant(y, 15 - x); });
  struct Case {
    const char* name;
    const char* file;
    bool rotatedFrame, flipX, flipY;
    float rotation;
    Color4B topLeft, topRight, bottomLeft, bottomRight;
  };
  const Case cases[] = {
      {"plain", "quad.png", false, false, false, 0, kRed, kGreen, kBlue, kYellow},
      {"flipped x", "quad.png", false, true, false, 0, kGreen, kRed, kYellow, kBlue},
      {"flipped y", "quad.png", false, false, true, 0, kBlue, kYellow, kRed, kGreen},
      {"turned 180", "quad.png", false, false, false, 180, kYellow, kBlue, kGreen, kRed},
      {"rotated frame", "quad_rotated.png", true, false, false, 0, kRed, kGreen, kBlue, kYellow},
      {"rotated frame flipped x", "quad_rotated.png", true, true, false, 0, kGreen, kRed, kYellow, kBlue},
  };
  // Upright pictures go as copies on the software renderer; the triangles must agree with them.
  for (bool copies : {true, false})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (copies ? ", copied" : ", as triangles"));
      platform->sdlRenderer().setUprightCopies(copies);
      Scene* scene = sceneOn(kBlack);
      auto* sprite = Sprite::createWithSpriteFrame(
          SpriteFrame::create(c.file, Rect(0, 0, 32, 16), c.rotatedFrame, Vec2(), Size(32, 16)));
      ASSERT_TRUE(sprite);
      sprite->setPosition(160, 240);
      sprite->setScale(4);
      sprite->setFlippedX(c.flipX);
      sprite->setFlippedY(c.flipY);
      sprite->setRotation(c.rotation);
      scene->addChild(sprite);
      draw(scene);
      // The sprite covers 128 × 64 units around (160, 240); quadrant centres lie 32 and 16 away.
      EXPECT_TRUE(near(at(128, 256), c.topLeft));
      EXPECT_TRUE(near(at(192, 256), c.topRight));
      EXPECT_TRUE(near(at(128, 224), c.bottomLeft));
      EXPECT_TRUE(near(at(192, 224), c.bottomRight));
      EXPECT_TRUE(near(at(160, 320), kBlack));
    }
}

TEST_F(DrawingTest, TintOpacityAndSolidShapesBlendOverWhatIsBelow) {
  writePicture("white.png", 8, 8, [](int, int) { return kWhite; });
  Scene* scene = sceneOn(kBlack);
  auto* sprite = Sprite::createWithSpriteFrame(SpriteFrame::create("white.png", Rect(0, 0, 8, 8)));
  sprite->setPosition(60, 60);
  sprite->setScale(8);
  sprite->setColor(Color3B{255, 0, 0});
  sprite->setOpacity(128);
  scene->addChild(sprite);
  auto* green = Sprite::createWithSpriteFrame(SpriteFrame::create("white.png", Rect(0, 0, 8, 8)));
  green->setPosition(140, 60);
  green->setScale(8);
  green->setColor(Color3B{0, 255, 0});
  scene->addChild(green);
  auto* layer = LayerColor::create(Color4B{0, 0, 255, 255}, 40, 40);
  layer->setPosition(200, 200);
  layer->setOpacity(64);
  scene->addChild(layer);
  auto* shapes = DrawNode::create();
  const Vec2 triangle[3] = {{200, 20}, {300, 20}, {250, 120}};
  shapes->drawPolygon(triangle, 3, Color4F{0, 1, 0, 1}, 4, Color4F{1, 1, 1, 1});
  scene->addChild(shapes);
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
  Scene* scene = sceneOn(kWhite);
  auto* stencil = DrawNode::create();
  stencil->drawSolidRect(Vec2(100, 100), Vec2(200, 200), Color4F{1, 1, 1, 1});
  stencil->drawDot(Vec2(160, 360), 40, Color4F{1, 1, 1, 1});
  auto* clip = ClippingNode::create(stencil);
  clip->setInverted(true);
  clip->addChild(LayerColor::create(kBlack, 320, 480));
  scene->addChild(clip);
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
  Scene* scene = sceneOn(kWhite);
  // A triangular stencil, then a scroll view whose content is larger than its view.
  auto* stencil = DrawNode::create();
  const Vec2 triangle[3] = {{20, 300}, {140, 300}, {80, 420}};
  stencil->drawPolygon(triangle, 3, Color4F{1, 1, 1, 1}, 0, Color4F{});
  auto* clip = ClippingNode::create(stencil);
  clip->addChild(LayerColor::create(kRed, 320, 480));
  scene->addChild(clip);
  auto* view = ScrollView::create(Size(100, 80), LayerColor::create(kBlue, 300, 300));
  view->setPosition(180, 40);
  view->setClippingToBounds(true);
  scene->addChild(view);
  draw(scene);
  EXPECT_TRUE(near(at(80, 330), kRed));
  EXPECT_TRUE(near(at(30, 410), kWhite));  // inside the triangle's box, outside the triangle
  EXPECT_TRUE(near(at(200, 350), kWhite));
  EXPECT_TRUE(near(at(230, 80), kBlue));
  EXPECT_TRUE(near(at(230, 130), kWhite));  // above the view: its content is cut off
  EXPECT_TRUE(near(at(290, 80), kWhite));
}

TEST_F(DrawingTest, ClippingNestsAndAHoleInsideAClippedViewStaysInside) {
  Scene* scene = sceneOn(kWhite);
  auto* content = Layer::create();
  content->setContentSize(Size(300, 300));
  auto* stencil = DrawNode::create();
  stencil->drawSolidRect(Vec2(20, 20), Vec2(60, 60), Color4F{1, 1, 1, 1});
  auto* clip = ClippingNode::create(stencil);
  clip->setInverted(true);
  clip->addChild(LayerColor::create(kBlack, 300, 300));
  content->addChild(clip);
  auto* view = ScrollView::create(Size(100, 100), content);
  view->setPosition(100, 100);
  view->setClippingToBounds(true);
  scene->addChild(view);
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
  Scene* scene = sceneOn(Color4B{40, 60, 90, 255});
  auto* sprite = Sprite::createWithSpriteFrame(SpriteFrame::create("quad.png", Rect(0, 0, 32, 16)));
  sprite->setPosition(90, 400);
  sprite->setScale(3);
  sprite->setRotation(20);
  scene->addChild(sprite);
  auto* shapes = DrawNode::create();
  const Vec2 pentagon[5] = {{200, 300}, {260, 300}, {280, 360}, {230, 400}, {180, 360}};
  shapes->drawPolygon(pentagon, 5, Color4F{1, 0.6f, 0, 1}, 3, Color4F{1, 1, 1, 1});
  scene->addChild(shapes);
  auto* label = Label::createWithSystemFont("Bubble 42", "Arial", 36);
  label->setPosition(160, 450);
  scene->addChild(label);
  auto* stencil = DrawNode::create();
  stencil->drawSolidRect(Vec2(60, 120), Vec2(260, 220), Color4F{1, 1, 1, 1});
  auto* overlay = ClippingNode::create(stencil);
  overlay->setInverted(true);
  overlay->addChild(LayerColor::create(Color4B{0, 0, 0, 160}, 320, 480));
  scene->addChild(overlay);
  auto* view = ScrollView::create(Size(120, 60), LayerColor::create(kRed, 300, 300));
  view->setPosition(100, 140);
  view->setClippingToBounds(true);
  scene->addChild(view);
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
