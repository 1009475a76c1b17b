/*
 * Sells the aiming guide in two forms, paid from the balance in GameData. With too few coins a
 * purchase opens the no-coins dialog and changes nothing; otherwise it stores what was bought,
 * takes the coins and reports the sale. The permanent purchase closes the shop, while the pass
 * leaves it open and turns its button into a countdown refreshed every second.
 */
#include "Classes/dialogs/ShopLayer.h"

#include <cstdio>

#include "Classes/dialogs/NoCoinsLayout.h"
#include "Classes/dialogs/ScreenHooks.h"
#include "Classes/dialogs/UpModeLockLayer.h"
#include "Classes/services/Analytics.h"
#include "Classes/services/GameData.h"
#include "Classes/services/LocalizedString.h"
#include "engine/base/Director.h"
#include "engine/ui/Label.h"

using namespace engine;

ShopLayer* ShopLayer::getLayer() { return openLayout<ShopLayer>("ShopLayer"); }

int ShopLayer::getTryNavCoins() { return GameData::getInstance()->getTryNavTimes() == 0 ? 0 : kPassPrice; }

std::string ShopLayer::countdownText(int seconds) {
  char text[32];
  // 3725 seconds give 01:02:05. Hours do not wrap at 24, so a full day reads 24:00:00.
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, seconds % 3600 / 60, seconds % 60);
  return text;
}

ShopLayer::ShopLayer() : BaseLayer("ShopLayer", Entrance::DimmedPopIn, Buttons::NoList) {
  member("layerButtons", layerButtons);
  member("lbTitle", lbTitle);
  member("lbInfo", lbInfo);
}

void ShopLayer::onLoaded() {
  // Every word on screen goes through the texts: the layout's title is a key like its buttons'.
  if (lbTitle) lbTitle->setString(LocalizedString(lbTitle->getString().c_str(), ""));
  if (lbInfo) lbInfo->setString(LocalizedString("shop_nav_info", ""));
  passButton_.reset(buttonByTag(2));
  if (passButton_) {
    if (GameData::getInstance()->isUnlimitedNavState()) {
      passButton_->setEnabled(false);
      // Writes the countdown at once, as the first scheduled tick comes a second later.
      onTick(0);
    } else {
      passButton_->setTitleForState(LocalizedString(getTryNavCoins() == 0 ? "shop_btn_try_free" : "shop_btn_try", ""),
                                    ControlButton::State::Normal);
    }
  }
  schedule([this](float dt) { onTick(dt); }, 1, "onTick");
}

void ShopLayer::onTick(float) {
  int left = GameData::getInstance()->getUnlimitedLeftTime();
  // The countdown is the title of the disabled state, so it shows only while the button is
  // disabled.
  if (left > 0 && passButton_) passButton_->setTitleForState(countdownText(left), ControlButton::State::Disabled);
}

void ShopLayer::onButton(int tag, Ref*) {
  if (tag == 0) {
    close();
  } else if (tag == 1) {
    buyPermanent();
  } else if (tag == 2) {
    buyPass();
  }
}

void ShopLayer::buyPermanent() {
  GameData* data = GameData::getInstance();
  if (data->getCoinsCount() < kPermanentPrice) {
    showDialog(getParent(), NoCoinsLayout::getLayer(), 50);
    return;
  }
  data->setHasPermNavTool(true);
  data->addCoinsCount(-kPermanentPrice);
  // The message goes on the running scene because this dialog closes a few lines below.
  if (Scene* scene = Director::getInstance().getRunningScene()) {
    showDialog(scene, UpModeLockLayer::getLayer(LocalizedString("shop_buy_success", "")), 1000);
  }
  gameAnalytics().purchaseItem("nav_permanent", 1, kPermanentPrice);
  // Needs the parent, so it comes before close() takes the dialog off the screen.
  if (LevelMapScreen* map = asLevelMap(getParent())) map->removeNavShopIcon();
  close();
}

void ShopLayer::buyPass() {
  GameData* data = GameData::getInstance();
  // Read once, before the pass count goes up: after a free first pass getTryNavCoins() already
  // answers 200, while the charge and the report must both use 0.
  int price = getTryNavCoins();
  if (price > data->getCoinsCount()) {
    showDialog(getParent(), NoCoinsLayout::getLayer(), 50);
    return;
  }
  data->setBuyUnlimitedNavTime(1, GameData::now());
  data->addCoinsCount(-price);
  data->setTryNavTimes(data->getTryNavTimes() + 1);
  gameAnalytics().purchaseItem("nav_1_day", 1, price);
  if (passButton_) passButton_->setEnabled(false);
  // Takes the time left from the pass just stored, so it has to follow setBuyUnlimitedNavTime.
  onTick(0);
}
