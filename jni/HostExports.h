// The native functions the host application calls, under the names Java gives them. The host calls
// them on the engine's main thread, except the bridge's CPPNativeCallHandler, which may come on any
// thread. The desktop host calls the same functions with a JNI environment of its own.
#pragma once
#include <jni.h>

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);

// Credits `coins` once per key; the host chooses the keys.
JNIEXPORT void JNICALL Java_org_nestorly_game_MainActivity_awardApkCoins(JNIEnv* env, jobject thiz, jstring key,
                                                                        jint coins);
// Bought coins and coins earned by rewarded videos.
JNIEXPORT void JNICALL Java_org_nestorly_game_MainActivity_addCoins(JNIEnv* env, jobject thiz, jint coins);
JNIEXPORT void JNICALL Java_org_nestorly_game_MainActivity_onShareStart(JNIEnv* env, jobject thiz);
// A share result for every share listener; code 200 means success.
JNIEXPORT void JNICALL Java_org_nestorly_game_MainActivity_onShareComplete(JNIEnv* env, jobject thiz, jobject platform,
                                                                          jint code, jstring message);
JNIEXPORT jboolean JNICALL Java_org_nestorly_game_MainActivity_isAdRemoved(JNIEnv* env, jobject thiz);
JNIEXPORT void JNICALL Java_org_nestorly_game_MainActivity_onActCreate(JNIEnv* env, jobject thiz);
JNIEXPORT jint JNICALL Java_org_nestorly_game_MainActivity_getMaxLevel(JNIEnv* env, jobject thiz);
// A message dialog on top of everything; nothing for a null text.
JNIEXPORT void JNICALL Java_org_nestorly_game_MainActivity_showTopDialog(JNIEnv* env, jobject thiz, jstring text);

// A reply of the message bridge.
JNIEXPORT void JNICALL Java_com_easyndk_classes_AndroidNDKHelper_CPPNativeCallHandler(JNIEnv* env, jobject thiz,
                                                                                      jstring json);
}
