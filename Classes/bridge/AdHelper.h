// Rewarded videos, asked of the host's activity (org/nestorly/game/MainActivity) through the JNI
// utility. Stateless; main thread. A method the host lacks answers false or 0.
#pragma once
#include "Classes/bridge/NDKHelper.h"

class AdHelper {
 public:
  static bool isRewardedVideoReady();
  static void loadRewardedVideoAd();
  // 0 and 1: loading; 2: unavailable; 3: the hourly limit is reached.
  static int getRewardedVideoLoadingStatus();
};

// Asks the host to play a rewarded video of `type` ("1": coins, "2": a continue) whose reward
// reaches `handler` on `target`, registered in `group`. The host plays one video at a time and
// answers with one "onAdVideoRewarded" that does not say which request it answers, so the reply
// belongs to the latest request: a request that is still waiting in another dialog gives way.
template <class T>
void requestRewardedVideo(const char* group, const char* type, void (T::*handler)(engine::Node*, const BridgeValue*),
                          T* target) {
  NDKHelper::RemoveSelectorsNamed("onAdVideoRewarded");
  NDKHelper::AddSelector(group, "onAdVideoRewarded", handler, target);
  SendMessageWithParams("startRewardVideo", BridgeValue::Dictionary{{"type", type}});
}
