/*
 * Runs one dialog in two guises, chosen by the kind given to getLayer: getting more shots, or
 * confirming a quit. onEntrance sets the texts and hides what the kind does not offer, and
 * onButton branches on the same kind, so the two must be changed together. A coin purchase is
 * settled within the button press, while a video press only files a request whose shots arrive
 * later through onAdVideoRewarded. The dialog only reads the LevelState; shots, failure and the
 * coin display go through the host.
 */
#include "Classes/dialogs/GameBackLayer.h"

#include <cstdio>

#include "Classes/bridge/AdHelper.h"
#include "Classes/bridge/NDKHelper.h"
#include "Classes/services/Analytics.h"
#include "Classes/services/GameData.h"
#include "Classes/services/LocalizedString.h"
#include "Classes/services/Screens.h"
#include "Classes/services/StageInfo.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Label.h"

namespace {

constexpr const char* kGroup = "GameBackLayer";

}  // namespace

GameBackLayer* GameBackLayer::getLayer(Kind kind, LevelState* state, GameDialogHost* host) {
  GameBackLayer* dialog = openLayout<GameBackLayer>("GameBack");
  if (dialog) {
    dialog->kind_ = kind;
    dialog->state_ = state;
    dialog->setHost(host);
  }
  return dialog;
}

GameBackLayer::GameBackLayer() : LevelDialog("GameBack", Entrance::DimmedPopIn, Buttons::NoList) {
  member("layerButtons", layerButtons);
  member("lbTargetScore", lbTargetScore);
  member("layerTargetIce", layerTargetIce);
  member("iconAddFive", iconAddFive);
  member("iconAdd3", iconAdd3);
  member("lbTitle", lbTitle);
}

// A video request still waiting when the dialog goes would keep the first place among the
// registrations of "onAdVideoRewarded" and swallow a later reward meant for the rewarded-coins
// dialog; it leaves the screen with the dialog.
void GameBackLayer::onExit() {
  NDKHelper::RemoveSelectorsInGroup(kGroup);
  BaseLayer::onExit();
}

// The price is 15 with no coin continue counted, 20 after one and 30 after three. Without a state
// it is 15.
int GameBackLayer::continuePrice() const { return 15 + 5 * (state_ ? state_->coinContinues : 0); }

void GameBackLayer::onEntrance() {
  // Button 0 leaves for the map when the bubbles ran out, and goes back to the board on the quit
  // question: its title says which.
  if (engine::ControlButton* b0 = buttonByTag(0)) {
    b0->setTitleForState(LocalizedString(kind_ == Kind::Continue ? "game_btn_to_map" : "game_btn_back_to_game", nullptr),
                         engine::ControlButton::State::Normal);
  }
  engine::ControlButton* b1 = buttonByTag(1);
  engine::ControlButton* b3 = buttonByTag(3);
  if (kind_ == Kind::Continue) {
    if (b1) b1->setTitleForState(formatLocalized("game_continue_coins", continuePrice()), engine::ControlButton::State::Normal);
    if (lbTitle) lbTitle->setString(LocalizedString("game_unfinish", nullptr));
    // The video offer needs a ready video and fewer than three used: it stays at videoContinues 0,
    // 1 and 2 and goes at 3. Without a state only readiness counts.
    if (!AdHelper::isRewardedVideoReady() || (state_ && state_->videoContinues > 2)) {
      if (iconAdd3) iconAdd3->setVisible(false);
      if (b3) b3->setVisible(false);
    }
  } else {
    if (b1) b1->setTitleForState(LocalizedString("game_continue", nullptr), engine::ControlButton::State::Normal);
    if (iconAddFive) iconAddFive->setVisible(false);
    if (iconAdd3) iconAdd3->setVisible(false);
    if (b3) b3->setVisible(false);
    if (lbTitle) lbTitle->setString(LocalizedString("game_sure_quit", nullptr));
  }
  // The buttons and the title are set by now; without a state the score and star labels keep the
  // layout's text.
  if (!state_) return;
  if (lbTargetScore) {
    char text[256];
    std::snprintf(text, sizeof text, "%s: %d/%d", LocalizedString("game_target_score", nullptr), state_->score,
                  state_->targetScore);
    lbTargetScore->setString(text);
  }
  if (layerTargetIce) {
    // A child that is missing or is no label gives null here, and the star count is skipped.
    if (auto* stars = dynamic_cast<engine::Label*>(layerTargetIce->getChildByTag(0))) {
      char text[64];
      std::snprintf(text, sizeof text, "%d/%d", state_->starsCollected, state_->starsTotal);
      stars->setString(text);
    }
  }
}

void GameBackLayer::onButton(int tag, engine::Ref*) {
  GameDialogHost* game = host();
  switch (tag) {
    case 0:
      close();
      if (kind_ == Kind::Continue) replaceWithScreen(Screen::LevelMap);
      return;
    case 1: {
      if (kind_ != Kind::Continue) {
        close();
        return;
      }
      // Held in a local so that the check, the charge and the analytics use one number even if
      // granting the shots changes coinContinues.
      int price = continuePrice();
      GameData* data = GameData::getInstance();
      if (data->getCoinsCount() >= price) {
        if (game) game->addGameContinueBubbles(10);
        data->addCoinsCount(-price);
        if (game) game->updateCoins();
        gameAnalytics().purchaseItem("plus5", 1, price);
        gameAnalytics().useItem("plus5", 1);
        close();
      } else if (game) {
        game->openNoCoinsDialog();
      }
      return;
    }
    case 2:
      if (game) game->fail();
      close();
      return;
    case 3:
      // The dialog stays open while the request waits. The group must be the one that onExit and
      // onAdVideoRewarded remove, or the registration would outlive them.
      requestRewardedVideo(kGroup, "2", &GameBackLayer::onAdVideoRewarded, this);
      return;
    default:
      return;
  }
}

void GameBackLayer::onAdVideoRewarded(engine::Node*, const BridgeValue*) {
  // Removed before the grant, so one request pays once and another video needs a new press. A
  // dialog without a parent has no host and grants nothing.
  NDKHelper::RemoveSelectorsInGroup(kGroup);
  if (GameDialogHost* game = host()) {
    game->addGameContinueBubbles(3);
    close();
  }
}
