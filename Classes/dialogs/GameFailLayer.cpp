#include "Classes/dialogs/GameFailLayer.h"

#include "Classes/dialogs/ResultExits.h"
#include "Classes/services/GameData.h"
#include "Classes/services/LocalizedString.h"
#include "engine/ui/Label.h"

using namespace engine;

GameFailLayer* GameFailLayer::getLayer() { return openLayout<GameFailLayer>("GameFailLayer"); }

GameFailLayer::GameFailLayer() : BaseLayer("GameFailLayer", Entrance::DimmedPopIn, Buttons::List) {
  member("layerButtons", layerButtons);
  member("lbTitle", lbTitle);
}

void GameFailLayer::onLoaded() {
  if (lbTitle) lbTitle->setString(formatLocalized("game_fail_level", GameData::getInstance()->getCurrentLevel()));
}

void GameFailLayer::onButton(int tag, Ref*) {
  GameData* data = GameData::getInstance();
  Node* parent = getParent();
  switch (tag) {
    case 0:
      close();
      leaveForLevelMap(parent);
      break;
    case 1:
      if (data->getLifeCount() >= 1) {
        leaveForGame(parent);
      } else {
        leaveForLevelMap(parent);
      }
      break;
    case 2: {
      // The frontier costs a life to play: with none left, the way on is the map, as after a win.
      int next = data->getCurrentLevel() + 1;
      if (next == data->getMaxLevel() && data->getLifeCount() == 0) {
        leaveForLevelMap(parent);
        break;
      }
      data->setCurrentLevel(next);
      if (next <= kLastLevel) {
        leaveForGame(parent);
      } else {
        leaveForLevelMap(parent);
      }
      break;
    }
    default:
      break;
  }
}
