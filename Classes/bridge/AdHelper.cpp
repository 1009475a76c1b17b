/*
 * Forwards each question to a static method of the host's activity and returns the answer
 * unchanged; nothing is cached here, so asking twice reaches the host twice.
 */
#include "Classes/bridge/AdHelper.h"

#include "Classes/bridge/HostActivity.h"
#include "engine/jni/JniHelper.h"

bool AdHelper::isRewardedVideoReady() {
  return engine::JniHelper::callStaticBooleanMethod(kHostActivityClass, "isRewardedVideoReady");
}

void AdHelper::loadRewardedVideoAd() {
  engine::JniHelper::callStaticVoidMethod(kHostActivityClass, "loadRewardedVideoAd");
}

int AdHelper::getRewardedVideoLoadingStatus() {
  return engine::JniHelper::callStaticIntMethod(kHostActivityClass, "getRewardedVideoLoadingStatus");
}

bool AdHelper::isExchangeAdAvailable() {
  return engine::JniHelper::callStaticBooleanMethod(kHostActivityClass, "isExchangeAdAvailable");
}
