#include "Classes/screens/ScreenRegistry.h"

#include "Classes/game/GameScene.h"
#include "Classes/screens/LevelLayer.h"
#include "Classes/services/Screens.h"

void registerScreens() {
  registerScreen(Screen::LevelMap, [] { return LevelLayer::scene(); });
  registerScreen(Screen::Game, [] { return GameScene::scene(); });
}
