/*
 * Sets up the process-wide engine state that a game needs to run without a display, and drives the
 * game screen on top of it. A session installs its platform, folders, seed and resolution, and its
 * destructor undoes the director, store and platform setup. The free functions use the same
 * singletons, so they work on whichever scene the director is running. Aiming goes through the
 * touch dispatcher, and a touch left down by one call is picked up by the next.
 */
#include "apps/shared/HeadlessSession.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>

#include "Classes/game/GameScene.h"
#include "Classes/services/GameData.h"
#include "Classes/services/StageTable.h"
#include "engine/base/Director.h"
#include "engine/base/Random.h"
#include "engine/input/EventDispatcher.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"

namespace headless {

using engine::Director;
using Phase = engine::EventDispatcher::TouchPhase;

std::string defaultAssetTree() {
  std::error_code ec;
  // For /x/build/bin/tool the two parent steps give /x/build, hence /x/build/assets. If the link
  // cannot be read, the path is relative to the working directory.
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "assets";
  return (exe.parent_path().parent_path() / "assets").string();
}

Session::Session(SessionOptions options)
    : options_(std::move(options)),
      platform_(options_.now >= 0 ? options_.now : static_cast<int64_t>(std::time(nullptr))) {
  engine::setPlatform(&platform_);
  if (options_.assets.empty()) options_.assets = defaultAssetTree();
  if (options_.data.empty()) {
    char pattern[] = "/tmp/bubble-sim-XXXXXX";
    // Set only for a folder made here, so the destructor never deletes one the caller named.
    if (char* made = mkdtemp(pattern)) temporaryData_ = options_.data = made;
  }
  auto* files = engine::FileUtils::getInstance();
  files->setAssetRoot(options_.assets);
  if (!options_.overlay.empty()) files->addSearchPathFront(options_.overlay);
  files->setWritablePath(options_.data);
  engine::UserDefault::reset();
  if (options_.seeded) engine::setFixedRandomSeed(true, options_.seed);
  Director::getInstance().setDesignResolution(320, 480);
  Director::getInstance().setVisibleHeight(options_.windowHeight);
}

Session::~Session() {
  Director::getInstance().reset();
  engine::UserDefault::reset();
  // The engine holds a bare pointer to a member of this session, so it must be cleared before the
  // member is destroyed.
  engine::setPlatform(nullptr);
  if (!temporaryData_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(temporaryData_, ec);
  }
}

void Session::runFrames(long count) { headless::runFrames(count); }

void runFrames(long count) {
  for (long i = 0; i < count; ++i) Director::getInstance().drawFrame(engine::HeadlessPlatform::kFrameSeconds);
}

GameScene* runningGame() {
  engine::Scene* scene = Director::getInstance().getRunningScene();
  if (!scene || scene->getChildrenCount() == 0) return nullptr;
  return dynamic_cast<GameScene*>(scene->getChildren().front());
}

GameScene* startGame(int level, int mode, std::string* error) {
  loadStageTableOnce();
  GameData* data = GameData::getInstance();
  // GameScene::scene() takes no arguments, so mode and level have to be stored before it is
  // called.
  data->setCurrentMode(mode);
  if (mode == 0) {
    data->setCurrentLevel(level);
  } else {
    data->setUpCurrentLevelTmp(level);
  }
  engine::Scene* scene = GameScene::scene();
  if (!scene) {
    *error = "cannot build the game screen: " + GameScene::lastBuildError();
    return nullptr;
  }
  Director& director = Director::getInstance();
  if (director.getRunningScene()) {
    director.replaceScene(scene);
    runFrames(1);
  } else {
    director.runWithScene(scene);
  }
  return runningGame();
}

namespace {
// Why the game would not take a touch now.
std::string refusal(const GameScene* game) {
  PlayState state = game->state();
  if (state.finished) return "the level is finished";
  if (Director::getInstance().getEventDispatcher().isHoldingNewTouches()) return kHeldTouch;
  if (state.tutorial) return "the tutorial card is open";
  if (state.busy) return "a shot is in progress";
  if (!state.controlsEnabled) return "the controls are off";
  return "the game refused the touch";
}
}  // namespace

bool aimFromShooter(GameScene* game, double degrees, bool fire, std::string* error) {
  if (!game) {
    *error = "no game screen is running";
    return false;
  }
  // Written as a negated test so that NaN is refused too. 17 degrees gives about 0.292 and fails;
  // 18 gives about 0.309 and passes.
  if (!(std::sin(degrees * M_PI / 180) > 0.3)) {
    *error = "the angle is below the limit: the game fires only when sin(DEG) > 0.3 (about 17.5 to 162.5)";
    return false;
  }
  engine::Vec2 point = game->aimPoint(degrees);
  auto& dispatcher = Director::getInstance().getEventDispatcher();
  if (!game->isAiming()) {
    if (dispatcher.isTouchActive()) {
      *error = "a touch is down that the game did not take";
      return false;
    }
    // Read before the touch is sent, since the touch itself may change the state that explains the
    // refusal.
    std::string why = refusal(game);
    dispatcher.dispatchTouch(Phase::Began, point);
    if (!game->isAiming()) {
      // Lifts the refused touch, or the next call would stop at the check for an active touch
      // above.
      if (dispatcher.isTouchActive()) dispatcher.dispatchTouch(Phase::Ended, point);
      *error = "the game did not take the touch: " + why;
      return false;
    }
  }
  // Needed when the game was already aiming: no touch began in this call, so only this move brings
  // the finger to the new angle.
  dispatcher.dispatchTouch(Phase::Moved, point);
  if (!fire) return true;
  dispatcher.dispatchTouch(Phase::Ended, point);
  if (!game->isShotChainRunning()) {
    *error = "the game did not fire: " + refusal(game);
    return false;
  }
  return true;
}

}  // namespace headless
