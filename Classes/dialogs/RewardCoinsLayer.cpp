/*
 * Polls once a second for a rewarded video and enables the watch button, tag 1, only while one is
 * ready. Pressing it sends a request under the group kGroup, and the answer arrives in
 * onAdVideoRewarded, which drops the group and shows a confirmation. The same poll refreshes the
 * level map's coin label, since the balance changes outside this class.
 */
#include "Classes/dialogs/RewardCoinsLayer.h"

#include "Classes/bridge/AdHelper.h"
#include "Classes/bridge/NDKHelper.h"
#include "Classes/dialogs/ScreenHooks.h"
#include "Classes/dialogs/UpModeLockLayer.h"
#include "Classes/services/GameData.h"
#include "Classes/services/LocalizedString.h"
#include "engine/base/Director.h"
#include "engine/ui/Label.h"

using namespace engine;

namespace {
constexpr const char* kGroup = "RewardCoinsLayer";
}

RewardCoinsLayer* RewardCoinsLayer::getLayer(bool shortOfCoins) {
  auto* dialog = openLayout<RewardCoinsLayer>("RewardCoinsLayer");
  if (dialog) dialog->shortOfCoins_ = shortOfCoins;
  return dialog;
}

RewardCoinsLayer::RewardCoinsLayer()
    : BaseLayer("RewardCoinsLayer", Entrance::DimmedPopIn, Buttons::NoList, "nodes") {
  member("nodes", nodes);
  member("lbTitle", lbTitle);
  member("lbInfo", lbInfo);
}

void RewardCoinsLayer::onLoaded() {
  if (lbTitle) lbTitle->setString(LocalizedString("get_coins", ""));
}

void RewardCoinsLayer::onEntrance() {
  // Why the player is here, when a purchase lacked coins; layouts without the line show nothing.
  if (auto* why = dynamic_cast<Label*>(contentLayer() ? contentLayer()->getChildByName("lbShortOfCoins") : nullptr)) {
    why->setString(shortOfCoins_ ? LocalizedString("no_coins", "") : "");
    why->setVisible(shortOfCoins_);
  }
  // The load is requested once, here; the scheduled updates only read its status.
  if (!AdHelper::isRewardedVideoReady()) AdHelper::loadRewardedVideoAd();
  updateStatus();
  // The direct call above fills in the button and text at once, as the first scheduled one comes
  // later.
  schedule([this](float) { updateStatus(); }, 1, "updateStatus");
}

void RewardCoinsLayer::updateStatus() {
  ControlButton* watch = buttonByTag(1);
  if (AdHelper::isRewardedVideoReady()) {
    if (watch) watch->setEnabled(true);
    if (lbInfo) lbInfo->setString(LocalizedString("reward_coins_info", ""));
  } else {
    if (watch) watch->setEnabled(false);
    const char* key = nullptr;
    // Statuses 0 and 1 share the loading text. The status is consulted only while no video is
    // ready.
    switch (AdHelper::getRewardedVideoLoadingStatus()) {
      case 0:
      case 1:
        key = "reward_coins_ad_loading";
        break;
      case 2:
        key = "reward_coins_unavailable";
        break;
      case 3:
        key = "reward_coins_limit_hour";
        break;
      default:
        break;  // a status we do not know leaves the line as it was
    }
    if (key && lbInfo) lbInfo->setString(LocalizedString(key, ""));
  }
  // Over a parent that is not the level map, asLevelMap gives null and no label is touched.
  if (LevelMapScreen* map = asLevelMap(getParent())) map->updateCoins();
}

void RewardCoinsLayer::onButton(int tag, Ref*) {
  if (tag == 0) {
    if (LevelMapScreen* map = asLevelMap(getParent())) map->updateCoins();
    close();
  } else if (tag == 1) {
    // The host decides: a video that went away since the last poll plays nothing.
    if (!AdHelper::isRewardedVideoReady()) return;
    GameData* data = GameData::getInstance();
    // Today's count rises when the video is requested, not when the reward arrives.
    data->setTodayRewardTimes(data->getTodayRewardTimes() + 1);
    requestRewardedVideo(kGroup, "1", &RewardCoinsLayer::onAdVideoRewarded, this);
  }
}

void RewardCoinsLayer::onExit() {
  // The pending request holds a pointer to this dialog, so it is removed before the dialog leaves
  // the scene; a late answer then finds no receiver.
  NDKHelper::RemoveSelectorsInGroup(kGroup);
  BaseLayer::onExit();
}

void RewardCoinsLayer::onAdVideoRewarded(Node*, const BridgeValue*) {
  NDKHelper::RemoveSelectorsInGroup(kGroup);
  // The confirmation goes into the running scene at order 1000, not into this dialog, and is
  // skipped when no scene is running.
  if (Scene* scene = Director::getInstance().getRunningScene()) {
    showDialog(scene, UpModeLockLayer::getLayer(LocalizedString("reward_confirm_info", "")), 1000);
  }
}
