/*
 * Handles the choices after a lost level. The title takes the stored current level while the
 * layout loads, and each button passes the dialog's parent to one of the shared leaveFor
 * functions, which carry out the change of screen.
 */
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
  // Read before close(), which takes the dialog out of its parent.
  Node* parent = getParent();
  if (tag == 0) {
    close();
    leaveForLevelMap(parent);
  } else if (tag == 1) {
    // One life is enough to retry; at 0 the map opens instead.
    if (GameData::getInstance()->getLifeCount() >= 1) {
      leaveForGame(parent);
    } else {
      leaveForLevelMap(parent);
    }
  } else if (tag == 2) {
    // The frontier costs a life to play: with none left the way on is the map, as after a win.
    leaveForNextLevel(GameData::getInstance()->getCurrentLevel() + 1, parent);
  }
}
