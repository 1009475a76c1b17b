// The level map and its dialogs on the built asset tree with the shipped stage table: helpers to
// open the map on a stored progress, find its icons and touch it as a finger would.
#pragma once
#include <string>

#include "Classes/screens/LevelLayer.h"
#include "Classes/screens/ScreenRegistry.h"
#include "Classes/services/LocalizedString.h"
#include "Classes/services/Screens.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/ui/ScrollView.h"
#include "host/desktop/DesktopHost.h"
#include "tests/support/GameFixture.h"

class ScreenFixture : public GameFixture {
 protected:
  using Phase = engine::EventDispatcher::TouchPhase;

  void SetUp() override {
    GameFixture::SetUp();
    registerScreens();
    loadStageTableOnce();
    hostCalls();
    // Checked in today, so that the check-in does not open on every map (its own test clears it).
    GameData::getInstance()->setLastCheckinTimeNew(env.now());
  }

  // What went to the host since the last call: each message's JSON text.
  static std::vector<std::string> hostCalls() { return host::DesktopHost::getInstance().takeCalls(); }

  // Opens the map as the running scene with this frontier and current level.
  LevelLayer* openMap(int frontier = 1, int currentLevel = 1) {
    GameData::getInstance()->setMaxLevel(frontier);
    GameData::getInstance()->setCurrentLevel(currentLevel);
    engine::Scene* scene = LevelLayer::scene();
    EXPECT_NE(scene, nullptr);
    if (!scene) return nullptr;
    engine::Director::getInstance().runWithScene(scene);
    frames(1);
    return dynamic_cast<LevelLayer*>(scene->getChildren().front());
  }

  static LsTouch* icon(LevelLayer* map, int index) {
    return dynamic_cast<LsTouch*>(map->container()->getChildByTag(index));
  }
  // Where an icon stands on screen now.
  static engine::Vec2 onScreen(LsTouch* item) { return item->convertToWorldSpace({0, 0}); }

  static void touch(Phase phase, engine::Vec2 at) {
    engine::Director::getInstance().getEventDispatcher().dispatchTouch(phase, at);
  }
  void swipe(engine::Vec2 from, engine::Vec2 to) {
    touch(Phase::Began, from);
    touch(Phase::Moved, to);
    touch(Phase::Ended, to);
    frames(30);  // the page slides for 0.2 s
  }
  void tap(engine::Vec2 at) {
    touch(Phase::Began, at);
    touch(Phase::Ended, at);
    frames(1);
  }

  // The children of the map of a class, e.g. the dialogs it shows.
  template <class T>
  static T* childOf(engine::Node* parent) {
    for (engine::Node* child : parent->getChildren()) {
      if (auto* typed = dynamic_cast<T*>(child)) return typed;
    }
    return nullptr;
  }
};
