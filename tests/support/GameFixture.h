// A game screen test bench: the built runtime asset tree as the asset root, a temporary overlay
// for the test's own level maps and stage table (encrypted as the shipped ones are), and helpers
// to build a game screen and run frames.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Classes/services/GameData.h"
#include "Classes/game/GameScene.h"
#include "Classes/services/StageTable.h"
#include "crypto/AssetPassword.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/input/EventDispatcher.h"
#include "tests/support/GameEnvironment.h"
#include "tests/support/LevelFiles.h"

class GameFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string built = std::string(BUBBLE_BINARY_DIR) + "/assets";
    engine::FileUtils::getInstance()->setAssetRoot(std::filesystem::exists(built)
                                                       ? built
                                                       : std::string(BUBBLE_SOURCE_DIR) + "/assets");
    engine::FileUtils::getInstance()->setSearchPaths({"./", "share/Localized_en"});
    engine::setFixedRandomSeed(true, 1234);
    GameData::getInstance()->clearStages();
    GameScene::resetInterstitialCounter();
    engine::takeLogLines();
  }
  void TearDown() override {
    engine::Director::getInstance().reset();
    GameData::getInstance()->clearStages();
    engine::setFixedRandomSeed(false, 0);
  }

  // The topmost child of `screen` that is a D, or null.
  template <class D>
  static D* topDialog(engine::Node* screen) {
    const auto& children = screen->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
      if (auto* dialog = dynamic_cast<D*>(*it)) return dialog;
    return nullptr;
  }

  // Encrypts `plain` with the asset password into the overlay at `relative`.
  void writeEncrypted(const std::string& relative, const std::string& plain,
                      const std::string& password = defaultAssetPassword()) {
    std::string sealed = encryptAsset(plain, password);
    ASSERT_FALSE(sealed.empty());
    env.assets().write(relative, sealed);
  }

  static std::string csvMap(const std::vector<std::vector<int>>& rows, const char* layerName = "bubble") {
    return levelMapXml(rows, layerName);
  }

  // A stage table of `stages` (position 0 is added as a placeholder).
  void writeStages(const std::vector<StageInfo>& stages) { writeEncrypted("share/stage", stageTableXml(stages)); }

  // Builds and runs a game screen for a stage position in a mode; null when it fails.
  GameScene* play(int position, int mode = 0) {
    loadStageTableOnce();
    GameData::getInstance()->setCurrentMode(mode);
    if (mode == 0) {
      GameData::getInstance()->setCurrentLevel(position);
    } else {
      GameData::getInstance()->setUpCurrentLevelTmp(position);
    }
    engine::Scene* scene = GameScene::scene();
    if (!scene) return nullptr;
    engine::Director::getInstance().runWithScene(scene);
    frames(1);
    return dynamic_cast<GameScene*>(scene->getChildren().front());
  }

  // A one-level game (stages 1 to `position`, the board on `position`) with these shots.
  GameScene* startLevel(const std::vector<std::vector<int>>& rows, const std::string& ready = "2", int moves = 20,
                        int position = 1) {
    std::vector<StageInfo> stages;
    for (int i = 1; i <= position; ++i) stages.push_back({i, moves, 100, 200, 300, ready});
    writeStages(stages);
    writeEncrypted("share/map/m" + std::to_string(position), csvMap(rows));
    GameScene* game = play(position);
    EXPECT_NE(game, nullptr) << GameScene::lastBuildError();
    return game;
  }

  // Fires at an angle (degrees, 90 = up) as a player would: down, move, lift.
  static void shoot(GameScene* game, float degrees) {
    engine::Vec2 p = game->aimPoint(degrees);
    auto& d = engine::Director::getInstance().getEventDispatcher();
    d.dispatchTouch(engine::EventDispatcher::TouchPhase::Began, p);
    d.dispatchTouch(engine::EventDispatcher::TouchPhase::Moved, p);
    d.dispatchTouch(engine::EventDispatcher::TouchPhase::Ended, p);
  }

  // A tap at the centre of a node (a button) through the real touch dispatch, as a finger gives it:
  // a tap of its own, never the second of a double tap.
  static void tapCentreOf(engine::Node* node) {
    ASSERT_NE(node, nullptr);
    engine::Size size = node->getContentSize();
    engine::Vec2 at = node->convertToWorldSpace({size.width / 2, size.height / 2});
    auto& d = engine::Director::getInstance().getEventDispatcher();
    d.releaseHeldTouches();
    d.dispatchTouch(engine::EventDispatcher::TouchPhase::Began, at);
    d.dispatchTouch(engine::EventDispatcher::TouchPhase::Ended, at);
  }

  // A shooter bubble of one of the seven basic colours, as a random shooter entry draws.
  static bool isBasic(const PlacedBubble& b) {
    return b.color >= COLOR_0 && b.color <= COLOR_6 && b.type == TYPE_NORMAL;
  }

  // Frames until the shooter takes input again or a dialog opens; the seconds that took.
  double settle(GameScene* game, double limit = 10) {
    size_t dialogs = game->state().dialogsOpened;
    int n = 0;
    for (; n < limit * 60; ++n) {
      if (game->state().dialogsOpened != dialogs || game->isAcceptingInput()) break;
      frames(1);
    }
    return n / 60.0;
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine::Director::getInstance().drawFrame(1.0f / 60);
  }

  // The last child of `parent` that is a T (a dialog the screen opened), or null.
  template <class T>
  static T* childOfType(engine::Node* parent) {
    T* found = nullptr;
    for (engine::Node* child : parent->getChildren()) {
      if (auto* t = dynamic_cast<T*>(child)) found = t;
    }
    return found;
  }

  GameEnvironment env;
};
