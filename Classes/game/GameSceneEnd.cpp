// The level's end: the judgement after every shot, the win celebration and its bookkeeping, the
// fail with the Up-mode fall-back, continues, leaving the level, and interstitial ads.
#include <algorithm>
#include <climits>
#include <cstdio>

#include "Classes/services/Analytics.h"
#include "Classes/services/Screens.h"
#include "Classes/services/GameData.h"
#include "Classes/game/GameScene.h"
#include "Classes/bridge/NDKHelper.h"
#include "engine/actions/Action.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/Director.h"
#include "engine/base/Random.h"
#include "engine/ui/Label.h"

using namespace engine;

namespace {

// Finished games since the last interstitial, for the process.
int finishedGamesSinceAd = 0;

std::string numbered(const char* format, int number) {
  char text[64];
  std::snprintf(text, sizeof text, format, number);
  return text;
}

}  // namespace

bool GameScene::judgeFinish() {
  if (finished) return true;
  // The last star won the level with its shot: the win comes with the shot's own events.
  if (starsLeft <= 0) return false;
  // A star still fading or falling may yet win the level with this shot.
  if (leftBubbleCount > 0 || isShotChainRunning()) return false;
  getLevelState();
  openContinueDialog();
  eventAnalytics().logEvent("game_finish_fail", {{"level", std::to_string(stage->stageid)}});
  gameAnalytics().failMission(numbered("mission%d", stage->stageid), "fail");
  logFinish();
  return true;
}

void GameScene::logFinish() {
  eventAnalytics().logEvent(numbered("game_finish_score_%d", stage->stageid),
                            {{"__ct__", std::to_string(score)},
                             {"success", starsLeft <= 0 ? "true" : "false"},
                             {"step", std::to_string(shotCount)},
                             {"prop", std::to_string(propCode)},
                             {"star", std::to_string(starsForScore(score, *stage))}});
  finished = true;
}

void GameScene::win() {
  GameData* data = GameData::getInstance();
  bool upMode = data->getCurrentMode() == 1;
  if (upMode || stage->stageid == data->getMaxLevel()) data->addLifeCount(1);
  data->updateLifeCount();
  int rung = data->getUpLevel();
  if (upMode) {
    data->setUpLevel(rung + 1);
  } else {
    if (data->getMaxLevel() < stage->stageid + 1) {
      data->setMaxLevel(stage->stageid + 1);
      gameAnalytics().setAccount(gameAnalytics().getDeviceId());
      gameAnalytics().setLevel(stage->stageid + 1);
      if (!isShouldShowInterstitialAdWhenLevelFinish() && data->getMaxLevel() > 4) SendMessageWithParams("startRateInApp");
    }
    if (score > data->getLevelMaxScore(stage->stageid)) data->setLevelMaxScore(stage->stageid, score);
  }
  int coins = (static_cast<int>(static_cast<uint32_t>(random32()) & 3u)) + 1;
  data->addCoinsCount(coins);
  updateCoins();
  gameAnalytics().rewardCurrency(coins, "过关奖励");
  openWinDialog(coins, rung);
  gameAnalytics().completeMission(numbered("level%d", stage->stageid));
  gameAnalytics().completeMission(numbered("mission%d", stage->stageid));
  showScreenAd();
}

void GameScene::fail() {
  // Giving up while the last shot's chain is still running must not let that shot win as well,
  // and a level already won is not lost afterwards.
  if (starsLeft <= 0) return;
  finished = true;
  GameData* data = GameData::getInstance();
  if (data->isMusicOn()) {
    SimpleAudioEngine::getInstance().stopBackgroundMusic();
    SimpleAudioEngine::getInstance().playBackgroundMusic("sounds/fail.wav", false);
  }
  if (data->getCurrentMode() == 1) {
    int level = data->getUpLevel();
    if (level == 1) {
      data->setUpStatus(0);
    } else {
      int back = level > 800 ? 4 : level > 400 ? 3 : level > 200 ? 2 : 1;
      data->setUpLevel(level - back);
      data->setUpDiff(-back);
      data->setUpStatus(2);
    }
    openFailDialog();
  } else {
    openFailDialog();
  }
  gameAnalytics().failMission(numbered("level%d", stage->stageid), "fail");
  showScreenAd();
}

void GameScene::addGameContinueBubbles(int n) {
  if (starsLeft <= 0) return;  // a won level is not continued
  finished = false;
  leftBubbleCount = static_cast<int>(std::clamp<long long>(static_cast<long long>(leftBubbleCount) + n, 0, INT_MAX));
  if (leftBubbleLabel) leftBubbleLabel->setString(std::to_string(leftBubbleCount));
  if (n == 10) {
    ++coinContinues;
  } else if (n == 3) {
    ++videoContinues;
  }
  initReadyBubble(shooterColorForEntry(shotColorIndex), TYPE_NORMAL);
  initWaitBubble(shooterColorForEntry(shotColorIndex + 1), TYPE_NORMAL);
  updateCamera(false);
  updateCoins();
  settleShotChain();
}

void GameScene::onBack() {
  if (levelStarted) {
    getLevelState();
    openQuitQuestion();
    gameAnalytics().failMission(numbered("level%d", stage->stageid), "quit");
    gameAnalytics().failMission(numbered("mission%d", stage->stageid), "quit");
    return;
  }
  leaveToMap();
}

void GameScene::leaveToMap() {
  bool upMode = GameData::getInstance()->getCurrentMode() == 1;
  if (replaceWithScreen(upMode ? Screen::UpMap : Screen::LevelMap)) return;
  // Without a registered map (tests, tools) the way out is recorded.
  recordWayOut(upMode ? "UpLevelLayer" : "LevelLayer");
}

bool GameScene::isShouldShowInterstitialAdWhenLevelFinish() {
  GameData* data = GameData::getInstance();
  if (data->isAdRemoved()) return false;
  std::string frequency = onlineConfig().getConfigParam("ad_cp_freq");
  if (frequency.empty() || data->getMaxLevel() < 4) return false;
  return finishedGamesSinceAd >= std::atoi(frequency.c_str()) ||
         int64_t{GameData::now()} - data->getLastShowAdTime() > 180;
}

void GameScene::showScreenAd() {
  ++finishedGamesSinceAd;
  if (!isShouldShowInterstitialAdWhenLevelFinish()) return;
  SendMessageWithParams("showScreenAd");
  GameData::getInstance()->setLastShowAdTime(GameData::now());
  finishedGamesSinceAd = 0;
}

void GameScene::resetInterstitialCounter() { finishedGamesSinceAd = 0; }
