#include "Classes/dialogs/LevelDetailUpLayer.h"

#include "Classes/services/GameData.h"
#include "Classes/services/LocalizedString.h"
#include "Classes/services/Screens.h"
#include "engine/base/Log.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Label.h"

LevelDetailUpLayer* LevelDetailUpLayer::getLayer(int stage) {
  auto* dialog = openLayout<LevelDetailUpLayer>("LevelDetailUpLayer");
  if (dialog) dialog->stage_ = stage;
  return dialog;
}

LevelDetailUpLayer::LevelDetailUpLayer() : BaseLayer("LevelDetailUpLayer", Entrance::Plain, Buttons::List) {
  member("layerButtons", layerButtons);
  member("starLayer", starLayer);
  member("lbScoreTarget", lbScoreTarget);
  member("lbTargetType", lbTargetType);
  member("lbTitle", lbTitle);
  member("lbLevel", lbLevel);
}

void LevelDetailUpLayer::onLoaded() {
  GameData* data = GameData::getInstance();
  int stage = data->getUpCurrentLevelTmp();
  // The stars earned on this stage in the normal mode, not stars of the rung.
  if (StageInfo* info = data->getStage(stage); info && starLayer) {
    int stars = starsForScore(data->getLevelMaxScore(stage), *info);
    for (int i = 0; i < stars; ++i) {
      if (auto* star = dynamic_cast<engine::Sprite*>(starLayer->getChildByTag(i))) star->setSpriteFrame("images/dxx2.png");
    }
  }
  if (lbLevel) lbLevel->setString(formatLocalized("up_win_level", data->getUpLevel()));
}

void LevelDetailUpLayer::onEntrance() {
  if (lbTargetType) lbTargetType->setString(LocalizedString("target_score_complete", ""));
  if (lbScoreTarget) {
    StageInfo* info = GameData::getInstance()->getStage(stage_);
    lbScoreTarget->setString(info ? labelledNumber("target_socre", info->onestar) : "");
  }
  if (lbTitle) lbTitle->setString("");
}

void LevelDetailUpLayer::onButton(int tag, engine::Ref*) {
  if (tag == 0) {
    close();
  } else if (tag == 1) {
    if (replaceWithScreen(Screen::Game)) return;
    // The stage is in the table but its game cannot be built (a missing or damaged map): no life
    // is spent, the player stays on the map, and the next start draws another stage.
    GameData* data = GameData::getInstance();
    engine::logSystem("main", "up mode: stage %d cannot be played; drawing another", data->getUpCurrentLevelTmp());
    data->setUpCurrentLevelTmp(-1);
    close();
  }
}
