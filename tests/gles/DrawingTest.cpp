// What the OpenGL ES renderer puts into a framebuffer, in process on an offscreen EGL context:
// pictures in every orientation, tint, opacity and both blend modes with an opaque result,
// clipping by scissor and by stencil (holes, nesting), batches, missing and damaged pictures, a
// lost context, and the desktop renderer's reviewed fixed scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "engine/backends/egl/EglOffscreen.h"
#include "engine/backends/fonts/SystemFonts.h"
#include "engine/backends/gles/GlesRenderer.h"
#include "engine/backends/headless/HeadlessPlatform.h"
#include "engine/backends/images/PngImage.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/node/ClippingNode.h"
#include "engine/node/DrawNode.h"
#include "engine/node/LayerColor.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/storage/FileUtils.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "tests/gles/PictureCompare.h"
#include "tests/support/DrawingScenes.h"
#include "tests/support/TempDir.h"

using namespace engine;
using namespace scenes;

namespace {

::testing::AssertionResult near(Color4B actual, Color4B expected, int tolerance = 3) {
  auto off = [&](uint8_t a, uint8_t b) { return std::abs(static_cast<int>(a) - static_cast<int>(b)) > tolerance; };
  if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b) || actual.a != 255) {
    return ::testing::AssertionFailure() << "colour (" << int(actual.r) << "," << int(actual.g) << "," << int(actual.b)
                                         << "," << int(actual.a) << "), expected (" << int(expected.r) << ","
                                         << int(expected.g) << "," << int(expected.b) << ",255)";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace

class GlesDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    setPlatform(&platform_);
    platform_.setTextMeasurer([this](const std::string& text, const std::string& font, float size) {
      return fonts_.measure(text, font, size);
    });
    // The built asset tree for its fonts, behind the test's own pictures.
    FileUtils::getInstance()->setAssetRoot(BUBBLE_BINARY_DIR "/assets");
    FileUtils::getInstance()->clearSearchPathsFront();
    FileUtils::getInstance()->addSearchPathFront(assets.path());
    Director::getInstance().reset();
    Director::getInstance().setDesignResolution(320, 480);
    Director::getInstance().setVisibleHeight(480);
    std::string error;
    egl_ = EglOffscreen::open(320, 480, &error);
    ASSERT_TRUE(egl_) << error;
    renderer_ = std::make_unique<GlesRenderer>(fonts_);
    takeLogLines();
  }
  void TearDown() override {
    renderer_.reset();
    egl_.reset();
    Director::getInstance().reset();
    FileUtils::getInstance()->clearSearchPathsFront();
    FileUtils::getInstance()->setAssetRoot("");
    setPlatform(nullptr);
  }

  // Draws `root` over the whole framebuffer as a 320 × 480 design area and reads it back.
  void draw(Node* root) {
    renderer_->setTarget(egl_->width(), egl_->height(), GlesRenderer::Area{0, 0, egl_->width(), egl_->height()});
    renderer_->beginFrame(Size(320, 480));
    root->visit(*renderer_, AffineTransform(), 1.0f);
    renderer_->endFrame();
    readBack();
  }
  void readBack() {
    std::string error;
    ASSERT_TRUE(egl_->read(&picture, &error)) << error;
  }
  // Pixels whose alpha is below 255.
  long notOpaque() const {
    long count = 0;
    for (size_t i = 3; i < picture.pixels.size(); i += 4) count += picture.pixels[i] != 255;
    return count;
  }
  // The colour at a design point (one pixel per unit at 320 × 480).
  Color4B at(float x, float y) const {
    float perUnit = static_cast<float>(picture.width) / 320;
    const uint8_t* p = picture.pixel(static_cast<int>(x * perUnit), picture.height - 1 - static_cast<int>(y * perUnit));
    return {p[0], p[1], p[2], p[3]};
  }
  void writePicture(const std::string& name, int width, int height, const std::function<Color4B(int, int)>& colour) {
    PngImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width * height * 4));
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        Color4B c = colour(x, y);
        uint8_t* p = image.pixel(x, y);
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
      }
    std::string error;
    ASSERT_TRUE(image.save(assets / name, &error)) << error;
  }
  GlesRenderer& renderer() { return *renderer_; }
  void reopen(int width, int height) {
    renderer_.reset();
    egl_.reset();
    std::string error;
    egl_ = EglOffscreen::open(width, height, &error);
    ASSERT_TRUE(egl_) << error;
    renderer_ = std::make_unique<GlesRenderer>(fonts_);
  }

  TempDir assets;
  PngImage picture;

 private:
  HeadlessPlatform platform_{1'700'000'000};
  SystemFonts fonts_;
  std::unique_ptr<EglOffscreen> egl_;
  std::unique_ptr<GlesRenderer> renderer_;
};

TEST_F(GlesDrawing, PicturesKeepTheirOrientationUnderEveryTransform) {
  writePicture("quad.png", 32, 16, quadrant);
  writePicture("quad_rotated.png", 16, 32, quadrantRotated);
  for (const Orientation& c : kOrientations) {
    SCOPED_TRACE(c.name);
    draw(oriented(c));
    EXPECT_TRUE(near(at(128, 256), c.topLeft));
    EXPECT_TRUE(near(at(192, 256), c.topRight));
    EXPECT_TRUE(near(at(128, 224), c.bottomLeft));
    EXPECT_TRUE(near(at(192, 224), c.bottomRight));
    EXPECT_TRUE(near(at(160, 320), kBlack));
  }
}

TEST_F(GlesDrawing, TintOpacityShapesAndAddedLightBlendAndTheFrameStaysOpaque) {
  writePicture("white.png", 8, 8, [](int, int) { return kWhite; });
  writePicture("faint.png", 8, 8, [](int, int) { return Color4B{255, 255, 255, 100}; });
  Scene* scene = tintsAndShapes();
  auto* faint = Sprite::createWithSpriteFrame(SpriteFrame::create("faint.png", Rect(0, 0, 8, 8)));
  faint->setPosition(60, 300);
  faint->setScale(8);
  scene->addChild(faint);
  draw(scene);
  EXPECT_TRUE(near(at(60, 60), Color4B{128, 0, 0, 255}));
  EXPECT_TRUE(near(at(140, 60), kGreen));  // the same picture in another tint, in the same frame
  EXPECT_TRUE(near(at(60, 300), Color4B{100, 100, 100, 255}));
  EXPECT_TRUE(near(at(220, 220), Color4B{0, 0, 64, 255}));
  EXPECT_TRUE(near(at(250, 60), kGreen));
  EXPECT_TRUE(near(at(250, 20), kWhite));   // on the border
  EXPECT_TRUE(near(at(250, 140), kBlack));  // above the apex and its border
  EXPECT_EQ(notOpaque(), 0) << "half-transparent drawing must leave the frame opaque";

  // Added light: red onto green, the alpha untouched; the next ordinary draw covers again.
  Scene* lit = sceneOn(Color4B{0, 128, 0, 255});
  auto* glow = Sprite::createWithSpriteFrame(SpriteFrame::create("white.png", Rect(0, 0, 8, 8)));
  glow->setPosition(60, 60);
  glow->setScale(8);
  glow->setColor(Color3B{200, 0, 0});
  renderer().beginFrame(Size(320, 480));
  lit->visit(renderer(), AffineTransform(), 1.0f);
  renderer().setBlendAdditive(true);
  glow->visit(renderer(), AffineTransform(), 1.0f);
  faint->visit(renderer(), AffineTransform(), 1.0f);
  renderer().setBlendAdditive(false);
  renderer().endFrame();
  readBack();
  EXPECT_EQ(notOpaque(), 0);
  EXPECT_TRUE(near(at(60, 60), Color4B{200, 128, 0, 255}));
  EXPECT_TRUE(near(at(60, 300), Color4B{100, 228, 100, 255}));
  EXPECT_EQ(renderer().lastFrameStats().additive, 2);
  lit->addChild(glow);
  draw(lit);
  EXPECT_TRUE(near(at(60, 60), Color4B{200, 0, 0, 255}));
}

TEST_F(GlesDrawing, ClippingByScissorAndStencilWithHolesAndNesting) {
  struct Probe {
    float x, y;
    Color4B expected;
  };
  struct Case {
    const char* name;
    std::function<Scene*()> build;
    std::vector<Probe> probes;
    int stencilClips;  // of the clips, those drawn through the stencil buffer
  };
  const Case cases[] = {
      {"the tutorial's hole: a dark layer everywhere but a rectangle and a dot", holes,
       {{150, 150, kWhite}, {101, 101, kWhite}, {198, 198, kWhite}, {98, 150, kBlack}, {150, 202, kBlack},
        {50, 50, kBlack}, {160, 360, kWhite}, {160, 395, kWhite}, {126, 326, kBlack}, {300, 460, kBlack}},
       1},
      {"a triangle keeps what it covers; a scroll view cuts its content to its bounds", triangleAndScrollView,
       {{80, 330, kRed}, {30, 410, kWhite}, {200, 350, kWhite}, {230, 80, kBlue}, {230, 130, kWhite},
        {290, 80, kWhite}},
       1},
      {"a hole inside a scroll view stays inside it", holeInScrollView,
       {{140, 140, kWhite}, {110, 190, kBlack}, {250, 150, kWhite}},
       1},
      {"a hole inside a triangle's clip, then drawing after both",
       [] {
         Scene* scene = sceneOn(kWhite);
         auto* outerStencil = DrawNode::create();
         const Vec2 triangle[3] = {{0, 0}, {320, 0}, {160, 320}};
         outerStencil->drawPolygon(triangle, 3, Color4F{1, 1, 1, 1}, 0, Color4F{});
         auto* outer = ClippingNode::create(outerStencil);
         outer->addChild(LayerColor::create(kRed, 320, 480));
         auto* innerStencil = DrawNode::create();
         innerStencil->drawSolidRect(Vec2(140, 40), Vec2(180, 80), Color4F{1, 1, 1, 1});
         auto* inner = ClippingNode::create(innerStencil);
         inner->setInverted(true);
         inner->addChild(LayerColor::create(kBlue, 320, 480));
         outer->addChild(inner);
         scene->addChild(outer);
         auto* after = LayerColor::create(kGreen, 40, 40);
         after->setPosition(10, 400);
         scene->addChild(after);
         return scene;
       },
       {{160, 60, kRed}, {100, 60, kBlue}, {160, 200, kBlue}, {20, 200, kWhite}, {300, 300, kWhite},
        {30, 420, kGreen}},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    draw(c.build());
    for (const Probe& p : c.probes) EXPECT_TRUE(near(at(p.x, p.y), p.expected)) << "at " << p.x << "," << p.y;
    EXPECT_EQ(renderer().lastFrameStats().stencilClips, c.stencilClips);
    EXPECT_EQ(notOpaque(), 0);
  }
}

TEST_F(GlesDrawing, ConsecutivePicturesOfOneTextureGoOutInOneDrawCall) {
  writePicture("dot.png", 4, 4, [](int, int) { return kWhite; });
  writePicture("other.png", 4, 4, [](int, int) { return kRed; });
  struct Case {
    const char* name;
    int sprites;
    bool alternate;  // every other sprite from the other picture
    int drawCalls;
  };
  const Case cases[] = {
      // The opaque background clears the frame; it draws nothing.
      {"one picture", 200, false, 1},
      {"two pictures taking turns", 10, true, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene* scene = sceneOn(kBlack);
    for (int i = 0; i < c.sprites; ++i) {
      const char* file = c.alternate && i % 2 ? "other.png" : "dot.png";
      auto* sprite = Sprite::createWithSpriteFrame(SpriteFrame::create(file, Rect(0, 0, 4, 4)));
      sprite->setPosition(static_cast<float>(i % 20) * 16 + 8, static_cast<float>(i / 20) * 100 + 8);
      scene->addChild(sprite);
    }
    draw(scene);
    const auto& stats = renderer().lastFrameStats();
    EXPECT_EQ(stats.drawCalls, c.drawCalls);
    EXPECT_EQ(stats.batches, c.drawCalls);
    if (!c.alternate) {
      EXPECT_EQ(stats.culled, 100);  // rows at 500 and above lie beyond the 480 units shown
    }
  }
  // Texts of one font share the glyph atlas: three labels, one draw call.
  Scene* scene = sceneOn(kBlack);
  for (int i = 0; i < 3; ++i) {
    auto* label = Label::createWithSystemFont("Level " + std::to_string(i), "Arial", 20);
    label->setPosition(160, 100 + 100 * static_cast<float>(i));
    scene->addChild(label);
  }
  draw(scene);
  EXPECT_EQ(renderer().lastFrameStats().textLines, 3);
  EXPECT_EQ(renderer().lastFrameStats().drawCalls, 1);
}

TEST_F(GlesDrawing, AMissingOrDamagedPictureIsLoggedOnceAndSkipped) {
  writePicture("good.png", 8, 8, [](int, int) { return kGreen; });
  std::string good;
  {
    std::ifstream in(assets / "good.png", std::ios::binary);
    good.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::ofstream(assets / "cut.png", std::ios::binary) << good.substr(0, good.size() / 2);
  std::ofstream(assets / "text.png", std::ios::binary) << "not a picture at all";
  struct Case {
    const char* file;
    const char* logged;
  };
  const Case cases[] = {{"missing.png", "gles: picture not found: missing.png"},
                        {"cut.png", "gles: picture cut.png unreadable: "},
                        {"text.png", "gles: picture text.png unreadable: "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Scene* scene = sceneOn(kBlack);
    auto* bad = Sprite::createWithSpriteFrame(SpriteFrame::create(c.file, Rect(0, 0, 8, 8)));
    bad->setPosition(20, 20);
    bad->setScale(4);
    scene->addChild(bad);
    auto* fine = Sprite::createWithSpriteFrame(SpriteFrame::create("good.png", Rect(0, 0, 8, 8)));
    fine->setPosition(100, 20);
    fine->setScale(4);
    scene->addChild(fine);
    draw(scene);
    draw(scene);
    auto lines = takeLogLines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string& line) { return line.rfind(c.logged, 0) == 0; }),
              1);
    EXPECT_TRUE(near(at(20, 20), kBlack));
    EXPECT_TRUE(near(at(100, 20), kGreen));
  }
}

// A phone destroys the context with its surface: the renderer forgets its objects and makes them
// again on the new context; on low memory it drops its pictures and glyphs and loads them again.
TEST_F(GlesDrawing, PicturesAndGlyphsComeBackAfterALostContextAndAfterReleasingThem) {
  writePicture("quad.png", 32, 16, quadrant);
  auto build = [] {
    Scene* scene = sceneOn(Color4B{40, 60, 90, 255});
    auto* sprite = Sprite::createWithSpriteFrame(SpriteFrame::create("quad.png", Rect(0, 0, 32, 16)));
    sprite->setPosition(100, 100);
    sprite->setScale(3);
    scene->addChild(sprite);
    auto* label = Label::createWithSystemFont("Bubble 42", "Arial", 30);
    label->setPosition(160, 300);
    scene->addChild(label);
    return scene;
  };
  draw(build());
  PngImage first = picture;
  renderer().releaseTextures();
  draw(build());
  EXPECT_EQ(picture.pixels, first.pixels) << "after releasing the textures";
  renderer().contextLost();
  // The old context goes; a new one is made (the renderer is kept, as a phone's glue keeps it).
  std::string error;
  auto fresh = EglOffscreen::open(320, 480, &error);
  ASSERT_TRUE(fresh) << error;
  draw(build());
  std::string failure;
  ASSERT_TRUE(fresh->read(&picture, &failure)) << failure;
  EXPECT_EQ(picture.pixels, first.pixels) << "on a new context";
  renderer().contextLost();  // its objects die with `fresh`
}

// The desktop renderer's reviewed picture of a fixed scene (a turned sprite, a polygon with a
// border, a label, a translucent overlay with a hole, a scroll view), held to the bounds its own
// test holds the desktop renderer to (edges and glyphs may move by a pixel). At half a pixel per
// unit it is harsher than the game's screens: thin borders and turned edges fall between pixels.
TEST_F(GlesDrawing, TheDesktopRenderersFixedSceneLooksTheSame) {
  reopen(160, 240);
  writePicture("quad.png", 32, 16, quadrant);
  Scene* scene = fixedScene();
  draw(scene);

  PngImage expected;
  std::string error;
  ASSERT_TRUE(expected.load(std::string(BUBBLE_SOURCE_DIR) + "/tests/sdl/expected/fixed_scene.png", &error)) << error;
  ASSERT_EQ(expected.width, picture.width);
  ASSERT_EQ(expected.height, picture.height);
  long different = 0, total = 0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      int d = channelDifference(expected.pixel(x, y), picture.pixel(x, y));
      total += d;
      different += d > 48;
    }
  long pixels = static_cast<long>(picture.width) * picture.height;
  EXPECT_LE(different, pixels / 100) << "pixels that differ clearly";
  EXPECT_LE(static_cast<double>(total) / static_cast<double>(pixels), 2.0) << "mean difference per pixel";
  EXPECT_EQ(notOpaque(), 0);
  std::string shots = std::string(BUBBLE_BINARY_DIR) + "/gles-shots";
  std::filesystem::create_directories(shots);
  EXPECT_TRUE(picture.save(shots + "/fixed-scene-gles.png", &error)) << error;
}
