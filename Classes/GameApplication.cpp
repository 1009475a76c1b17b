/*
 * Brings up analytics, screen geometry, asset paths and the first scene at launch, then pauses and
 * resumes the running parts as the host sends the game away and back. Launch sets the file-level
 * analytics pointer; both later callbacks test it for null, so they can also run before it is set.
 * Alarms go to the host as named messages, and the life count behind them comes from GameData.
 */
#include "Classes/GameApplication.h"

#include <cstdlib>

#include "Classes/bridge/NDKHelper.h"
#include "Classes/screens/MainScene.h"
#include "Classes/screens/ScreenRegistry.h"
#include "Classes/services/Analytics.h"
#include "Classes/services/GameData.h"
#include "Classes/services/SearchPaths.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/Device.h"

using engine::Director;

namespace {

EventAnalytics* analyticsObject = nullptr;

std::string& applicationKeyValue() {
  static std::string key;
  return key;
}

// The one place that speaks to the host about alarms.
void tellHost(const char* message, const BridgeValue::Dictionary& parameters = {}) {
  if (parameters.empty()) {
    SendMessageWithParams(message);
  } else {
    SendMessageWithParams(message, parameters);
  }
}

}  // namespace

EventAnalytics* GameApplication::analytics() { return analyticsObject; }
const std::string& GameApplication::applicationKey() { return applicationKeyValue(); }

std::string GameApplication::analyticsAppId() {
  const char* configured = std::getenv("BUBBLECORE_ANALYTICS_APP_ID");
  // A variable that is set but empty counts as unset.
  return configured && *configured ? configured : kDefaultAnalyticsAppId;
}

int GameApplication::alarmDelaySeconds(int lives) {
  // With two lives missing the result is two full intervals; with none missing it is zero.
  return GameData::kLifeInterval * (GameData::kMaxLives - lives);
}

bool GameApplication::applicationDidFinishLaunching() {
  // The event-analytics plug-in ("AnalyticsUmeng" on the phone) is the embedded recorder here.
  analyticsObject = &eventAnalytics();
  applicationKeyValue().clear();
  analyticsObject->setDebugMode(false);
  analyticsObject->startSession(applicationKeyValue());
  analyticsObject->setCaptureUncaughtException(true);
  analyticsObject->setSessionContinueMillis(kSessionContinueMillis);
  analyticsObject->callFunction("updateOnlineConfig");

  // Read once, so that the server name given to analytics and the asset search paths follow the
  // same language.
  const std::string language = engine::getDeviceLanguage();
  GameAnalytics& game = gameAnalytics();
  game.start(analyticsAppId(), kAnalyticsChannel);
  game.setVerboseLog(false);
  game.setAccount(game.getDeviceId());
  game.setAccountTypeAnonymous();
  game.setLevel(GameData::getInstance()->getMaxLevel());
  game.setGameServer(language);

  Director& director = Director::getInstance();
  director.setDesignResolution(320, 480);

  director.setContentScaleFactor(kContentScaleFactor);
  // Has to come before the title is built, so that its assets are looked up along the paths of
  // this language.
  installLanguageSearchPaths(language);  // and the file lookup dictionary

  registerScreens();
  director.setAnimationInterval(1.0 / 60);
  engine::Scene* title = MainScene::scene();
  // A null scene ends the launch before the director runs anything, but the analytics session is
  // already started by then.
  if (!title) {
    engine::logSystem("main", "the title screen could not be built");
    return false;
  }
  director.runWithScene(title);
  return true;
}

void GameApplication::applicationDidEnterBackground() {
  Director::getInstance().stopAnimation();
  engine::SimpleAudioEngine::getInstance().pauseBackgroundMusic();
  if (analyticsObject) analyticsObject->stopSession();
  GameData* data = GameData::getInstance();
  int lives = data->getLifeCount();
  if (lives < GameData::kMaxLives && data->isNotify()) {
    // Cancelling first keeps an alarm from an earlier trip to the background from ringing beside
    // the new one.
    tellHost("canncelAllAlarm");
    tellHost("startAlarm", {{"delaySeconds", std::to_string(alarmDelaySeconds(lives))}});
  }
}

void GameApplication::applicationWillEnterForeground() {
  tellHost("canncelAllAlarm");
  if (analyticsObject) analyticsObject->startSession(applicationKeyValue());
  Director::getInstance().startAnimation();
  // The pause is made whatever the music setting says, so the setting is checked here before
  // anything plays again.
  if (GameData::getInstance()->isMusicOn()) engine::SimpleAudioEngine::getInstance().resumeBackgroundMusic();
}
