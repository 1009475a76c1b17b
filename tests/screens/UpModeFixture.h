// The Up-mode bench: the built asset tree (layouts, texts, the shipped stage table) with an
// overlay for a test's own stage table, the three screens registered by name (the level map as
// a stand-in scene), and helpers that press buttons through the real touch dispatch.
#pragma once
#include <string>
#include <vector>

#include "Classes/dialogs/BaseLayer.h"
#include "Classes/screens/UpLevelLayer.h"
#include "Classes/services/Screens.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Label.h"
#include "tests/support/GameFixture.h"

// The level map's stand-in: a scene whose screen is of this class.
class LevelMapStandIn : public engine::Layer {};

class UpModeFixture : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    registerScreen(Screen::UpMap, [] { return UpLevelLayer::scene(); });
    registerScreen(Screen::Game, [] { return GameScene::scene(); });
    registerScreen(Screen::LevelMap, [] {
      engine::Scene* scene = engine::Scene::create();
      scene->addChild(engine::makeAutoreleased<LevelMapStandIn>());
      return scene;
    });
    engine::takeLogLines();
  }
  void TearDown() override {
    for (Screen screen : {Screen::UpMap, Screen::Game, Screen::LevelMap}) registerScreen(screen, {});
    GameFixture::TearDown();
  }

  // Runs the Up-mode map as the first scene (the stage table loaded as the title screen does).
  UpLevelLayer* openUpMap() {
    loadStageTableOnce();
    engine::Scene* scene = UpLevelLayer::scene();
    EXPECT_NE(scene, nullptr);
    if (!scene) return nullptr;
    engine::Director::getInstance().runWithScene(scene);
    frames(1);
    return upMap();
  }
  static engine::Node* screen() {
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    return scene && scene->getChildrenCount() ? scene->getChildren().front() : nullptr;
  }
  static UpLevelLayer* upMap() { return dynamic_cast<UpLevelLayer*>(screen()); }

  // The dialogs on the running screen, top first.
  static std::vector<BaseLayer*> dialogs() {
    std::vector<BaseLayer*> found;
    if (engine::Node* s = screen()) {
      for (engine::Node* child : s->getChildren()) {
        if (auto* dialog = dynamic_cast<BaseLayer*>(child)) found.insert(found.begin(), dialog);
      }
    }
    return found;
  }
  template <class D>
  static D* topDialog() {
    auto open = dialogs();
    return open.empty() ? nullptr : dynamic_cast<D*>(open.front());
  }

  static void press(engine::Node* button) { tapCentreOf(button); }
  // The button tagged `tag` among the children of a dialog's "layerButtons".
  static engine::ControlButton* dialogButton(BaseLayer* dialog, int tag) {
    engine::Node* holder = dialog ? dialog->memberNode("layerButtons") : nullptr;
    return holder ? dynamic_cast<engine::ControlButton*>(holder->getChildByTag(tag)) : nullptr;
  }
  static std::string labelText(BaseLayer* dialog, const char* member) {
    auto* label = dialog ? dynamic_cast<engine::Label*>(dialog->memberNode(member)) : nullptr;
    return label ? label->getString() : "<none>";
  }
  // The Up map's start button (tag 21 in "levels").
  static engine::Node* startButton(UpLevelLayer* map) {
    engine::Node* levels = map ? map->getChildByName("levels") : nullptr;
    return levels ? levels->getChildByTag(21) : nullptr;
  }
  static std::string titleText(UpLevelLayer* map) { return map && map->title() ? map->title()->getString() : ""; }

  // A stage table of `count` playable stages (stage N at position N).
  void writeStageTable(int count) {
    std::vector<StageInfo> stages;
    for (int i = 1; i <= count; ++i) stages.push_back({i, 20, 100 * i, 200 * i, 300 * i, "0,1,2"});
    writeStages(stages);
  }
  // Stage `position` as a board that the first straight shot of colour 2 wins (two stars of that
  // colour where it lands) and a stage table of `count` stages whose shooters give colour 2.
  void writeWinnableStages(int count, int position, int moves = 7) {
    std::vector<StageInfo> stages;
    for (int i = 1; i <= count; ++i) stages.push_back({i, moves, 100, 200, 300, "2"});
    writeStages(stages);
    writeEncrypted("share/map/m" + std::to_string(position), csvMap({{0, 0, 0, 0, 0, 10, 10}}));
  }
};
