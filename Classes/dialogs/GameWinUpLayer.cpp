/*
 * Presents the result it was handed rather than looking it up: getLayer stores the numbers and
 * onEntrance turns them into labels and timed stars. Share results arrive separately through the
 * callback held for the object's lifetime. Both ways back to the map meet in backToUpMap, which
 * writes the Up-mode state before it leaves.
 */
#include "Classes/dialogs/GameWinUpLayer.h"

#include <algorithm>

#include "Classes/dialogs/ResultExits.h"
#include "Classes/dialogs/WinRewards.h"
#include "Classes/services/Analytics.h"
#include "Classes/services/GameData.h"
#include "Classes/services/LocalizedString.h"
#include "engine/actions/Action.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Label.h"

using namespace engine;

GameWinUpLayer* GameWinUpLayer::getLayer(int coins, int score, int stars, int rung, GameDialogHost* host) {
  auto* dialog = openLayout<GameWinUpLayer>("GameWinUpLayer");
  if (dialog) {
    dialog->coins_ = coins;
    dialog->score_ = score;
    // Keeps the star loop within indexes 0 to 2: a count of 5 becomes 3, and -1 becomes 0.
    dialog->stars_ = std::clamp(stars, 0, 3);
    dialog->rung_ = rung;
    dialog->setHost(host);
  }
  return dialog;
}

GameWinUpLayer::GameWinUpLayer() : LevelDialog("GameWinUpLayer", Entrance::Plain, Buttons::List) {
  member("layerButtons", layerButtons);
  member("starLayer", starLayer);
  member("lbScore", lbScore);
  member("lbCoins", lbCoins);
  member("lbTitle", lbTitle);
  member("lbLevel", lbLevel);
  addShareCallback(this);
}

// Pairs with the registration in the constructor, which passed a bare pointer to this object.
GameWinUpLayer::~GameWinUpLayer() { removeShareCallback(this); }

void GameWinUpLayer::onLoaded() {
  if (lbTitle) lbTitle->setString(LocalizedString("up_win_title", ""));
}

void GameWinUpLayer::onEntrance() {
  if (lbLevel) lbLevel->setString(formatLocalized("up_win_level", rung_));
  if (lbScore) lbScore->setString(labelledNumber("game_score", score_));
  if (lbCoins) lbCoins->setString(labelledNumber("game_get_coins", coins_));
  for (int i = 0; i < stars_; ++i) {
    // The factor i + 1 keeps even the first star waiting: three stars light at 0.3, 0.6 and 0.9
    // seconds.
    runAction(Sequence::create(DelayTime::create(kStarDelay * static_cast<float>(i + 1)),
                               CallFunc::create([this, i] { onShowStar(i); })));
  }
  if (ControlButton* again = buttonByTag(2)) {
    again->setTitleForState(LocalizedString("game_win_play_again", ""), ControlButton::State::Normal);
  }
}

void GameWinUpLayer::onShowStar(int index) { lightWinStar(starLayer.get(), index, "sounds/star.wav"); }

void GameWinUpLayer::onUmShared(int code, const char* /*message*/) {
  // The analytics entry is made only when payShareReward reports a payment, so a failed or
  // repeated share is not logged as income.
  if (payShareReward(code, GameData::getInstance()->getCurrentLevel(), host())) {
    gameAnalytics().rewardCurrency(kShareCoins, "关卡分享");
  }
}

void GameWinUpLayer::onButton(int tag, Ref*) {
  // Taken before close(), after which host() may have no parent to go by and would give null.
  GameDialogHost* game = host();
  if (tag == 0) {
    close();
    backToUpMap(game);
  } else if (tag == 1 && GameData::getInstance()->getCurrentMode() == 1) {
    backToUpMap(game);
  }
}

void GameWinUpLayer::backToUpMap(GameDialogHost* from) {
  GameData* data = GameData::getInstance();
  // Both values are stored before the exit, so the map finds them when it opens.
  data->setUpStatus(1);
  // The next rung draws a stage of its own.
  data->setUpCurrentLevelTmp(-1);
  leaveForUpMap(from);
}
