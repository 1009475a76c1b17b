/*
 * Fills the pack buttons with names and prices while loading, then gives way to the check-in
 * dialog as soon as it enters. The shortOfCoins flag passes through unchanged to the next dialog.
 */
#include "Classes/dialogs/GetCoinsLayout.h"

#include <cstdio>

#include "Classes/bridge/IapHelper.h"
#include "Classes/dialogs/CheckinLayer.h"
#include "Classes/services/LocalizedString.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Label.h"

using namespace engine;

GetCoinsLayout* GetCoinsLayout::getLayer(bool shortOfCoins) {
  auto* dialog = openLayout<GetCoinsLayout>("GetCoinsLayout");
  if (dialog) dialog->shortOfCoins_ = shortOfCoins;
  return dialog;
}

GetCoinsLayout::GetCoinsLayout() : BaseLayer("GetCoinsLayout", Entrance::DimmedPopIn, Buttons::NoList, "nodes") {
  member("nodes", nodes);
  member("lbTitle", lbTitle);
  member("lbInfo", lbInfo);
  member("lbFeedback", lbFeedback);
  member("icon_remove_ad", icon_remove_ad);
}

void GetCoinsLayout::onLoaded() {
  for (int i = 1; i <= kPacks; ++i) {
    char key[32];
    // Packs count from 1 for tags and text keys but from 0 for the host. Pack 3 asks for price 2;
    // if that is empty it uses "buy_coins_3_price", then the buffer is reused for the name key
    // "buy_coins_3".
    std::string price = IapHelper::getIapLocalizedPrice(i - 1);
    if (price.empty()) {
      std::snprintf(key, sizeof key, "buy_coins_%d_price", i);
      price = LocalizedString(key, "");
    }
    std::snprintf(key, sizeof key, "buy_coins_%d", i);
    if (ControlButton* button = buttonByTag(i)) {
      button->setTitleForState(std::string(LocalizedString(key, "")) + price, ControlButton::State::Normal);
    }
  }
  if (lbTitle) lbTitle->setString(LocalizedString("get_coins", ""));
  if (lbInfo) {
    lbInfo->setString(LocalizedString("buy_info", ""));
    lbInfo->setVisible(false);
  }
  if (lbFeedback) lbFeedback->setString(LocalizedString("buy_feedback", ""));
  if (icon_remove_ad) icon_remove_ad->setVisible(false);
}

void GetCoinsLayout::onEntrance() {
  // Holds a reference so that close() cannot destroy the dialog while this method runs. The
  // successor is shown first because getParent() is needed for it.
  RefPtr<GetCoinsLayout> keep(this);
  showDialog(getParent(), CheckinLayer::getLayer(shortOfCoins_), 200);
  close();
}
