/*
 * Turns the host's Java calls into game calls: strings become UTF-8, then coins go to the grant
 * functions, share results to the share callback, dialog texts to the top dialog and bridge
 * replies to NDKHelper. Entries that may write open a StoreWriteBatch as their first statement, so
 * it spans the whole body, early returns included. The two getters read GameData directly.
 */
#include "Classes/bridge/HostGrants.h"
#include "Classes/bridge/NDKHelper.h"
#include "Classes/bridge/ShareCallback.h"
#include "Classes/services/GameData.h"
#include "engine/base/Log.h"
#include "engine/jni/JniHelper.h"
#include "engine/storage/UserDefault.h"
#include "jni/HostExports.h"
#include "jni/TopDialog.h"

using engine::JniHelper;
using engine::StoreWriteBatch;

// The host calls in on the main thread between frames; what one call writes (a grant's coins and
// its flag, a share's reward) is committed together before it returns.

extern "C" {

JNIEXPORT void JNICALL Java_org_nestorly_game_MainActivity_awardApkCoins(JNIEnv* env, jobject, jstring key, jint coins) {
  StoreWriteBatch writes;
  bool isNull = false;
  // The flag, not the text, marks a null key, so an empty key still goes on to grantCoinsOnce.
  std::string text = JniHelper::jstringToUtf8(env, key, &isNull);
  if (isNull) {
    engine::logSystem("main", "awardApkCoins without a key: nothing granted");
    return;
  }
  grantCoinsOnce(text, coins);
}

JNIEXPORT void JNICALL Java_org_nestorly_game_MainActivity_addCoins(JNIEnv*, jobject, jint coins) {
  StoreWriteBatch writes;
  creditHostCoins(coins, "addCoins");
}

JNIEXPORT void JNICALL Java_org_nestorly_game_MainActivity_onShareStart(JNIEnv*, jobject) {}

JNIEXPORT void JNICALL Java_org_nestorly_game_MainActivity_onShareComplete(JNIEnv* env, jobject, jobject, jint code,
                                                                          jstring message) {
  StoreWriteBatch writes;
  std::string text = JniHelper::jstringToUtf8(env, message);
  reportShareResult(code, text.c_str());
}

JNIEXPORT jboolean JNICALL Java_org_nestorly_game_MainActivity_isAdRemoved(JNIEnv*, jobject) {
  return GameData::getInstance()->isAdRemoved() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_org_nestorly_game_MainActivity_onActCreate(JNIEnv*, jobject) {}

JNIEXPORT jint JNICALL Java_org_nestorly_game_MainActivity_getMaxLevel(JNIEnv*, jobject) {
  return GameData::getInstance()->getMaxLevel();
}

JNIEXPORT void JNICALL Java_org_nestorly_game_MainActivity_showTopDialog(JNIEnv* env, jobject, jstring text) {
  StoreWriteBatch writes;
  bool isNull = false;
  std::string converted = JniHelper::jstringToUtf8(env, text, &isNull);
  if (isNull) return;
  showTopDialog(converted);
}

// Replies may come on any thread, so this only converts the text and hands it over; work added
// here couldn't count on the main thread.
JNIEXPORT void JNICALL Java_com_easyndk_classes_AndroidNDKHelper_CPPNativeCallHandler(JNIEnv* env, jobject,
                                                                                      jstring json) {
  NDKHelper::receiveMessage(JniHelper::jstringToUtf8(env, json));
}

}  // extern "C"
