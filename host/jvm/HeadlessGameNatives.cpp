// The native half of bubblecore.hosttest.HeadlessGame: the headless frame loop and bubble-sim's
// commands inside a JVM, and probes of the bridge for the contract test. Linked against
// libbubblecore, so the game, its bridge and its exported functions are the phone's own.
#include <jni.h>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Classes/bridge/AdHelper.h"
#include "Classes/bridge/IapHelper.h"
#include "Classes/bridge/NDKHelper.h"
#include "Classes/game/GameScene.h"
#include "Classes/screens/MainScene.h"
#include "apps/driver/AppCommands.h"
#include "apps/driver/Driver.h"
#include "apps/driver/GameCommands.h"
#include "apps/driver/UiCommands.h"
#include "engine/base/Director.h"
#include "engine/jni/JniHelper.h"
#include "engine/platform/Application.h"

using engine::JniHelper;

namespace {

// Null until an open succeeds and again after close. Command checks it first, because the other
// entries can be called without a driver.
std::unique_ptr<sim::Driver> openDriver;
// The thread of the last successful open. Probe replies are judged against it, so open must be
// called on the thread that runs the game.
std::thread::id mainThread;
// One counter per probe, indexed by the probe's number; addProbes sizes it before a reply can
// arrive.
std::vector<int> probeReplies;
int wrongReplies = 0;

// Receiver i expects the replies "probe<i>" carrying {"to": "<i>"}.
class Probe : public engine::Node {
 public:
  static Probe* create(int index) {
    Probe* probe = engine::makeAutoreleased<Probe>();
    probe->index_ = index;
    return probe;
  }
  // A reply counts for this probe only if its "to" text equals the probe's index and it is
  // delivered on the main thread. Probe 3 accepts "3"; a reply with "4", with no parameters or
  // without "to" raises wrongReplies instead.
  void onReply(engine::Node*, const BridgeValue* data) {
    const BridgeValue* to = data ? data->find("to") : nullptr;
    bool right = to && to->text() == std::to_string(index_) && std::this_thread::get_id() == mainThread;
    if (right) ++probeReplies[static_cast<size_t>(index_)];
    else ++wrongReplies;
  }

 private:
  int index_ = 0;
};

// The driver's start, background and foreground, on the application object that the library entry
// made, as the phone's glue drives it.
void addLifecycleCommands(sim::Driver& driver) {
  driver.addCommand("start", [&driver](const std::vector<std::string>&, std::string* error) -> json_t* {
    engine::Application* application = engine::Application::getInstance();
    if (!application || !application->applicationDidFinishLaunching()) {
      *error = "the application did not launch";
      return nullptr;
    }
    auto& director = engine::Director::getInstance();
    auto onTitle = [&director] {
      engine::Scene* scene = director.getRunningScene();
      return scene && scene->getChildrenCount() && dynamic_cast<MainScene*>(scene->getChildren().front());
    };
    // Launching only queues or shows the first screens, so frames run until the title is gone and
    // no scene waits to replace the current one. The limit of 120 frames keeps a title that stays
    // from hanging the command, which answers ok in that case too.
    for (int frames = 0; (onTitle() || director.hasPendingScene()) && frames < 120; ++frames) driver.runFrames(1);
    return sim::okResult();
  });
  // One body serves both commands. The flag is captured by value because the stored handlers
  // outlive the loop variable.
  for (bool background : {true, false}) {
    driver.addCommand(background ? "background" : "foreground",
                      [background](const std::vector<std::string>&, std::string* error) -> json_t* {
                        engine::Application* application = engine::Application::getInstance();
                        if (!application) {
                          *error = "no application";
                          return nullptr;
                        }
                        if (background) {
                          application->applicationDidEnterBackground();
                        } else {
                          application->applicationWillEnterForeground();
                        }
                        return sim::okResult();
                      });
  }
}

}  // namespace

extern "C" {

// Keeps the JVM from running libbubblecore's entry a second time through this library's handle.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM*, void*) { return JNI_VERSION_1_6; }

JNIEXPORT jboolean JNICALL Java_bubblecore_hosttest_HeadlessGame_open(JNIEnv* env, jclass, jobjectArray options) {
  // The first word takes the program name's place, so the parser sees the same layout as a command
  // line's argv.
  std::vector<std::string> words{"bubble-sim"};
  jsize n = options ? env->GetArrayLength(options) : 0;
  for (jsize i = 0; i < n; ++i) {
    auto word = static_cast<jstring>(env->GetObjectArrayElement(options, i));
    words.push_back(JniHelper::jstringToUtf8(env, word));
    // Released on each round, so a long option array doesn't pile up local references until the
    // call returns.
    env->DeleteLocalRef(word);
  }
  // These pointers lead into the strings of words, so words must not grow or change from here
  // until parsing is done.
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  sim::Options parsed;
  std::string error;
  // Options that don't parse return before anything is replaced: an earlier driver stays open.
  if (!sim::parseOptions(static_cast<int>(argv.size()), argv.data(), &parsed, &error)) {
    std::fprintf(stderr, "HeadlessGame.open: %s\n", error.c_str());
    return JNI_FALSE;
  }
  // The old driver is destroyed first; assigning alone would construct the new one while the old
  // one still existed.
  openDriver.reset();
  openDriver = std::make_unique<sim::Driver>(parsed);
  sim::addGameCommands(*openDriver);
  sim::addUiCommands(*openDriver);
  sim::addAppCommands(*openDriver);
  addLifecycleCommands(*openDriver);
  mainThread = std::this_thread::get_id();
  return JNI_TRUE;
}

JNIEXPORT jstring JNICALL Java_bubblecore_hosttest_HeadlessGame_command(JNIEnv* env, jclass, jstring line) {
  if (!openDriver) return JniHelper::newStringUtf8(env, "{\"error\":\"not open\"}");
  // The driver may set this flag, but nothing here acts on it: the driver lives on until close or
  // the next open.
  bool quit = false;
  return JniHelper::newStringUtf8(env, openDriver->handle(JniHelper::jstringToUtf8(env, line), &quit));
}

JNIEXPORT void JNICALL Java_bubblecore_hosttest_HeadlessGame_close(JNIEnv*, jclass) {
  // Selectors go before the driver, so no reply can be routed to a receiver while the game is
  // being torn down.
  NDKHelper::removeAllSelectors();
  openDriver.reset();
}

JNIEXPORT void JNICALL Java_bubblecore_hosttest_HeadlessGame_addProbes(JNIEnv*, jclass, jint count) {
  auto& director = engine::Director::getInstance();
  // Probes need a parent node, so an empty scene is started when none is running.
  if (!director.getRunningScene()) director.runWithScene(engine::Scene::create());
  // Both tallies start again from zero before the first selector is registered, since onReply
  // indexes the vector without a check.
  probeReplies.assign(static_cast<size_t>(count), 0);
  wrongReplies = 0;
  for (int i = 0; i < count; ++i) {
    Probe* probe = Probe::create(i);
    director.getRunningScene()->addChild(probe);
    NDKHelper::AddSelector("Probes", "probe" + std::to_string(i), &Probe::onReply, probe);
  }
}

// Gives one number more than there are probes, with the wrong replies last. For three probes, {2,
// 1, 0, 1} means two right replies for probe 0, one for probe 1, none for probe 2 and one wrong.
JNIEXPORT jintArray JNICALL Java_bubblecore_hosttest_HeadlessGame_probeCounts(JNIEnv* env, jclass) {
  std::vector<jint> counts(probeReplies.begin(), probeReplies.end());
  counts.push_back(wrongReplies);
  jintArray out = env->NewIntArray(static_cast<jsize>(counts.size()));
  env->SetIntArrayRegion(out, 0, static_cast<jsize>(counts.size()), counts.data());
  return out;
}

JNIEXPORT jboolean JNICALL Java_bubblecore_hosttest_HeadlessGame_isRewardedVideoReady(JNIEnv*, jclass) {
  return AdHelper::isRewardedVideoReady() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jint JNICALL Java_bubblecore_hosttest_HeadlessGame_getRewardedVideoLoadingStatus(JNIEnv*, jclass) {
  return AdHelper::getRewardedVideoLoadingStatus();
}

JNIEXPORT jstring JNICALL Java_bubblecore_hosttest_HeadlessGame_getIapLocalizedPrice(JNIEnv* env, jclass, jint index) {
  return JniHelper::newStringUtf8(env, IapHelper::getIapLocalizedPrice(index));
}

// The running game screen's win, as its judgement calls it; false without a game screen.
JNIEXPORT jboolean JNICALL Java_bubblecore_hosttest_HeadlessGame_win(JNIEnv*, jclass) {
  engine::Scene* scene = engine::Director::getInstance().getRunningScene();
  // The game layer is looked for only as the scene's first child, so any other screen gives null
  // and no win.
  auto* game = scene && scene->getChildrenCount() ? dynamic_cast<GameScene*>(scene->getChildren().front()) : nullptr;
  if (!game) return JNI_FALSE;
  game->win();
  return JNI_TRUE;
}

}  // extern "C"
