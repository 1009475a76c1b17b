// The native half of the phone's activity glue, driven as the platform may drive it: entries in
// any order, from the GL thread and from others, surfaces of any shape, a surface lost and made
// again. The game is the real one, launched from the packed application package.
#include <gtest/gtest.h>

#include <thread>

#include "Classes/GameApplication.h"
#include "engine/backends/android/ActivityGlue.h"
#include "engine/base/Director.h"
#include "engine/node/Node.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Renderer.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "tests/support/TempDir.h"

using engine::ActivityGlue;
using engine::Director;
using Action = ActivityGlue::TouchAction;

namespace {

// A renderer that draws nothing and writes down what the glue asked of it.
class RecordingSurface : public engine::SurfaceRenderer {
 public:
  struct Record {
    int contexts = 0, clears = 0, releases = 0;
    engine::Letterbox box;
  };
  explicit RecordingSurface(Record& record) : record_(record) {}
  engine::Renderer& renderer() override { return renderer_; }
  bool contextCreated(std::string*) override { return ++record_.contexts > 0; }
  void setViewport(const engine::Letterbox& box, int, int) override { record_.box = box; }
  void clearFrame() override { ++record_.clears; }
  void releaseCaches() override { ++record_.releases; }

 private:
  Record& record_;
  engine::Renderer renderer_;
};

class ActivityGlueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    glue.setRendererFactory([this] { return std::make_unique<RecordingSurface>(surface); });
    data.packagePath = std::string(BUBBLE_BINARY_DIR) + "/assets.apk";
    data.filesDir = files / "files";
    data.language = "en";
    data.deviceId = "test-device";
  }
  void TearDown() override {
    Director::getInstance().reset();
    engine::setPlatform(nullptr);
    auto* fileUtils = engine::FileUtils::getInstance();
    fileUtils->setAssetArchive(nullptr);
    fileUtils->setFilenameLookupDictionary({});
    fileUtils->setSearchPaths({"./"});
    fileUtils->setAssetRoot("");
    engine::UserDefault::reset();
  }

  // The surface as GLSurfaceView announces it, then frames.
  void showSurface(int width = 640, int height = 960) {
    glue.surfaceCreated();
    glue.surfaceChanged(width, height);
  }
  void frames(int count) {
    for (int i = 0; i < count; ++i) glue.drawFrame();
  }
  static std::string screen() {
    engine::Scene* scene = Director::getInstance().getRunningScene();
    if (!scene || scene->getChildrenCount() == 0) return "";
    const engine::Node& front = *scene->getChildren().front();
    return typeid(front).name();
  }
  static bool touchActive() { return Director::getInstance().getEventDispatcher().isTouchActive(); }

  TempDir files;
  engine::HostStartData data;
  RecordingSurface::Record surface;
  GameApplication application;
  ActivityGlue glue;
};

TEST_F(ActivityGlueTest, EntriesBeforeTheGameHasLaunchedAreHarmless) {
  // Touches, keys and the lifecycle before any data or surface; then the launch at the first frame.
  glue.touch(Action::Down, 0, 100, 100);
  glue.key(ActivityGlue::Key::Back, true);
  glue.lowMemory();
  glue.drawFrame();  // no surface, no data: nothing runs
  EXPECT_FALSE(glue.hasLaunched());
  ASSERT_EQ(glue.start(data), "");
  glue.surfaceChanged(640, 960);  // a size before the surface itself: kept for it
  glue.surfaceCreated();
  glue.touch(Action::Up, 0, 100, 100);
  EXPECT_FALSE(glue.hasLaunched());
  glue.drawFrame();
  EXPECT_TRUE(glue.hasLaunched());
  EXPECT_FALSE(touchActive());
  frames(3);
  EXPECT_NE(screen().find("LevelLayer"), std::string::npos) << screen();
  EXPECT_FALSE(Director::getInstance().hasEnded()) << "the back key before the launch reached the game";
}

TEST_F(ActivityGlueTest, PauseAndResumeInAnyOrder) {
  ASSERT_EQ(glue.start(data), "");
  showSurface();
  glue.resume();  // a resume that follows no pause changes nothing
  glue.pause();   // paused before the launch: the game waits for the resume
  frames(2);
  EXPECT_FALSE(glue.hasLaunched());
  EXPECT_GE(surface.clears, 2);
  glue.resume();
  frames(3);
  ASSERT_TRUE(glue.hasLaunched());

  glue.pause();
  glue.pause();
  EXPECT_TRUE(glue.isInBackground());
  EXPECT_FALSE(Director::getInstance().isAnimating());
  double time = Director::getInstance().getTotalTime();
  int clears = surface.clears;
  frames(3);  // frames after the pause: black, and no game time
  EXPECT_EQ(Director::getInstance().getTotalTime(), time);
  EXPECT_EQ(surface.clears, clears + 3);
  glue.resume();
  glue.resume();
  frames(2);
  EXPECT_TRUE(Director::getInstance().isAnimating());
  EXPECT_GT(Director::getInstance().getTotalTime(), time);
}

TEST_F(ActivityGlueTest, ASurfaceMadeAgainGivesTheRendererANewContextAndTheGameGoesOn) {
  ASSERT_EQ(glue.start(data), "");
  showSurface();
  frames(3);
  std::string before = screen();
  unsigned long framesBefore = Director::getInstance().getFrameCount();
  showSurface();  // the surface was lost with its context
  frames(2);
  EXPECT_EQ(surface.contexts, 2);
  EXPECT_EQ(glue.surfacesCreated(), 2);
  EXPECT_EQ(screen(), before);
  EXPECT_EQ(Director::getInstance().getFrameCount(), framesBefore + 2);
  glue.lowMemory();
  EXPECT_EQ(surface.releases, 1);
}

TEST_F(ActivityGlueTest, EntriesFromOtherThreadsWaitForTheGlThread) {
  ASSERT_EQ(glue.start(data), "");
  showSurface();
  frames(3);
  std::thread([this] { glue.touch(Action::Down, 5, 320, 480); }).join();
  EXPECT_FALSE(touchActive()) << "a touch from another thread ran off the GL thread";
  glue.drawFrame();
  EXPECT_TRUE(touchActive());
  std::thread([this] { glue.touch(Action::Up, 5, 320, 480); }).join();
  glue.drawFrame();
  EXPECT_FALSE(touchActive());
}

TEST_F(ActivityGlueTest, OneFingerIsTheTouch) {
  ASSERT_EQ(glue.start(data), "");
  showSurface();
  frames(3);
  struct Step {
    Action action;
    int pointer;
    bool activeAfter;
  } steps[] = {
      {Action::Down, 3, true},   {Action::Down, 4, true},  // a second finger is not the game's
      {Action::Move, 4, true},   {Action::Up, 4, true},    // nor its lifting
      {Action::Up, 3, false},    {Action::Up, 3, false},   // a second lift of the same finger
      {Action::Down, 9, true},   {Action::Cancel, 1, false},  // a cancel ends the gesture
      {Action::Move, 9, false},
  };
  for (const Step& s : steps) {
    glue.touch(s.action, s.pointer, 320, 480);
    EXPECT_EQ(touchActive(), s.activeAfter) << static_cast<int>(s.action) << " of pointer " << s.pointer;
  }
}

TEST_F(ActivityGlueTest, TheDesignAreaFitsAnySurfaceAsTheDesktopWindowDoes) {
  ASSERT_EQ(glue.start(data), "");
  struct Case {
    int width, height;
    float visibleHeight;
    engine::Letterbox box;  // x, y, width, height, scale
  } cases[] = {
      {640, 960, 480, {0, 0, 640, 960, 2}},
      {1080, 2520, 700, {0, 78, 1080, 2363, 3.375f}},  // taller than the layouts: bars above and below
      {1080, 1080, 480, {180, 0, 720, 1080, 2.25f}},          // wider: bars beside
      {720, 1280, 568.888916f, {0, 0, 720, 1280, 2.25f}},
  };
  for (const Case& c : cases) {
    ActivityGlue fresh;
    fresh.setRendererFactory([this] { return std::make_unique<RecordingSurface>(surface); });
    ASSERT_EQ(fresh.start(data), "");
    fresh.surfaceCreated();
    fresh.surfaceChanged(c.width, c.height);
    fresh.drawFrame();
    const engine::Letterbox& box = fresh.letterbox();
    EXPECT_FLOAT_EQ(Director::getInstance().getWinSize().height, c.visibleHeight) << c.width << "x" << c.height;
    EXPECT_EQ(box.width, c.box.width) << c.width << "x" << c.height;
    EXPECT_EQ(box.height, c.box.height) << c.width << "x" << c.height;
    EXPECT_EQ(box.x, c.box.x);
    EXPECT_EQ(box.y, c.box.y);
    EXPECT_FLOAT_EQ(box.scale, c.box.scale);
    EXPECT_EQ(surface.box.width, box.width) << "the renderer draws where touches land";
    // The bars beside the game are not the game.
    fresh.touch(Action::Down, 0, static_cast<float>(box.x) - 1, static_cast<float>(c.height) / 2);
    EXPECT_FALSE(touchActive());
    fresh.touch(Action::Down, 0, static_cast<float>(box.x + 1), static_cast<float>(c.height) / 2);
    EXPECT_TRUE(touchActive());
    fresh.touch(Action::Cancel, 0, 0, 0);
    // Turned, the same screen keeps its layout and letterboxes.
    fresh.surfaceChanged(c.height, c.width);
    EXPECT_FLOAT_EQ(Director::getInstance().getWinSize().height, c.visibleHeight);
    Director::getInstance().reset();
  }
}

TEST_F(ActivityGlueTest, ADamagedPackageIsRefusedAndTheGameDoesNotStart) {
  data.packagePath = files.write("broken.apk", std::string(5000, 'z'));
  std::string error = glue.start(data);
  EXPECT_NE(error.find("broken.apk is missing, truncated or not a zip file"), std::string::npos) << error;
  EXPECT_EQ(glue.startError(), error);
  showSurface();
  frames(2);
  glue.touch(Action::Down, 0, 320, 480);
  EXPECT_FALSE(glue.hasLaunched());
  EXPECT_EQ(surface.clears, 2);
  data.packagePath = "";
  EXPECT_EQ(glue.start(data), "the host named no application package");
}

TEST_F(ActivityGlueTest, AnEndedGameStartsOverInTheNextActivity) {
  ASSERT_EQ(glue.start(data), "");
  showSurface();
  frames(3);
  Director::getInstance().end();  // the back key on the map
  EXPECT_FALSE(glue.drawFrame());
  EXPECT_FALSE(glue.drawFrame()) << "the activity is told again until it finishes";
  ASSERT_EQ(glue.start(data), "");  // a new activity of the same process
  showSurface();
  EXPECT_TRUE(glue.drawFrame());
  frames(3);
  EXPECT_NE(screen().find("LevelLayer"), std::string::npos) << screen();
}

}  // namespace
