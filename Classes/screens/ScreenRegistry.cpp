/*
 * Ties three screen identifiers to functions that build their scenes, so a scene is made on
 * request and not at registration.
 */
#include "Classes/screens/ScreenRegistry.h"

#include "Classes/game/GameScene.h"
#include "Classes/screens/LevelLayer.h"
#include "Classes/screens/UpLevelLayer.h"
#include "Classes/services/Screens.h"

void registerScreens() {
  registerScreen(Screen::LevelMap, [] { return LevelLayer::scene(); });
  registerScreen(Screen::UpMap, [] { return UpLevelLayer::scene(); });
  registerScreen(Screen::Game, [] { return GameScene::scene(); });
}
