/*
 * Previews a level before play, drawing on two sources that must agree: onLoaded takes the earned
 * stars from the level stored in GameData, while onEntrance takes the number and target from the
 * level given to getLayer. The caller must therefore store the same level before opening the
 * dialog.
 */
#include "Classes/dialogs/LevelDetailLayer.h"

#include "Classes/services/GameData.h"
#include "Classes/services/LocalizedString.h"
#include "Classes/services/Screens.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Label.h"

LevelDetailLayer* LevelDetailLayer::getLayer(int level) {
  auto* dialog = openLayout<LevelDetailLayer>("LevelDetailLayer");
  if (dialog) dialog->level_ = level;
  return dialog;
}

LevelDetailLayer::LevelDetailLayer() : BaseLayer("LevelDetailLayer", Entrance::DimmedPopIn, Buttons::List) {
  member("layerButtons", layerButtons);
  member("starLayer", starLayer);
  member("lbScoreTarget", lbScoreTarget);
  member("lbTargetType", lbTargetType);
  member("lbTitle", lbTitle);
}

void LevelDetailLayer::onLoaded() {
  GameData* data = GameData::getInstance();
  int level = data->getCurrentLevel();
  const StageInfo* stage = data->getStage(level);
  int stars = stage ? starsForScore(data->getLevelMaxScore(level), *stage) : 0;
  // Only the stars depend on this layer; the labels are filled later in onEntrance.
  if (!starLayer) return;
  // Unearned stars keep the layout's own pictures.
  for (int i = 0; i < stars; ++i) {
    // Stars are found by child tag from 0 up, so two earned stars change tags 0 and 1. A child
    // that is no sprite is passed over.
    if (auto* star = dynamic_cast<engine::Sprite*>(starLayer->getChildByTag(i))) star->setSpriteFrame("images/dxx2.png");
  }
}

void LevelDetailLayer::onEntrance() {
  const StageInfo* stage = GameData::getInstance()->getStage(level_);
  // A level without a stage record shows a target of 0.
  if (lbScoreTarget) lbScoreTarget->setString(labelledNumber("target_socre", stage ? stage->onestar : 0));
  // The score only counts the stars; freeing every star bubble is what wins the level.
  if (lbTargetType) lbTargetType->setString(LocalizedString("target_score_complete", ""));
  if (lbTitle) lbTitle->setString(formatLocalized("level_number", level_));
}

void LevelDetailLayer::onButton(int tag, engine::Ref*) {
  if (tag == 0) {
    close();
  } else if (tag == 1) {
    replaceWithGameOrMap();
  }
}
