// The native half of bubblecore.hosttest.PhoneTestHost, for the phone glue's JVM test: the GL
// context behind the stand-in GL view (EGL on Mesa's surfaceless platform, a framebuffer of the
// surface's size), its frames as PNG files with the boxes of the texts drawn, and the driver's
// commands to find buttons and judge the game. Everything here runs on the stand-in view's GL
// thread, where the game runs (the test queues it there). Linked against libbubblecore, whose
// glue, game and renderer are the phone's own.
#include <jni.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Classes/game/GameScene.h"
#include "apps/driver/AppCommands.h"
#include "apps/driver/Driver.h"
#include "apps/driver/GameCommands.h"
#include "apps/driver/UiCommands.h"
#include "apps/shared/HeadlessSession.h"
#include "engine/backends/egl/EglOffscreen.h"
#include "engine/backends/gles/GlesRenderer.h"
#include "engine/base/Director.h"
#include "engine/base/Motion.h"
#include "engine/base/Random.h"
#include "engine/jni/JniHelper.h"
#include "engine/platform/Platform.h"

using engine::JniHelper;

namespace {

// Neither is destroyed at exit: the JVM may still run the GL thread then.
engine::EglOffscreen* context = nullptr;
sim::Driver* driver = nullptr;

// The driver's view of the phone's platform: the real clock; sounds are the Java players' to tell.
class PhoneAnswers : public sim::DriverPlatform {
 public:
  int64_t wallClockSeconds() override { return engine::getPlatform().wallClockSeconds(); }
  void advanceClock(double) override {}
  std::vector<std::string> takeSoundCalls() override { return {}; }
};

GameScene* runningGame() {
  engine::Scene* scene = engine::Director::getInstance().getRunningScene();
  return scene && scene->getChildrenCount() ? dynamic_cast<GameScene*>(scene->getChildren().front()) : nullptr;
}

sim::Driver& commands() {
  if (!driver) {
    static PhoneAnswers answers;
    driver = new sim::Driver(sim::Options{}, answers);
    sim::addGameCommands(*driver);
    sim::addUiCommands(*driver);
    sim::addAppCommands(*driver);
    // The design point from which a touch held there aims the shooter at DEG, as `aim` touches.
    driver->addCommand("aimpoint", [](const std::vector<std::string>& args, std::string* error) -> json_t* {
      double degrees = 0;
      GameScene* game = runningGame();
      if (args.size() != 1 || !sim::parseNumber(args[0], &degrees) || !game) {
        *error = game ? "usage: aimpoint DEG" : "no game screen is running";
        return nullptr;
      }
      engine::Vec2 p = game->aimPoint(degrees);
      json_t* result = json_object();
      json_object_set_new(result, "x", json_real(p.x));
      json_object_set_new(result, "y", json_real(p.y));
      return result;
    });
  }
  return *driver;
}

}  // namespace

extern "C" {

// Keeps the JVM from running libbubblecore's entry a second time through this library's handle.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM*, void*) { return JNI_VERSION_1_6; }

JNIEXPORT jboolean JNICALL Java_bubblecore_hosttest_PhoneTestHost_makeContext(JNIEnv*, jclass, jint width, jint height) {
  std::string error;
  delete context;
  context = engine::EglOffscreen::open(width, height, &error).release();
  if (!context) std::fprintf(stderr, "PhoneTestHost: no GL context: %s\n", error.c_str());
  return context ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_bubblecore_hosttest_PhoneTestHost_destroyContext(JNIEnv*, jclass) {
  delete context;
  context = nullptr;
}

// The frame last drawn, as a PNG file; empty when saved, else the reason.
JNIEXPORT jstring JNICALL Java_bubblecore_hosttest_PhoneTestHost_saveFrame(JNIEnv* env, jclass, jstring path) {
  engine::PngImage image;
  std::string error = context ? "" : "no GL context";
  if (context && context->read(&image, &error)) image.save(JniHelper::jstringToUtf8(env, path), &error);
  return JniHelper::newStringUtf8(env, error);
}

// The boxes (pixels from the top-left) of the text lines the last frame drew, four ints each.
JNIEXPORT jintArray JNICALL Java_bubblecore_hosttest_PhoneTestHost_textBoxes(JNIEnv* env, jclass) {
  std::vector<jint> numbers;
  if (auto* gles = dynamic_cast<engine::GlesRenderer*>(engine::getPlatform().renderer())) {
    for (const auto& box : gles->lastFrameStats().textBoxes) numbers.insert(numbers.end(), {box.x, box.y, box.width, box.height});
  }
  jintArray out = env->NewIntArray(static_cast<jsize>(numbers.size()));
  env->SetIntArrayRegion(out, 0, static_cast<jsize>(numbers.size()), numbers.data());
  return out;
}

// Fixes the game's random sources as the driver's --seed does (the next game screen draws from it).
JNIEXPORT void JNICALL Java_bubblecore_hosttest_PhoneTestHost_seed(JNIEnv*, jclass, jlong seed) {
  engine::setFixedRandomSeed(true, seed);
}

// The game's reduced-motion setting, as bubble-sim's --reduced-motion sets it (before the launch).
JNIEXPORT void JNICALL Java_bubblecore_hosttest_PhoneTestHost_reduceMotion(JNIEnv*, jclass) {
  engine::setReducedMotion(true);
}

JNIEXPORT jstring JNICALL Java_bubblecore_hosttest_PhoneTestHost_command(JNIEnv* env, jclass, jstring line) {
  bool quit = false;
  return JniHelper::newStringUtf8(env, commands().handle(JniHelper::jstringToUtf8(env, line), &quit));
}

}  // extern "C"
