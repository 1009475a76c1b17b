/*
 * Prepares storage, language and design size, creates and launches the one application object,
 * then polls the running scene for requests to leave a level. The expected order is prepare,
 * launch, afterFrame following each frame, then shutdown. The application and the frame watcher
 * sit in function-local statics, so these static methods share them between calls. A map request
 * travels as a counter and a dialog name in the game's state, and is answered with a screen
 * change.
 */
#include "Classes/GameLaunch.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "Classes/GameApplication.h"
#include "Classes/game/GameScene.h"
#include "Classes/screens/LevelLayer.h"
#include "Classes/screens/UpLevelLayer.h"
#include "Classes/services/GameData.h"
#include "Classes/services/Screens.h"
#include "engine/base/Director.h"
#include "engine/platform/Device.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"

namespace {

using engine::Director;

// Answers the ways to a map that the game screen only names.
class LevelFlow {
 public:
  // Compares the count of opened dialogs rather than the name, so the same dialog asked for twice
  // in a row is still noticed. While a scene change is pending nothing is recorded, which leaves a
  // new request to be seen on a later frame.
  void afterFrame() {
    Director& director = Director::getInstance();
    GameScene* game = runningGame();
    if (!game || director.hasPendingScene()) return;
    PlayState state = game->state();
    // A newly seen game screen sets the baseline: if its count is already 2, nothing happens until
    // it becomes 3.
    if (game != watched_) {
      watched_ = game;
      seen_ = state.dialogsOpened;
    }
    if (state.dialogsOpened == seen_) return;
    seen_ = state.dialogsOpened;
    const std::string& dialog = state.pendingDialog;
    if (dialog == "LevelLayer" || dialog == "UpLevelLayer") {
      replaceWithScreen(Screen::LevelMap);
    }
  }

 private:
  static GameScene* runningGame() {
    engine::Scene* scene = Director::getInstance().getRunningScene();
    if (!scene || scene->getChildrenCount() == 0) return nullptr;
    return dynamic_cast<GameScene*>(scene->getChildren().front());
  }

  // Compared by address and never dereferenced, since the screen may be gone by the next frame.
  const GameScene* watched_ = nullptr;
  size_t seen_ = 0;
};

std::unique_ptr<GameApplication>& application() {
  static std::unique_ptr<GameApplication> instance;
  return instance;
}

LevelFlow& flow() {
  static LevelFlow instance;
  return instance;
}

}  // namespace

bool GameLaunch::prepare(const LaunchOptions& o, std::string* warning) {
  auto* files = engine::FileUtils::getInstance();
  files->setAssetRoot(o.assets);  // the application installs the search paths at launch
  bool ok = true;
  std::error_code ec;
  std::filesystem::create_directories(o.data, ec);
  if (ec) {
    *warning = "cannot make " + o.data + " (" + ec.message() + "); progress will not be kept";
    ok = false;
  }
  files->setWritablePath(o.data);
  engine::UserDefault::reset();
  engine::setDeviceLanguage(o.lang);
  Director::getInstance().setDesignResolution(320, 480);
  return ok;
}

bool GameLaunch::launch(const LaunchOptions& options) {
  application() = std::make_unique<GameApplication>();
  bool launched;
  {
    // The inner block ends the batch before the result is tested and before a requested level is
    // opened.
    engine::StoreWriteBatch writes;  // the launch's writes in one commit
    launched = application()->applicationDidFinishLaunching();
  }
  if (!launched) {
    std::fprintf(stderr, "the game did not start (BUBBLECORE_LOG_STDERR=1 shows why)\n");
    return false;
  }
  // Comes after the launch, which registers the screens itself, and before the level below is
  // requested, so that level's screen is built through the hook.
  if (options.beforeNewScreen) callBeforeEachScreen(options.beforeNewScreen);
  if (options.level > 0) {
    GameData::getInstance()->setCurrentMode(0);
    GameData::getInstance()->setCurrentLevel(options.level);
    // A level that cannot be built is reported, yet the launch still counts as successful.
    if (!replaceWithScreen(Screen::Game)) {
      std::fprintf(stderr, "cannot build level %d: %s\n", options.level, GameScene::lastBuildError().c_str());
    }
  }
  return true;
}

// Each factory keeps its own copy of the hook. It must not be empty, because calling an empty
// std::function throws; launch checks this first.
void GameLaunch::callBeforeEachScreen(std::function<void()> hook) {
  registerScreen(Screen::Game, [hook] {
    hook();
    return GameScene::scene();
  });
  registerScreen(Screen::LevelMap, [hook] {
    hook();
    return LevelLayer::scene();
  });
  registerScreen(Screen::UpMap, [hook] {
    hook();
    return UpLevelLayer::scene();
  });
}

void GameLaunch::afterFrame() { flow().afterFrame(); }

void GameLaunch::shutdown() { application().reset(); }
