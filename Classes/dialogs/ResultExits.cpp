/*
 * Tries the screen replacement first and turns to the host's leaveToMap only when that reports
 * failure; without a host nothing more happens.
 */
#include "Classes/dialogs/ResultExits.h"

#include "Classes/dialogs/GameDialogHost.h"
#include "Classes/services/GameData.h"
#include "Classes/services/Screens.h"

void leaveForLevelMap(GameDialogHost* from) {
  if (replaceWithScreen(Screen::LevelMap)) return;
  if (from) from->leaveToMap();
}

void leaveForUpMap(GameDialogHost* from) {
  if (replaceWithScreen(Screen::UpMap)) return;
  if (from) from->leaveToMap();
}

void leaveForGame(GameDialogHost* from) {
  if (replaceWithGameOrMap()) return;
  if (from) from->leaveToMap();
}

void leaveForNextLevel(int next, GameDialogHost* from) {
  GameData* data = GameData::getInstance();
  // With 50 as the highest level and no lives, next 50 goes to the map without being stored, while
  // next 49 is still played.
  if (next == data->getMaxLevel() && data->getLifeCount() == 0) {
    leaveForLevelMap(from);
    return;
  }
  data->setCurrentLevel(next);
  // Level 440 is played; 441 is stored but leads to the map.
  if (next <= kLastLevel) {
    leaveForGame(from);
  } else {
    leaveForLevelMap(from);
  }
}
