// libFuzzer: a whole game screen from an arbitrary level map and stage row, then a few shots.
// The first line of the input is the stage row and the shots: "MOVES READY ANGLE..." (READY the
// comma-separated shooter colours, angles in degrees); the rest is the map's TMX text. The map goes
// through the same loader, board building, flight, matching, removal and falling as a shipped
// level; odd sizes, GIDs and stage values must fail cleanly or play, never crash or leak.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/game/GameScene.h"
#include "Classes/services/EncryptedAsset.h"
#include "Classes/services/GameData.h"
#include "engine/backends/headless/HeadlessPlatform.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/input/EventDispatcher.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "fuzz/FuzzSupport.h"

namespace {

// The shots' frames are long (0.1 s): the flight's fixed step catches up inside each, so the rules
// run exactly as at 60 frames a second in a tenth of the frames.
constexpr float kFrame = 0.1f;
constexpr int kFramesPerShot = 60;

std::string mapText;

void shoot(GameScene* game, float degrees) {
  game->aim(game->aimPoint(degrees));
  game->fire();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::setUpHeadlessGame();
  static bool ready = [] {
    setPlainAssetSource([](const std::string& name, std::string* text) {
      if (name != "share/map/m1") return false;
      *text = mapText;
      return true;
    });
    return true;
  }();
  (void)ready;

  std::string input = fuzz::text(data, size);
  size_t newline = input.find('\n');
  std::istringstream header(input.substr(0, newline));
  mapText = newline == std::string::npos ? std::string() : input.substr(newline + 1);
  long long moves = 0;
  std::string colours;
  header >> moves >> colours;
  std::vector<float> angles;
  for (float angle; angles.size() < 4 && header >> angle;) angles.push_back(angle);

  engine::setFixedRandomSeed(true, 7);
  GameScene::resetInterstitialCounter();
  GameData* game = GameData::getInstance();
  game->clearStages();
  game->addStage({0, 0, 0, 0, 0, "0"});
  game->addStage({1, static_cast<int32_t>(moves), 100, 200, 300, colours});
  game->setCurrentMode(0);
  game->setCurrentLevel(1);
  game->setMaxLevel(1);
  game->setLifeCount(5);
  game->setCoinsCount(50);

  auto& director = engine::Director::getInstance();
  if (engine::Scene* scene = GameScene::scene()) {
    director.runWithScene(scene);
    director.drawFrame(kFrame);
    auto* screen = scene->getChildrenCount() ? dynamic_cast<GameScene*>(scene->getChildren().front()) : nullptr;
    for (float angle : angles) {
      if (!screen || director.getRunningScene() != scene) break;
      shoot(screen, angle);
      for (int i = 0; i < kFramesPerShot && !screen->isAcceptingInput(); ++i) director.drawFrame(kFrame);
    }
  }
  director.reset();
  game->clearStages();
  engine::takeLogLines();
  return 0;
}
