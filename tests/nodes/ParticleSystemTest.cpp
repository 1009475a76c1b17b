// Particle files, and a particle system's life in the scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Motion.h"
#include "engine/node/ParticleSystem.h"
#include "engine/storage/FileUtils.h"
#include "tests/nodes/RecordingRenderer.h"
#include "tests/support/TempDir.h"

using namespace engine;

namespace {

// One step at 60 frames a second. The tests count time in frames, so 30 frames are half a second.
constexpr float kFrame = 1.0f / 60;

// Wraps bare key and value pairs in a complete property list, so a test only writes the entries it
// is about.
std::string plist(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body +
         "</dict></plist>";
}

class ParticleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The director is shared by the whole process, so it is reset on both sides of a test to keep
    // scenes and time from leaking into the next one.
    Director::getInstance().reset();
    FileUtils::getInstance()->setAssetRoot(tree.path());
    FileUtils::getInstance()->setSearchPaths({"./"});
    scene = Scene::create();
    Director::getInstance().runWithScene(scene);
    // Drops whatever the setup logged, because one test compares the exact number of lines.
    takeLogLines();
  }
  void TearDown() override {
    Director::getInstance().reset();
    FileUtils::getInstance()->setAssetRoot("");
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) Director::getInstance().drawFrame(kFrame);
  }
  // A burst: emits for `duration`, every particle living exactly `life`.
  ParticleSystem* burst(float duration, float life) {
    ParticleConfig config;
    config.maxParticles = 20;
    config.duration = duration;
    config.lifespan = life;
    // At 60 a second and a life of 0.25 s about 15 particles are alive at once, which stays under
    // the cap of 20.
    config.emissionRate = 60;
    return ParticleSystem::createWithConfig(config);
  }

  TempDir tree;
  Scene* scene = nullptr;
};

TEST_F(ParticleTest, FileValuesOverrideDefaultsAndTheTextureIsFoundBesideTheFile) {
  // The content is no image at all: loading the configuration only needs the file to exist.
  tree.write("share/particle/spark.png", "not decoded here");
  tree.write("share/particle/glow.plist", plist("<key>maxParticles</key><integer>40</integer>"
                                                "<key>particleLifespan</key><real>0.5</real>"
                                                "<key>speed</key><string>80</string>"
                                                "<key>gravityy</key><real>-30</real>"
                                                "<key>startColorRed</key><real>0.25</real>"
                                                "<key>finishColorAlpha</key><real>0</real>"
                                                "<key>positionType</key><integer>2</integer>"
                                                "<key>blendAdditive</key><true/>"
                                                "<key>textureFileName</key><string>spark.png</string>"));
  ParticleSystem* system = ParticleSystem::create("share/particle/glow.plist");
  ASSERT_NE(system, nullptr);
  const ParticleConfig& c = system->getConfig();
  EXPECT_EQ(c.maxParticles, 40);
  EXPECT_EQ(c.effectiveEmissionRate(), 80);  // 40 particles over a 0.5 s life
  // The file gives the speed as a string; text that holds a number is accepted.
  EXPECT_EQ(c.speed, 80);
  EXPECT_EQ(c.gravity, Vec2(0, -30));
  EXPECT_EQ(c.startColor, (Color4F{0.25f, 1, 1, 1}));
  EXPECT_EQ(c.endColor, (Color4F{0.25f, 1, 1, 0}));  // unnamed finish components keep the start's
  EXPECT_EQ(c.positionType, ParticlePositionType::Grouped);
  EXPECT_TRUE(c.blendAdditive);
  // The file names just "spark.png"; the folder of the particle file is put in front.
  EXPECT_EQ(c.textureFile, "share/particle/spark.png");
  // Left out: the defaults of docs/particles.md.
  EXPECT_EQ(c.duration, -1);
  EXPECT_EQ(c.angle, 90);
  EXPECT_EQ(c.startSize, 10);
  EXPECT_EQ(c.endSize, -1);
  EXPECT_TRUE(system->isActive());
}

TEST_F(ParticleTest, MalformedFilesAreRefusedWithAReason) {
  const char* bad[] = {
      "<plist><dict><key>speed</key>",  // cut short
      "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>",
      "<key>maxParticles</key><integer>0</integer>",
      "<key>maxParticles</key><integer>20000</integer>",
      "<key>maxParticles</key><real>2.5</real>",
      "<key>particleLifespan</key><real>0</real>",
      "<key>positionType</key><integer>5</integer>",
      "<key>speed</key><string>fast</string>",
      "<key>angle</key><real>nan</real>",
      "<key>textureFileName</key><integer>3</integer>",
  };
  for (const char* body : bad) {
    // Entries starting with "<k" are bare keys and get wrapped. The first two are complete
    // documents, broken in themselves, and must reach the parser as they are.
    std::string text = body[0] == '<' && body[1] == 'k' ? plist(body) : body;
    ParticleConfig config;
    // A marker that differs from the value being parsed: if it survives, a refused file has not
    // been half applied to the caller's config.
    config.speed = 7;
    std::string error;
    EXPECT_FALSE(parseParticleConfig(text, &config, &error)) << body;
    EXPECT_FALSE(error.empty()) << body;
    EXPECT_EQ(config.speed, 7) << "left unchanged: " << body;
  }

  tree.write("broken.plist", bad[7]);
  EXPECT_EQ(ParticleSystem::create("missing.plist"), nullptr);
  EXPECT_EQ(ParticleSystem::create("broken.plist"), nullptr);
  std::vector<std::string> lines = takeLogLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "engine: particle file not found: missing.plist");
  // `rfind` with position 0 tests for a prefix; the reason that follows is left open.
  EXPECT_EQ(lines[1].rfind("engine: particle file broken.plist unreadable: ", 0), 0u) << lines[1];
}

TEST_F(ParticleTest, AutoRemoveTakesTheSystemAwayOnceItsLastParticleDies) {
  auto* removing = burst(0.5f, 0.25f);
  removing->setAutoRemoveOnFinish(true);
  auto* staying = burst(0.5f, 0.25f);
  scene->addChild(removing);
  scene->addChild(staying);

  frames(29);  // just short of 0.5 s: emitting
  EXPECT_TRUE(removing->isActive());
  EXPECT_GT(removing->getParticleCount(), 0);
  // 42 frames in all. Emission ended at 0.5 s, so the youngest particles live until about 0.75 s.
  frames(13);  // 0.7 s: stopped, the last particles still alive
  EXPECT_FALSE(removing->isActive());
  EXPECT_GT(removing->getParticleCount(), 0);
  EXPECT_EQ(scene->getChildrenCount(), 2u);
  frames(12);  // 0.9 s: all dead
  // From here on only `staying` may be used: the other system has left the scene and may already
  // be destroyed.
  EXPECT_EQ(scene->getChildrenCount(), 1u);
  EXPECT_EQ(scene->getChildren()[0], staying);
  EXPECT_EQ(staying->getParticleCount(), 0);

  // A system that ran out without auto-removal can be started again in place.
  staying->resetSystem();
  frames(2);
  EXPECT_TRUE(staying->isActive());
  EXPECT_GT(staying->getParticleCount(), 0);
}

TEST_F(ParticleTest, ReducedMotionShowsNoParticleAndStillEndsTheSystem) {
  // A process-wide setting, so the last line must turn it off again or later tests would see no
  // particles. The checks between are all EXPECT, which lets that line run even when one fails.
  setReducedMotion(true);
  auto* removing = burst(0.5f, 0.25f);
  removing->setAutoRemoveOnFinish(true);
  scene->addChild(removing);
  frames(29);
  EXPECT_TRUE(removing->isActive());
  EXPECT_EQ(removing->getParticleCount(), 0);
  // 54 frames, or 0.9 s, the same point at which the normal system is gone: the clock runs on
  // without particles.
  frames(25);
  EXPECT_EQ(scene->getChildrenCount(), 0u) << "a calm system still goes away";
  setReducedMotion(false);
}

TEST_F(ParticleTest, OnlyASystemInTheRunningSceneAdvances) {
  auto* system = burst(-1, 1);
  // The test's own reference keeps the system alive while it is outside the scene, both before it
  // is added and after removeFromParent. The release at the end matches it.
  system->retain();
  frames(10);
  EXPECT_EQ(system->getParticleCount(), 0);
  EXPECT_EQ(system->getElapsed(), 0);

  scene->addChild(system);
  frames(10);
  int count = system->getParticleCount();
  EXPECT_GT(count, 0);

  system->removeFromParent();
  frames(10);
  EXPECT_EQ(system->getParticleCount(), count);
  scene->addChild(system);  // back on screen it carries on
  frames(1);
  // Growth is certain here: about ten of the 20 places are taken, and with a life of one second no
  // particle has died yet.
  EXPECT_GT(system->getParticleCount(), count);
  system->release();
}

TEST_F(ParticleTest, SizeAndColourSetInCodeApplyToNewParticles) {
  ParticleConfig config;
  config.maxParticles = 1;
  config.lifespan = 1;
  // 100 a second is more than one per frame, so a single frame fills the cap of one and exactly
  // one quad is drawn.
  config.emissionRate = 100;
  ParticleSystem* system = ParticleSystem::createWithConfig(config);
  system->setStartSize(50);
  system->setEndSize(100);
  system->setStartColor(Color4F{0, 0, 0, 1});
  system->setPosition(20, 30);
  scene->addChild(system);
  frames(1);
  RecordingRenderer renderer;
  scene->visit(renderer, AffineTransform(), 1);
  ASSERT_EQ(renderer.quads.size(), 1u);
  const RecordingRenderer::Quad& quad = renderer.quads[0];
  EXPECT_LE(quad.color.r, 5);  // black at birth, on its way to the default white finish
  EXPECT_EQ(quad.color.a, 255);
  float size = quad.size.width;
  EXPECT_GT(size, 50);  // one frame grown towards 100
  // Over a life of one second the size grows by 50, so one frame adds 50 / 60, about 0.83.
  EXPECT_LT(size, 52);
  // The quad is measured from its corner, so its middle is sent through the transform to compare
  // it with the system's position.
  Vec2 center = quad.transform.apply({size / 2, size / 2});
  EXPECT_NEAR(center.x, 20, 1e-3);
  EXPECT_NEAR(center.y, 30, 1e-3);
}

}  // namespace
