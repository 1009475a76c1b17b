// Rewarded videos, asked of the host's activity (org/nestorly/game/MainActivity) through the JNI
// utility. Stateless; main thread. A method the host lacks answers false or 0.
#pragma once

class AdHelper {
 public:
  static bool isRewardedVideoReady();
  static void loadRewardedVideoAd();
  // 0 and 1: loading; 2: unavailable; 3: the hourly limit is reached.
  static int getRewardedVideoLoadingStatus();
};
