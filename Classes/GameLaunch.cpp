#include "Classes/GameLaunch.h"

#include <cstdio>
#include <filesystem>

#include "Classes/game/GameScene.h"
#include "Classes/services/GameData.h"
#include "Classes/services/SearchPaths.h"
#include "Classes/services/StageTable.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/Director.h"
#include "engine/platform/Device.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"

namespace {

using engine::Director;

constexpr double kPauseAfterWin = 1.5;
constexpr double kPauseAfterFail = 1.0;

// Stores the level, builds its screen and shows it; false (with the reason printed) when it cannot be built.
bool showLevel(int level) {
  GameData* data = GameData::getInstance();
  data->setCurrentMode(0);
  data->setCurrentLevel(level);
  engine::Scene* scene = GameScene::scene();
  if (!scene) {
    std::fprintf(stderr, "cannot build level %d: %s\n", level, GameScene::lastBuildError().c_str());
    return false;
  }
  Director& director = Director::getInstance();
  if (director.getRunningScene()) {
    director.replaceScene(scene);
  } else {
    director.runWithScene(scene);
  }
  return true;
}

// Watches the game screen's dialogs and answers those that end a level.
class LevelFlow {
 public:
  void start(const LaunchOptions& options) {
    level_ = options.level;
    onLeave_ = options.onLeave;
    beforeNextLevel_ = options.beforeNextLevel;
    watched_ = nullptr;
    next_ = 0;
  }

  void afterFrame() {
    Director& director = Director::getInstance();
    if (next_ > 0 && director.getTotalTime() >= nextAt_) {
      int level = next_;
      next_ = 0;
      if (beforeNextLevel_) beforeNextLevel_();
      if (!showLevel(level)) {
        if (onLeave_) onLeave_();
        return;
      }
      level_ = level;
      watched_ = nullptr;
    }
    GameScene* game = runningGame();
    if (!game || director.hasPendingScene()) return;
    if (game != watched_) {
      watched_ = game;
      seen_ = game->dialogsOpened;
    }
    if (game->dialogsOpened == seen_) return;
    seen_ = game->dialogsOpened;
    const std::string& dialog = game->pendingDialog;
    if (dialog == "GameWinLayer") {
      bool last = level_ + 1 >= static_cast<int>(GameData::getInstance()->getStageCount());
      if (last) std::fprintf(stderr, "level %d was the last one\n", level_);
      schedule(last ? level_ : level_ + 1, kPauseAfterWin);
    } else if (dialog == "GameFailLayer" || dialog == "GameBackLayer") {
      schedule(level_, kPauseAfterFail);
    } else if (dialog == "LevelLayer") {
      if (onLeave_) onLeave_();
    }
  }

 private:
  static GameScene* runningGame() {
    engine::Scene* scene = Director::getInstance().getRunningScene();
    if (!scene || scene->getChildrenCount() == 0) return nullptr;
    return dynamic_cast<GameScene*>(scene->getChildren().front());
  }
  void schedule(int level, double pause) {
    next_ = level;
    nextAt_ = Director::getInstance().getTotalTime() + pause;
  }

  int level_ = 1;
  std::function<void()> onLeave_, beforeNextLevel_;
  const GameScene* watched_ = nullptr;
  size_t seen_ = 0;
  int next_ = 0;
  double nextAt_ = 0;
};

LevelFlow& flow() {
  static LevelFlow instance;
  return instance;
}

}  // namespace

bool GameLaunch::prepare(const LaunchOptions& o, std::string* warning) {
  auto* files = engine::FileUtils::getInstance();
  files->setAssetRoot(o.assets);
  installLanguageSearchPaths(o.lang);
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
  loadStageTableOnce();
  flow().start(options);
  return showLevel(options.level);
}

void GameLaunch::afterFrame() { flow().afterFrame(); }

void GameLaunch::enterBackground() {
  Director::getInstance().stopAnimation();
  engine::SimpleAudioEngine::getInstance().pauseBackgroundMusic();
}

void GameLaunch::enterForeground() {
  Director::getInstance().startAnimation();
  engine::SimpleAudioEngine::getInstance().resumeBackgroundMusic();
}
