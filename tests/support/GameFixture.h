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
#include "crypto/AESStringCrypt.h"
#include "crypto/AssetPassword.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/input/EventDispatcher.h"
#include "tests/support/GameEnvironment.h"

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

  // Encrypts `plain` with the asset password into the overlay at `relative`.
  void writeEncrypted(const std::string& relative, const std::string& plain,
                      const std::string& password = defaultAssetPassword()) {
    std::vector<uint8_t> key = encodeAssetPassword(password);
    std::vector<uint8_t> out(static_cast<size_t>(AESStringCryptLength(static_cast<int64_t>(plain.size()))));
    int64_t n = AESStringCrypt(key.data(), key.size(), reinterpret_cast<const uint8_t*>(plain.data()),
                               static_cast<int64_t>(plain.size()), out.data(), out.size());
    ASSERT_GT(n, 0);
    env.assets().write(relative, std::string(out.begin(), out.begin() + n));
  }

  // A Tiled-style CSV map of 11 columns from rows of GIDs.
  static std::string csvMap(const std::vector<std::vector<int>>& rows, const char* layerName = "bubble") {
    std::string csv;
    for (size_t r = 0; r < rows.size(); ++r) {
      for (size_t c = 0; c < 11; ++c) {
        csv += std::to_string(c < rows[r].size() ? rows[r][c] : 0);
        if (c < 10 || r + 1 < rows.size()) csv += ",";
      }
      csv += "\n";
    }
    std::string h = std::to_string(rows.size());
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" tiledversion=\"1.10.2\" "
           "orientation=\"orthogonal\" renderorder=\"right-down\" width=\"11\" height=\"" + h +
           "\" tilewidth=\"32\" tileheight=\"32\" infinite=\"0\" nextlayerid=\"2\" nextobjectid=\"1\">\n"
           " <tileset firstgid=\"1\" name=\"bubbles\" tilewidth=\"32\" tileheight=\"32\" tilecount=\"64\" "
           "columns=\"8\">\n  <image source=\"bubble_tiles.png\" width=\"256\" height=\"256\"/>\n </tileset>\n"
           " <layer id=\"1\" name=\"" + std::string(layerName) + "\" width=\"11\" height=\"" + h +
           "\">\n  <data encoding=\"csv\">\n" + csv + "</data>\n </layer>\n</map>\n";
  }

  // A stage table of `stages` (position 0 is added as a placeholder).
  void writeStages(const std::vector<StageInfo>& stages) {
    std::string xml = "<stages>\n <stage><stageid>0</stageid><move>0</move><onestar>0</onestar>"
                      "<twostar>0</twostar><threestar>0</threestar><ready>0</ready></stage>\n";
    for (const auto& s : stages) {
      xml += " <stage><stageid>" + std::to_string(s.stageid) + "</stageid><move>" + std::to_string(s.move) +
             "</move><onestar>" + std::to_string(s.onestar) + "</onestar><twostar>" + std::to_string(s.twostar) +
             "</twostar><threestar>" + std::to_string(s.threestar) + "</threestar><ready>" + s.ready +
             "</ready></stage>\n";
    }
    writeEncrypted("share/stage", xml + "</stages>\n");
  }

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
    double a = degrees * M_PI / 180;
    engine::Vec2 p(static_cast<float>(game->shooterOrigin.x + 150 * std::cos(a)),
                   static_cast<float>(game->shooterOrigin.y + 150 * std::sin(a)));
    auto& d = engine::Director::getInstance().getEventDispatcher();
    d.dispatchTouch(engine::EventDispatcher::TouchPhase::Began, p);
    d.dispatchTouch(engine::EventDispatcher::TouchPhase::Moved, p);
    d.dispatchTouch(engine::EventDispatcher::TouchPhase::Ended, p);
  }

  // Frames until the shooter takes input again or a dialog opens; the seconds that took.
  double settle(GameScene* game, double limit = 10) {
    size_t dialogs = game->dialogsOpened;
    int n = 0;
    for (; n < limit * 60; ++n) {
      if (game->dialogsOpened != dialogs || game->isAcceptingInput()) break;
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
