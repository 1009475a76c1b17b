// Taking bubbles off the board: the staggered fades, the neighbours' reactions, the fall of what
// hangs free, and the three-stage wrap-up that advances the board by one shot.
#include <algorithm>
#include <cmath>

#include "Classes/board/BoardFalling.h"
#include "Classes/board/ScoreRules.h"
#include "Classes/game/GameScene.h"
#include "engine/actions/Action.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/node/ParticleSystem.h"
#include "engine/sprite/Sprite.h"

using namespace engine;

// Takes bubbles out of play in two steps: they leave the grid and the list at once, while the node
// lives on through a fade or a fall whose callback scores it and lets the neighbours react. After
// the fades, removeAllBubblesEnded drops what hangs free, dropBubbleEnded shows the bonus, and
// onBubbleMatchProcessFinish advances the special bubbles, moves the camera and judges the level.
// Each timed removal takes a hold on the shot chain and must release it in its callback.
void GameScene::takeOffBoard(Bubble* bubble) {
  int r = bubble->getRowIndex(), c = bubble->getColumnIndex();
  // The cell is cleared only if it still holds this bubble, so a second call cannot wipe out a
  // successor. The bubble keeps its row and column, which callbackRemoveBubble needs later.
  if (bubbleAt(r, c) == bubble) board[static_cast<size_t>(r)][static_cast<size_t>(c)] = nullptr;
  auto it = std::find(boardBubbles.begin(), boardBubbles.end(), bubble);
  if (it != boardBubbles.end()) boardBubbles.erase(it);
}

void GameScene::removeBubbleList(const std::vector<RowCol>& cells) {
  int shielded = 0;
  for (RowCol cell : cells) {
    Bubble* bubble = bubbleAt(cell.row, cell.column);
    if (!bubble) continue;
    if (bubble->getBubbleType() == TYPE_SHIELDED) {
      float wait = std::min(static_cast<float>(shielded) * 0.05f, 0.5f);
      bubble->runAction(Sequence::create(DelayTime::create(wait), CallFuncN::create([](Node* node) {
                                           static_cast<Bubble*>(node)->setBubbleType(TYPE_NORMAL);
                                         })));
      ++shielded;
      continue;
    }
    ++poppedCount;
    removeBubbleAction(bubble);
    takeOffBoard(bubble);
  }
}

// Removes a single bubble without counting it for the pop bonus and without regard to a shield.
// Its fade starts with the delay of the count reached so far.
void GameScene::removeBubbleOne(Bubble* bubble) {
  if (!bubble) return;
  removeBubbleAction(bubble);
  takeOffBoard(bubble);
}

void GameScene::removeBubbleAction(Bubble* bubble) {
  if (!bubble) return;
  checkRemovePoisonOrEnergyBubble(bubble);
  holdShotChain();
  holdPoints();
  bubble->runAction(Sequence::create(DelayTime::create(static_cast<float>(poppedCount * 0.05)),
                                     FadeOut::create(0.2f), CallFuncN::create([this](Node* node) {
                                       callbackRemoveBubble(node);
                                       releasePoints();
                                       releaseShotChain();
                                     })));
}

void GameScene::callbackRemoveBubble(Node* node) {
  auto* bubble = static_cast<Bubble*>(node);
  reactToRemovalOf(bubble);
  // The burst and the points live in the board's space; the win's flying bubbles live in the
  // screen's, and taken as board points they would land a whole board offset higher, piled
  // against the top bar.
  Vec2 position = bubble->getPosition();
  if (Node* parent = bubble->getParent(); parent && parent != boardLayer)
    position = boardLayer->convertToNodeSpace(parent->convertToWorldSpace(position));
  if (ParticleSystem* burst = ParticleSystem::create("share/particle/caiseguanghuan.plist")) {
    burst->setAutoRemoveOnFinish(true);
    burst->setPosition(position);
    boardLayer->addChild(burst);
  }
  if (bubble->getBubbleType() == TYPE_STAR) {
    --starsLeft;
    if (starsLeftLabel) starsLeftLabel->setString(std::to_string(std::max(starsLeft, 0)));
    playEffect("sounds/powerup_star.mp3");
    showHappyStar(position);
    judgeFinish();
  } else {
    playEffect("sounds/bubble_pop_03.mp3");
  }
  showScore(10, position);
  bubble->removeFromParent();
}

// The leading :: picks the free function; the plain name would find this method.
std::vector<RowCol> GameScene::checkFallBubble() const { return ::checkFallBubble(*this, anchorCells, boardCells()); }

void GameScene::fallBubble(const std::vector<RowCol>& cells) {
  for (RowCol cell : cells) {
    Bubble* bubble = bubbleAt(cell.row, cell.column);
    if (!bubble) continue;
    downBubbleAction(bubble);
    takeOffBoard(bubble);
  }
}

void GameScene::downBubbleAction(Bubble* bubble) {
  float y0 = boardLayer->getPositionY();
  double u = random48() * 4.656612873077393e-10;
  Vec2 target(static_cast<float>(bubble->getPositionX() + (2 * u - 1) * 30), 230 - y0);
  float duration = std::min(std::fabs(bubble->getPositionY() - target.y) / 300.0f, 0.9f);
  holdShotChain();
  holdPoints();
  bubble->runAction(Sequence::create(EaseSineIn::create(MoveTo::create(duration, target)),
                                     CallFuncN::create([this](Node* node) {
                                       callbackRemoveBubble(node);
                                       releasePoints();
                                       releaseShotChain();
                                     })));
}

void GameScene::removeAllBubblesEnded() {
  if (poppedCount > 0) showPopBonusScore(getPopBonus(poppedCount));
  // Searched only now, when the popped bubbles are off the grid and no longer hold anything up.
  std::vector<RowCol> falling = checkFallBubble();
  droppedCount = static_cast<int>(falling.size());
  fallBubble(falling);
  runAction(Sequence::create(DelayTime::create(droppedCount > 0 ? 1.0f : 0.0f),
                             CallFunc::create([this] { dropBubbleEnded(); })));
}

void GameScene::dropBubbleEnded() {
  if (droppedCount > 0) showDropBonusScore(getDropBonus(droppedCount));
  releasePoints();  // the hold the landing took for the two bonuses
  runAction(Sequence::create(DelayTime::create(0), CallFunc::create([this] { onBubbleMatchProcessFinish(); })));
}

void GameScene::releasePoints() {
  if (pendingPoints_ > 0) --pendingPoints_;
  if (pendingPoints_ > 0 || !winWaiting_) return;
  winWaiting_ = false;
  win();
  releaseShotChain();
}

void GameScene::onBubbleMatchProcessFinish() {
  advanceBoardOneShot();
  updateCurRowCount();
  updateCamera(true);
  // Running out of bubbles is judged when the chain has ended (releaseShotChain below, or the last
  // of the removals, penalties and the camera that are still under way).
  if (!judgeFinish() && leftBubbleCount == 10) showTenLeftWarning();
  releaseShotChain();  // the hold the shot took when it was fired
}

// The hold lasts for the whole 1.6 s of the banner (0.3 in, 1 at rest, 0.3 out) and is given back
// by onLeft10BubbleHide.
void GameScene::showTenLeftWarning() {
  Size win = Director::getInstance().getWinSize();
  // A missing picture must not hold the controls back, but it is said: a language folder that is
  // not searched loses exactly these.
  Node* banner = Sprite::create("share/badbubble.png");
  if (!banner) {
    logSystem("main", "ten-left warning: picture share/badbubble.png is missing");
    banner = Node::create();
  }
  float height = banner->getContentSize().height;
  banner->setPosition(win.width * 0.5f, win.height + height);
  if (Sprite* text = Sprite::create("text/text_left_10_bubbles.png")) {
    text->setPosition(banner->getContentSize().width / 2, height / 2);
    banner->addChild(text);
  } else {
    logSystem("main", "ten-left warning: picture text/text_left_10_bubbles.png is missing");
  }
  addChild(banner, 1000);
  holdShotChain();
  banner->runAction(Sequence::create(
      EaseBackOut::create(MoveTo::create(0.3f, {win.width * 0.5f, win.height * 0.5f})), DelayTime::create(1),
      MoveTo::create(0.3f, {win.width * 0.5f, -height}),
      CallFuncN::create([this](Node* node) { onLeft10BubbleHide(node); })));
}

void GameScene::onLeft10BubbleHide(Node* node) {
  node->removeFromParent();
  releaseShotChain();
}
