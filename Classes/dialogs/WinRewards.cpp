/*
 * Lights stars by changing the sprite in place and adding a particle effect, and pays for a share
 * through GameData, whose per-level flag stops a second payment.
 */
#include "Classes/dialogs/WinRewards.h"

#include "Classes/dialogs/GameDialogHost.h"
#include "Classes/services/GameData.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/node/ParticleSystem.h"
#include "engine/sprite/Sprite.h"

bool lightWinStar(engine::Node* starLayer, int index, const char* sound) {
  // Stars are found by tag, so index must equal the tag; a null layer, an unknown tag or a node
  // that is not a Sprite gives false.
  auto* star = starLayer ? dynamic_cast<engine::Sprite*>(starLayer->getChildByTag(index)) : nullptr;
  if (!star) return false;
  star->setSpriteFrame("images/dxx2.png");
  if (auto* sparkle = engine::ParticleSystem::create("share/particle/shanliang.plist")) {
    // The sparkle becomes a sibling of the star, so the star's position applies unchanged.
    sparkle->setPosition(star->getPosition());
    sparkle->setAutoRemoveOnFinish(true);
    starLayer->addChild(sparkle);
  }
  if (GameData::getInstance()->isSoundOn()) engine::SimpleAudioEngine::getInstance().playEffect(sound);
  return true;
}

bool payShareReward(int code, int level, GameDialogHost* game) {
  GameData* data = GameData::getInstance();
  // A code other than 200 leaves the level unmarked, so a later success can still pay.
  if (code != 200 || data->isLevelShared(level)) return false;
  data->addCoinsCount(kShareCoins);
  data->setIsLevelShared(level, true);
  if (game) game->updateCoins();
  return true;
}
