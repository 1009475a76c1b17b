// What a landed shot sets off, and the bubbles that change the shots left.
#include "Classes/board/ShotRules.h"
#include "Classes/game/GameScene.h"
#include "engine/actions/Action.h"
#include "engine/node/ParticleSystem.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Label.h"

using namespace engine;

namespace {
// Connects the shot rules, which work on cells, with the bubbles on the screen. runLandingRules,
// reactToRemovalOf and advanceBoardOneShot each build a short-lived SceneShotBoard and pass it to
// a rule function, which calls back through it to recolour, remove or spawn. A removed bubble
// leaves the board at once, but its neighbours react only when its fade ends, so one removal can
// set off others. Effects that change the shots left hold the shot chain until their last
// callback.
RowCol cellOf(const Bubble* b) { return {b->getRowIndex(), b->getColumnIndex()}; }

// The picture that carries a timed effect; a missing picture must not cancel the effect.
Node* carrierFor(const char* picture) {
  if (Sprite* sprite = Sprite::create(picture)) return sprite;
  return Node::create();
}
}  // namespace

// The shot's rules carried out on the screen's bubbles, each with its animation.
class SceneShotBoard : public ShotBoard {
 public:
  // The shot may be null, as it is for reactions and for the advance of the board. removeShot and
  // setShotColor then do nothing.
  SceneShotBoard(GameScene& game, Bubble* shot) : game_(game), shot_(shot) {}
  CellInfo cell(int row, int column) const override { return game_.cell(row, column); }
  // Unlike removeOne, the list adds to poppedCount, which feeds the pop bonus, and a shielded
  // bubble in it only loses its shield and stays.
  void removeList(const std::vector<RowCol>& cells) override { game_.removeBubbleList(cells); }
  void removeOne(RowCol c) override { game_.removeBubbleOne(at(c)); }
  void removeShot() override { game_.removeBubbleOne(shot_); }
  void detonate(RowCol c) override { game_.popDie(at(c)); }
  void setColor(RowCol c, BUBBLE_COLOR color) override {
    if (Bubble* b = at(c)) b->setBubbleColor(color);
  }
  void setType(RowCol c, BUBBLE_TYPE type) override {
    if (Bubble* b = at(c)) b->setBubbleType(type);
  }
  void setShotColor(BUBBLE_COLOR color) override {
    if (shot_) shot_->setBubbleColor(color);
  }
  BUBBLE_COLOR drawListColor() override { return static_cast<BUBBLE_COLOR>(game_.getWaitBubbleRandomColorIndex()); }
  // The order holds because placeOnBoard appends to boardBubbles and takeOffBoard erases without
  // reordering the rest.
  std::vector<RowCol> cellsOldestFirst() const override { return game_.boardCells(); }
  int countdown(RowCol c) const override { return at(c) ? at(c)->getCountDown() : 0; }
  void setCountdown(RowCol c, int countdown) override {
    if (Bubble* b = at(c)) b->setCountDown(countdown);
  }
  int spawnColor(RowCol c) const override { return at(c) ? at(c)->pendingSpawnColor : COLOR_NONE; }
  void setSpawnColor(RowCol c, int color) override {
    if (Bubble* b = at(c)) b->pendingSpawnColor = color;
  }
  void spawn(RowCol from, RowCol to, BUBBLE_COLOR color) override {
    // The new bubble starts at the spawner's position and moves to its cell. That cell must be
    // free, because placeOnBoard overwrites the entry without looking.
    if (Bubble* spawner = at(from)) game_.addBoardBubble(spawner, color, TYPE_NORMAL, 0, to.row, to.column);
  }

 private:
  // Looked up afresh on each call: takeOffBoard clears the cell before the fade has run, so a
  // bubble removed earlier in the same rule already reads as null here.
  Bubble* at(RowCol c) const { return game_.bubbleAt(c.row, c.column); }
  GameScene& game_;
  Bubble* shot_;
};

// The shot must have been placed first, since its cell comes from the indexes placeOnBoard sets.
void GameScene::runLandingRules(Bubble* shot) {
  shot->retain();  // paint removes the shot while its neighbours are still being walked
  SceneShotBoard rules(*this, shot);
  landShot(rules, cellOf(shot), shot->getBubbleColor());
  shot->release();
}

// The bubble is usually off the board by now, but takeOffBoard leaves its row and column indexes
// alone, so they still tell where it was.
void GameScene::reactToRemovalOf(Bubble* removed) {
  SceneShotBoard rules(*this, nullptr);
  reactToRemoval(rules, cellOf(removed), removed->getBubbleColor());
}

void GameScene::advanceBoardOneShot() {
  SceneShotBoard rules(*this, nullptr);
  advanceBoard(rules);
}

std::vector<RowCol> GameScene::boardCells() const {
  std::vector<RowCol> cells;
  cells.reserve(boardBubbles.size());
  for (const Bubble* b : boardBubbles) cells.push_back(cellOf(b));
  return cells;
}

// The glow becomes a child of the label, so half the label's content size is its centre. With
// autoRemove false the glow stays until something else removes it.
void GameScene::counterEffect(Color4F startColor, bool autoRemove) {
  if (!leftBubbleLabel) return;
  ParticleSystem* glow = ParticleSystem::create("share/particle/shengyukuang.plist");
  if (!glow) return;
  glow->setStartSize(50);
  glow->setEndSize(100);
  glow->setStartColor(startColor);
  glow->setAutoRemoveOnFinish(autoRemove);
  Size size = leftBubbleLabel->getContentSize();
  glow->setPosition(size.width / 2, size.height / 2);
  leftBubbleLabel->addChild(glow);
}

// Acts only on the two colours tested here; null or another colour is left on the board.
void GameScene::popDie(Bubble* bubble) {
  if (!bubble) return;
  BUBBLE_COLOR color = bubble->getBubbleColor();
  if (color != COLOR_DIE && color != COLOR_COUNTDOWN) return;
  counterEffect({0, 0, 0, 1}, true);
  {
    Node* skull = carrierFor("share/die.png");
    skull->setPosition(bubble->getPosition());
    skull->setOpacity(0);
    boardLayer->addChild(skull);
    // Taken before the animation starts and given back in its last callback, 1.4 seconds later
    // (0.2 + 0.3 + 0.6 + 0.3).
    holdShotChain();
    skull->runAction(Sequence::create(FadeIn::create(0.2f), ScaleTo::create(0.3f, 2), DelayTime::create(0.6f),
                                      FadeOut::create(0.3f), CallFuncN::create([this](Node* node) {
                                        node->removeFromParent();
                                        // The count is read when the skull has faded, not when it
                                        // appears: with 7 left by then, -7 is added. This comes
                                        // before the release, because running out of bubbles is
                                        // judged when the chain ends.
                                        addBubbleCount(-leftBubbleCount);
                                        releaseShotChain();
                                      })));
  }
  removeBubbleOne(bubble);
  playEffect("sounds/add_time.wav");
}

// removeBubbleAction calls this for each bubble it fades, so other types must return early.
void GameScene::checkRemovePoisonOrEnergyBubble(Bubble* bubble) {
  BUBBLE_TYPE type = bubble->getBubbleType();
  if (type != TYPE_POISON && type != TYPE_ENERGY) return;
  bool poison = type == TYPE_POISON;
  counterEffect(poison ? Color4F{0, 1, 0, 1} : Color4F{1, 1, 0, 1}, true);
  const char* picture = poison ? "share/minus3.png" : "share/add3.png";
  {
    Node* sign = carrierFor(picture);
    sign->setPosition(15, 15);
    sign->setOpacity(0);
    (leftBubbleLabel ? static_cast<Node*>(leftBubbleLabel) : this)->addChild(sign);
    holdShotChain();
    sign->runAction(Sequence::create(FadeIn::create(0.2f), DelayTime::create(0.2f), FadeOut::create(0.1f),
                                     CallFuncN::create([this, poison](Node* node) {
                                       node->removeFromParent();
                                       // Asked after the sign's half second, since the level may
                                       // have ended meanwhile. The count then stays as it is, but
                                       // the hold is still released, or the chain would never end.
                                       if (isGameOpen()) {
                                         addBubbleCount(poison ? -3 : 3);
                                         if (!poison) renewWaitBubble();
                                       }
                                       releaseShotChain();
                                     })));
  }
  if (poison) {
    // A second sign rides on the bubble itself. No effect depends on it, so it takes no hold and
    // is left out if the picture is missing.
    if (Sprite* sign = Sprite::create(picture)) {
      sign->setPosition(15, 15);
      sign->setOpacity(0);
      bubble->addChild(sign);
      sign->runAction(Sequence::create(Spawn::create(FadeIn::create(0.2f), ScaleTo::create(0.2f, 2)),
                                       DelayTime::create(0.2f), FadeOut::create(0.1f), RemoveSelf::create()));
    }
    playEffect("sounds/remove_step.wav");
  } else {
    playEffect("sounds/add_step.wav");
  }
}
