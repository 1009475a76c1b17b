// The dialogs the game screen opens: each is handed the screen as its host (GameDialogHost), and
// one that decides the level first closes the questions still open about it.
#include "Classes/dialogs/GameBackLayer.h"
#include "Classes/dialogs/GameFailLayer.h"
#include "Classes/dialogs/GameFailUpLayer.h"
#include "Classes/dialogs/GameWinLayer.h"
#include "Classes/dialogs/GameWinUpLayer.h"
#include "Classes/dialogs/NoCoinsLayout.h"
#include "Classes/dialogs/PauseLayer.h"
#include "Classes/game/GameScene.h"
#include "Classes/services/GameData.h"

using namespace engine;

namespace {
bool upMode() { return GameData::getInstance()->getCurrentMode() == 1; }
}  // namespace

void GameScene::closeQuestionsOfTheLevel() {
  std::vector<RefPtr<Node>> stale;
  for (Node* child : getChildren()) {
    auto* back = dynamic_cast<GameBackLayer*>(child);
    if (dynamic_cast<PauseLayer*>(child) || (back && back->kind() == GameBackLayer::Kind::Quit))
      stale.emplace_back(child);
  }
  for (auto& node : stale) node->removeFromParent();
}

void GameScene::presentDialog(BaseLayer* dialog, const char* name, std::vector<int> arguments, bool decides) {
  ++dialogsOpened;
  // The settings and the quit question may have been opened while the deciding shot was still
  // running; once the level is decided they ask about a game that is over, and leaving from
  // them would act beneath the result.
  if (decides) closeQuestionsOfTheLevel();
  dropAim();
  if (showDialog(this, dialog, kDialogZOrder)) {
    pendingDialog.clear();
    pendingDialogArguments.clear();
    return;
  }
  // A dialog whose layout could not be read is recorded for the tools instead of shown.
  pendingDialog = name;
  pendingDialogArguments = std::move(arguments);
}

void GameScene::openWinDialog(int coins, int rung) {
  if (upMode()) {
    int stars = starsForScore(score, *stage);
    presentDialog(GameWinUpLayer::getLayer(coins, score, stars, rung, this), "GameWinUpLayer",
                  {coins, score, stars, rung}, true);
  } else {
    presentDialog(GameWinLayer::getLayer(coins, this), "GameWinLayer", {coins}, true);
  }
}

void GameScene::openFailDialog() {
  if (upMode()) {
    presentDialog(GameFailUpLayer::getLayer(this), "GameFailUpLayer", {}, true);
  } else {
    presentDialog(GameFailLayer::getLayer(this), "GameFailLayer", {}, true);
  }
}

void GameScene::openContinueDialog() {
  using Kind = GameBackLayer::Kind;
  presentDialog(GameBackLayer::getLayer(Kind::Continue, getLevelState(), this), "GameBackLayer",
                {static_cast<int>(Kind::Continue)}, true);
}

void GameScene::openQuitQuestion() {
  using Kind = GameBackLayer::Kind;
  presentDialog(GameBackLayer::getLayer(Kind::Quit, getLevelState(), this), "GameBackLayer",
                {static_cast<int>(Kind::Quit)}, false);
}

// A finished level does not offer the settings, which its result dialog, on its way, would open
// over.
void GameScene::openSettings() {
  if (isGameOpen()) presentDialog(PauseLayer::getLayer(this), "PauseLayer", {}, false);
}

void GameScene::openNoCoinsDialog() { presentDialog(NoCoinsLayout::getLayer(), "NoCoinsLayout", {}, false); }

void GameScene::recordWayOut(const char* screen) { presentDialog(nullptr, screen, {}, false); }
