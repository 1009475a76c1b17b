#include "Classes/dialogs/CheckinLayer.h"

#include "Classes/dialogs/RewardCoinsLayer.h"
#include "Classes/services/LocalizedString.h"
#include "engine/ui/Label.h"

using namespace engine;

CheckinLayer* CheckinLayer::getLayer(bool shortOfCoins) {
  auto* dialog = openLayout<CheckinLayer>("CheckinLayer");
  if (dialog) dialog->shortOfCoins_ = shortOfCoins;
  return dialog;
}

CheckinLayer::CheckinLayer() : BaseLayer("CheckinLayer", Entrance::DimmedPopIn, Buttons::List, "nodes") {
  member("nodes", nodes);
  member("lbTitle", lbTitle);
  member("lbInfo", lbInfo);
}

void CheckinLayer::onLoaded() {
  if (lbTitle) lbTitle->setString(LocalizedString("task_everyday", ""));
  for (int tag : {2, 3}) {
    if (ControlButton* button = buttonByTag(tag)) button->setVisible(false);
  }
}

void CheckinLayer::onEntrance() {
  RefPtr<CheckinLayer> keep(this);
  // The reward dialog takes this dialog's place in the stack: at the default z-order it would
  // open beneath the dialog that asked for coins (the lives dialog or the shop) and be unreachable.
  showDialog(getParent(), RewardCoinsLayer::getLayer(shortOfCoins_), getLocalZOrder());
  close();
}
