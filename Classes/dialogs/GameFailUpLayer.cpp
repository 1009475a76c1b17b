/*
 * Shows fixed texts and sends both of its working buttons down one path: forget the drawn stage,
 * then leave for the map. The reset comes before the exit so that the map cannot start from the
 * old stage.
 */
#include "Classes/dialogs/GameFailUpLayer.h"

#include "Classes/services/GameData.h"
#include "Classes/services/LocalizedString.h"
#include "Classes/dialogs/ResultExits.h"
#include "engine/ui/Label.h"

GameFailUpLayer* GameFailUpLayer::getLayer(GameDialogHost* host) {
  auto* dialog = openLayout<GameFailUpLayer>("GameFailUpLayer");
  if (dialog) dialog->setHost(host);
  return dialog;
}

GameFailUpLayer::GameFailUpLayer() : LevelDialog("GameFailUpLayer", Entrance::Plain, Buttons::List) {
  member("layerButtons", layerButtons);
  member("lbTitle", lbTitle);
  member("lbLevel", lbLevel);
}

void GameFailUpLayer::onLoaded() {
  if (lbTitle) lbTitle->setString(LocalizedString("up_fail_title", ""));
  if (engine::ControlButton* next = buttonByTag(2)) next->setVisible(false);
  if (lbLevel) lbLevel->setString(LocalizedString("up_fail_level", ""));
}

void GameFailUpLayer::onButton(int tag, engine::Ref*) {
  // Other tags return here, before the stored stage is touched.
  if (tag != 0 && tag != 1) return;
  // Fetched while the dialog still has its parent, since tag 0 closes it before the host is
  // needed.
  GameDialogHost* game = host();
  if (tag == 0) close();
  // The next start draws a new stage.
  GameData::getInstance()->setUpCurrentLevelTmp(-1);
  leaveForUpMap(game);
}
