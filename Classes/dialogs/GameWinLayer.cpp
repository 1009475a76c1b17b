/*
 * Shows the result of a won level and stays registered for share results from constructor to
 * destructor. onLoaded fixes the level, onEntrance derives the stars from its stored best score
 * and schedules their lighting, and the buttons leave through the shared exits. The coins shown
 * are only displayed here; the one payment this dialog starts is the share reward.
 */
#include "Classes/dialogs/GameWinLayer.h"

#include "Classes/dialogs/ResultExits.h"
#include "Classes/dialogs/WinRewards.h"
#include "Classes/services/GameData.h"
#include "Classes/services/LocalizedString.h"
#include "Classes/services/StageInfo.h"
#include "engine/actions/Action.h"
#include "engine/ui/Label.h"

using namespace engine;

GameWinLayer* GameWinLayer::getLayer(int coins, GameDialogHost* host) {
  auto* dialog = openLayout<GameWinLayer>("GameWinLayer");
  if (dialog) {
    dialog->coins_ = coins;
    dialog->setHost(host);
  }
  return dialog;
}

GameWinLayer::GameWinLayer() : LevelDialog("GameWinLayer", Entrance::DimmedPopIn, Buttons::List) {
  member("layerButtons", layerButtons);
  member("starLayer", starLayer);
  member("lbScore", lbScore);
  member("lbCoins", lbCoins);
  member("lbTitle", lbTitle);
  // Registers the bare object pointer, so the destructor must remove it or a later share result
  // would reach a destroyed dialog.
  addShareCallback(this);
}

GameWinLayer::~GameWinLayer() { removeShareCallback(this); }

void GameWinLayer::onLoaded() {
  level_ = GameData::getInstance()->getCurrentLevel();
  if (lbTitle) lbTitle->setString(formatLocalized("game_win_level", level_));
}

void GameWinLayer::onEntrance() {
  GameData* data = GameData::getInstance();
  int best = data->getLevelMaxScore(level_);
  const StageInfo* stage = data->getStage(level_);
  // A level without a stage record shows no stars, whatever its best score.
  int stars = stage ? starsForScore(best, *stage) : 0;
  if (lbScore) lbScore->setString(labelledNumber("game_score", best));
  if (lbCoins) lbCoins->setString(labelledNumber("game_get_coins", coins_));
  for (int i = 0; i < stars; ++i) {
    // Each star has its own action, all started together, so the delays count from the entrance:
    // 0.3, 0.6 and 0.9 seconds for indexes 0, 1 and 2.
    runAction(Sequence::create(DelayTime::create(kStarInterval * static_cast<float>(i) + kStarInterval),
                               CallFunc::create([this, i] { onShowStar(i); })));
  }
  if (ControlButton* again = buttonByTag(2)) {
    again->setTitleForState(LocalizedString("game_win_play_again", nullptr), ControlButton::State::Normal);
  }
}

void GameWinLayer::onShowStar(int index) {
  // Counts only the stars that lightWinStar reports as lit, so inspect can show fewer than were
  // earned.
  if (lightWinStar(starLayer.get(), index, "sounds/star.mp3")) ++starsLit_;
}

void GameWinLayer::onUmShared(int code, const char*) { payShareReward(code, level_, host()); }

void GameWinLayer::onButton(int tag, Ref*) {
  GameDialogHost* game = host();
  if (tag == 0) {
    close();
    leaveForLevelMap(game);
  } else if (tag == 1) {
    leaveForNextLevel(GameData::getInstance()->getCurrentLevel() + 1, game);
  } else if (tag == 2) {
    leaveForGame(game);
  }
}

void GameWinLayer::inspect(json_t* state) const {
  BaseLayer::inspect(state);
  // The set_new call takes over the new integer's reference, so nothing is released here.
  json_object_set_new(state, "coins", json_integer(coins_));
  json_object_set_new(state, "starsLit", json_integer(starsLit_));
}
