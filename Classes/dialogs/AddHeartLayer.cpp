/*
 * Sells lives for coins, with the button's tag choosing between closing, a refill and a single
 * life. Both purchases stop when lives are full and open the no-coins dialog when the balance is
 * short. Otherwise they change lives and coins, report the purchase and refresh the coin label
 * through the parent.
 */
#include "Classes/dialogs/AddHeartLayer.h"

#include "Classes/dialogs/NoCoinsLayout.h"
#include "Classes/dialogs/ScreenHooks.h"
#include "Classes/services/Analytics.h"
#include "Classes/services/GameData.h"
#include "Classes/services/LocalizedString.h"
#include "engine/ui/Label.h"

using namespace engine;

AddHeartLayer* AddHeartLayer::getLayer() { return openLayout<AddHeartLayer>("AddHeartLayer"); }

AddHeartLayer::AddHeartLayer() : BaseLayer("AddHeartLayer", Entrance::DimmedPopIn, Buttons::NoList) {
  member("layerButtons", layerButtons);
  member("lbTitle", lbTitle);
  member("lbInfo", lbInfo);
}

void AddHeartLayer::onLoaded() {
  if (lbTitle) lbTitle->setString(LocalizedString("get_heart", ""));
  if (lbInfo) lbInfo->setString(LocalizedString("heart_info", ""));
  disableBuyingWhenFull();
}

// Runs on loading and again after a single life is bought, since the dialog stays open then.
void AddHeartLayer::disableBuyingWhenFull() {
  if (GameData::getInstance()->getLifeCount() < GameData::kMaxLives) return;
  for (int tag : {1, 2}) {
    if (auto* button = buttonByTag(tag)) button->setEnabled(false);
  }
}

void AddHeartLayer::openNoCoins() { showDialog(getParent(), NoCoinsLayout::getLayer(), 100); }

void AddHeartLayer::onButton(int tag, engine::Ref*) {
  switch (tag) {
    case 0:
      close();
      break;
    case 1:
      buyRefill();
      // Logged for the press itself, so also when lives were full or coins short.
      eventAnalytics().logEvent("add_heart", {{"type", "full"}});
      break;
    case 2:
      buyOne();
      eventAnalytics().logEvent("add_heart", {{"type", "one"}});
      break;
    default:
      break;
  }
}

void AddHeartLayer::buyOne() {
  GameData* data = GameData::getInstance();
  if (data->getLifeCount() >= GameData::kMaxLives) return;
  if (data->getCoinsCount() < kOneLifePrice) {
    openNoCoins();
    return;
  }
  data->addLifeCount(1);
  data->addCoinsCount(-kOneLifePrice);
  gameAnalytics().purchaseItem("heart", 1, kOneLifePrice);
  refreshCoinLabel(getParent());
  disableBuyingWhenFull();
}

void AddHeartLayer::buyRefill() {
  GameData* data = GameData::getInstance();
  if (data->getLifeCount() >= GameData::kMaxLives) return;
  if (data->getCoinsCount() < kRefillPrice) {
    openNoCoins();
    return;
  }
  data->setLifeCount(GameData::kMaxLives);
  data->addCoinsCount(-kRefillPrice);
  gameAnalytics().purchaseItem("heart5", 1, kRefillPrice);
  refreshCoinLabel(getParent());
  // Closing comes last because the label refresh needs getParent(). The click closure in BaseLayer
  // holds a reference, so the dialog outlives this call.
  close();
}
