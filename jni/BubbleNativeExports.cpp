// The native entries of the phone's activity glue (org.nestorly.game.BubbleNative, called by the
// Java glue: BubbleActivity, its GL view and renderer). They hand everything to the engine's
// ActivityGlue, which runs the game on the GL thread; here the game adds what it does around the
// engine's launch, and the Android constants become the glue's.
#include <jni.h>

#include <cmath>

#include "Classes/GameLaunch.h"
#include "engine/backends/android/ActivityGlue.h"
#include "engine/jni/JniHelper.h"

using engine::ActivityGlue;
using engine::JniHelper;

namespace {

// android.view.MotionEvent's masked actions and android.view.KeyEvent's key codes.
enum MotionAction { kActionDown = 0, kActionUp = 1, kActionMove = 2, kActionCancel = 3, kPointerDown = 5, kPointerUp = 6 };
enum KeyCode { kKeyBack = 4, kKeyMenu = 82 };

ActivityGlue& glue() {
  static bool wired = [] {
    ActivityGlue& g = ActivityGlue::getInstance();
    g.setGameHooks({[] { GameLaunch::callBeforeEachScreen([] { ActivityGlue::getInstance().adoptSurfaceShape(); }); },
                    &GameLaunch::afterFrame});
    return true;
  }();
  (void)wired;
  return ActivityGlue::getInstance();
}

}  // namespace

extern "C" {

// The package's path, the files folder, the device's language and id; null when the game can
// start, else the reason, which the activity shows.
JNIEXPORT jstring JNICALL Java_org_nestorly_game_BubbleNative_start(JNIEnv* env, jclass, jstring packagePath,
                                                                    jstring filesDir, jstring language,
                                                                    jstring deviceId) {
  engine::HostStartData data;
  data.packagePath = JniHelper::jstringToUtf8(env, packagePath);
  data.filesDir = JniHelper::jstringToUtf8(env, filesDir);
  data.language = JniHelper::jstringToUtf8(env, language);
  data.deviceId = JniHelper::jstringToUtf8(env, deviceId);
  std::string error = glue().start(data);
  return error.empty() ? nullptr : JniHelper::newStringUtf8(env, error);
}

JNIEXPORT void JNICALL Java_org_nestorly_game_BubbleNative_surfaceCreated(JNIEnv*, jclass) { glue().surfaceCreated(); }

JNIEXPORT void JNICALL Java_org_nestorly_game_BubbleNative_surfaceChanged(JNIEnv*, jclass, jint width, jint height) {
  glue().surfaceChanged(width, height);
}

// False once the game has ended: the activity finishes.
JNIEXPORT jboolean JNICALL Java_org_nestorly_game_BubbleNative_drawFrame(JNIEnv*, jclass) {
  return glue().drawFrame() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_org_nestorly_game_BubbleNative_touch(JNIEnv*, jclass, jint action, jint pointerId,
                                                                 jfloat x, jfloat y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  using Action = ActivityGlue::TouchAction;
  switch (action) {
    case kActionDown:
    case kPointerDown: glue().touch(Action::Down, pointerId, x, y); break;
    case kActionMove: glue().touch(Action::Move, pointerId, x, y); break;
    case kActionUp:
    case kPointerUp: glue().touch(Action::Up, pointerId, x, y); break;
    case kActionCancel: glue().touch(Action::Cancel, pointerId, x, y); break;
    default: break;  // hover, scroll and the like are not the game's
  }
}

JNIEXPORT void JNICALL Java_org_nestorly_game_BubbleNative_key(JNIEnv*, jclass, jint keyCode, jboolean down) {
  if (keyCode == kKeyBack) glue().key(ActivityGlue::Key::Back, down == JNI_TRUE);
  if (keyCode == kKeyMenu) glue().key(ActivityGlue::Key::Menu, down == JNI_TRUE);
}

JNIEXPORT void JNICALL Java_org_nestorly_game_BubbleNative_pause(JNIEnv*, jclass) { glue().pause(); }
JNIEXPORT void JNICALL Java_org_nestorly_game_BubbleNative_resume(JNIEnv*, jclass) { glue().resume(); }
JNIEXPORT void JNICALL Java_org_nestorly_game_BubbleNative_lowMemory(JNIEnv*, jclass) { glue().lowMemory(); }

}  // extern "C"
