/*
 * Names the lost level in the title and turns the button tags 0, 1 and 2 into ways out of the
 * level, handing the host to each. The level is read from GameData again when a button is pressed,
 * not kept from the title.
 */
#include "Classes/dialogs/GameFailLayer.h"

#include "Classes/dialogs/ResultExits.h"
#include "Classes/services/GameData.h"
#include "Classes/services/LocalizedString.h"
#include "engine/ui/Label.h"

using namespace engine;

GameFailLayer* GameFailLayer::getLayer(GameDialogHost* host) {
  auto* dialog = openLayout<GameFailLayer>("GameFailLayer");
  if (dialog) dialog->setHost(host);
  return dialog;
}

GameFailLayer::GameFailLayer() : LevelDialog("GameFailLayer", Entrance::DimmedPopIn, Buttons::List) {
  member("layerButtons", layerButtons);
  member("lbTitle", lbTitle);
}

void GameFailLayer::onLoaded() {
  if (lbTitle) lbTitle->setString(formatLocalized("game_fail_level", GameData::getInstance()->getCurrentLevel()));
}

void GameFailLayer::onButton(int tag, Ref*) {
  // Read before close(), because host() gives null once the dialog has no parent.
  GameDialogHost* game = host();
  if (tag == 0) {
    close();
    leaveForLevelMap(game);
  } else if (tag == 1) {
    // One life is enough to retry; at 0 the same button leads to the map.
    if (GameData::getInstance()->getLifeCount() >= 1) {
      leaveForGame(game);
    } else {
      leaveForLevelMap(game);
    }
  } else if (tag == 2) {
    // The frontier costs a life to play: with none left the way on is the map, as after a win.
    leaveForNextLevel(GameData::getInstance()->getCurrentLevel() + 1, game);
  }
}
