// What a landed shot sets off, and the bubbles that change the shots left.
#include "Classes/board/BoardFinders.h"
#include "Classes/game/GameScene.h"
#include "engine/actions/Action.h"
#include "engine/node/ParticleSystem.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Label.h"

using namespace engine;

namespace {
// Decides which bubbles a landed shot clears, and plays the effects that change the shot counter.
// runLandingRules collects cells through the finders and passes them to the removal methods, which
// call checkRemovePoisonOrEnergyBubble for each bubble they fade out. popDie is reached from a
// flying shot and from a countdown that has run out. The counter changes only when an effect's
// animation ends, so each such effect holds the shot chain until its callback has run.
RowCol cellOf(const Bubble* b) { return {b->getRowIndex(), b->getColumnIndex()}; }

// The picture that carries a timed effect; a missing picture must not cancel the effect.
Node* carrierFor(const char* picture) {
  if (Sprite* sprite = Sprite::create(picture)) return sprite;
  return Node::create();
}
}  // namespace

void GameScene::runLandingRules(Bubble* shot) {
  RowCol shotCell = cellOf(shot);
  // A bomb in the shooter ends the rules here: its neighbours get no reaction of their own and no
  // colour match is sought.
  if (shot->getBubbleColor() == COLOR_BOMB) {
    removeBubbleList(findBombBubble(*this, shotCell));
    return;
  }
  shot->retain();  // paint removes the shot while its neighbours are still being walked
  bool triggered = false;
  for (RowCol n : neighbourCells(shotCell.row, shotCell.column)) {
    // Looked up anew for each neighbour, as an earlier case may already have emptied this cell.
    Bubble* x = bubbleAt(n.row, n.column);
    if (!x) continue;
    switch (x->getBubbleColor()) {
      case COLOR_ROW_BOMB:
        removeBubbleList(findRowBubble(*this, n.row));
        triggered = true;
        break;
      case COLOR_COLOR_BOMB: {
        std::vector<RowCol> cells = findAllColorBubble(*this, boardCells(), shot->getBubbleColor());
        // The search goes by the shot's colour, which the bomb itself does not have, so its own
        // cell is added by hand.
        cells.push_back(n);
        removeBubbleList(cells);
        triggered = true;
        break;
      }
      case COLOR_BOMB:
        removeBubbleList(findBombBubble(*this, n));
        triggered = true;
        break;
      // Only neighbours of the normal type take the colour. The paint bubble and the shot leave
      // through removeBubbleOne, which does not raise poppedCount, so they earn no pop bonus.
      case COLOR_PAINT:
        for (RowCol y : neighbourCells(n.row, n.column)) {
          Bubble* painted = bubbleAt(y.row, y.column);
          if (painted && painted->getBubbleType() == TYPE_NORMAL) painted->setBubbleColor(shot->getBubbleColor());
        }
        removeBubbleOne(x);
        removeBubbleOne(shot);
        triggered = true;
        break;
      // Gets its colour before the match search below and can therefore be part of that match. It
      // does not count as a trigger.
      case COLOR_MYSTERY:
        x->setBubbleColor(static_cast<BUBBLE_COLOR>(getWaitBubbleRandomColorIndex()));
        break;
      case COLOR_INFECT:
        // The neighbours still to be walked and the match search see the shot in its new colour.
        shot->setBubbleColor(COLOR_INFECT);
        break;
      default:
        break;
    }
  }
  // A triggered effect takes the place of the colour match: a shot that sets off a row bomb does
  // not also clear a group of its own colour.
  if (!triggered) removeBubbleList(findMatch3Bubble(*this, shotCell));
  shot->release();
}

// Returns a copy, so callers can take bubbles off the board while they go through the cells.
std::vector<RowCol> GameScene::boardCells() const {
  std::vector<RowCol> cells;
  cells.reserve(boardBubbles.size());
  for (const Bubble* b : boardBubbles) cells.push_back(cellOf(b));
  return cells;
}

// Decoration only: without the counter label or the particle file it does nothing, and no rule
// depends on it.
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

// Ignores other colours than these two. The skull takes 0.2 + 0.3 + 0.6 + 0.3 = 1.4 s, and only
// then is the counter emptied.
void GameScene::popDie(Bubble* bubble) {
  if (!bubble) return;
  BUBBLE_COLOR color = bubble->getBubbleColor();
  if (color != COLOR_DIE && color != COLOR_COUNTDOWN) return;
  counterEffect({0, 0, 0, 1}, true);
  {
    Node* skull = carrierFor("share/die.png");
    skull->setPosition(bubble->getPosition());
    skull->setOpacity(0);
    // Attached to the board layer, not to the bubble, which fades and leaves its parent long
    // before the skull is done.
    boardLayer->addChild(skull);
    holdShotChain();
    skull->runAction(Sequence::create(FadeIn::create(0.2f), ScaleTo::create(0.3f, 2), DelayTime::create(0.6f),
                                      FadeOut::create(0.3f), CallFuncN::create([this](Node* node) {
                                        node->removeFromParent();
                                        // The count is read when the callback runs, not when the
                                        // bubble was hit. If the counter stood at 12 at the hit
                                        // and the shot has since been counted, the amount is -11.
                                        addBubbleCount(-leftBubbleCount);
                                        releaseShotChain();
                                      })));
  }
  removeBubbleOne(bubble);
  playEffect("sounds/add_time.wav");
}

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
                                       // The level may have ended during the 0.5 s of the
                                       // animation, and its counter is then left alone. The
                                       // release stays outside this test, because the hold has to
                                       // be given back in both cases.
                                       if (isGameOpen()) {
                                         addBubbleCount(poison ? -3 : 3);
                                         if (!poison) renewWaitBubble();
                                       }
                                       releaseShotChain();
                                     })));
  }
  if (poison) {
    // This second sign only decorates the fading bubble, so a missing picture needs no carrier
    // node here.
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
