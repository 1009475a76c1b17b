// The shot's chain: the one place that knows whether the consequences of a shot are still
// running. A shot's effects are spread over delayed callbacks (fades, falls, penalty signs, the
// camera, the warning banner); each holds the chain while it is pending, so that the next shot,
// the controls and the out-of-bubbles judgement wait for all of them instead of for whichever
// callback happens to run last.
#include "Classes/game/GameScene.h"
#include "Classes/game/GuideLayer.h"

bool GameScene::isShotChainRunning() const {
  return shotChainHolds_ > 0 || cameraMoving_ || isScheduled("flight");
}

void GameScene::holdShotChain() { ++shotChainHolds_; }

void GameScene::releaseShotChain() {
  if (shotChainHolds_ > 0) --shotChainHolds_;
  settleShotChain();
}

void GameScene::settleShotChain() {
  if (isShotChainRunning()) return;
  if (judgeFinish()) return;
  setEnable();
}

bool GameScene::hasTutorialCard() const {
  for (const engine::Node* child : getChildren()) {
    if (dynamic_cast<const GuideLayer*>(child)) return true;
  }
  return false;
}
