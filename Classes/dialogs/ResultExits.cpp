/*
 * Each exit tries to replace the running scene and returns when that works; otherwise it calls
 * leaveToMap() on a game screen beneath, and does nothing for any other parent.
 */
#include "Classes/dialogs/ResultExits.h"

#include "Classes/game/GameScene.h"
#include "Classes/services/GameData.h"
#include "Classes/services/Screens.h"

void leaveForLevelMap(engine::Node* from) {
  if (replaceWithScreen(Screen::LevelMap)) return;
  if (auto* game = dynamic_cast<GameScene*>(from)) game->leaveToMap();
}

void leaveForUpMap(engine::Node* from) {
  if (replaceWithScreen(Screen::UpMap)) return;
  if (auto* game = dynamic_cast<GameScene*>(from)) game->leaveToMap();
}

void leaveForGame(engine::Node* from) {
  if (replaceWithGameOrMap()) return;
  if (auto* game = dynamic_cast<GameScene*>(from)) game->leaveToMap();
}

void leaveForNextLevel(int next, engine::Node* from) {
  GameData* data = GameData::getInstance();
  // With the frontier at 57 and no lives, next 57 goes to the map and the current level stays as
  // it was, while next 56 is still played.
  if (next == data->getMaxLevel() && data->getLifeCount() == 0) {
    leaveForLevelMap(from);
    return;
  }
  // Stored before leaving, because the new game screen plays the stored level. A next of 441 is
  // stored too, then leads to the map.
  data->setCurrentLevel(next);
  if (next <= kLastLevel) {
    leaveForGame(from);
  } else {
    leaveForLevelMap(from);
  }
}
