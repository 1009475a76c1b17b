// The flight of a shot: its fixed step, the wall bounce, what it hits, the snapping into a free
// cell, and the wrap-up that hands the shot to the removal sequence.
#include <cmath>

#include "Classes/board/ShotFlight.h"
#include "Classes/services/GameData.h"
#include "Classes/game/GameScene.h"
#include "engine/actions/Action.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/Director.h"
#include "engine/node/ParticleSystem.h"
#include "engine/ui/Label.h"

using namespace engine;

namespace {
// Moves the shot in readyBubble one step per update, turns it back at the side walls and asks
// after each step what it touches. A pierceable or die bubble is removed and the flight goes on;
// another contact ends it, either by snapping the shot into the grid and running the landing rules
// or by taking the shot away. finishShot then times the removal sequence, stops the updates and
// calls for the next bubble. The grid (board) and the list (boardBubbles) describe the same
// bubbles, so a change to one needs the same change to the other.
float windowWidth() { return Director::getInstance().getWinSize().width; }
}  // namespace

void GameScene::playEffect(const char* file) {
  if (GameData::getInstance()->isSoundOn()) SimpleAudioEngine::getInstance().playEffect(file);
}

bool GameScene::isCollisionWithBorder() const {
  return ::isCollisionWithBorder(readyBubble->getPositionX(), windowWidth());
}

Bubble* GameScene::isCollision() {
  Vec2 shot = readyBubble->getPosition();
  if (reachesTopLine(shot, boardHeight)) {
    topWallMarker.reset(makeAutoreleased<Bubble>());
    return topWallMarker.get();
  }
  for (auto it = boardBubbles.rbegin(); it != boardBubbles.rend(); ++it) {
    if (isCollisionWithBubble(shot, kCollisionRadius, (*it)->getPosition(), kCollisionRadius)) return *it;
  }
  return nullptr;
}

RowCol GameScene::getAdjustBubbleRowCol(Vec2 position, Vec2 direction) const {
  return ::getAdjustBubbleRowCol(*this, position, direction, boardHeight, windowWidth());
}

// The cell must lie on the board and be empty, since neither is checked here. The stored row and
// column let takeOffBoard find the cell later from the bubble alone.
void GameScene::placeOnBoard(Bubble* bubble, int row, int column) {
  board[static_cast<size_t>(row)][static_cast<size_t>(column)] = bubble;
  bubble->setRowIndex(row);
  bubble->setColumnIndex(column);
  boardBubbles.push_back(bubble);
}

bool GameScene::adjustBubblePosition() {
  RowCol cell = getAdjustBubbleRowCol(readyBubble->getPosition(), shotVelocity);
  // Only a board full down to its last row has no free cell behind the shot; the shot then
  // cannot stay, rather than overwrite a bubble that would linger unseen in the lists.
  if (bubbleAt(cell.row, cell.column)) return false;
  readyBubble->setPosition(cellCentre(cell.row, cell.column, boardHeight));
  placeOnBoard(readyBubble, cell.row, cell.column);
  return true;
}

// The cell counts as occupied at once, while the picture still grows from a fifth of its size and
// slides over from the parent bubble for 0.3 s.
void GameScene::addBoardBubble(Bubble* from, BUBBLE_COLOR color, BUBBLE_TYPE type, int countdown, int row,
                               int column) {
  Bubble* bubble = createBubble(color, type);
  if (!bubble) return;
  bubble->setCountDown(countdown);
  bubble->setPosition(from->getPosition());
  bubble->setScale(0.2f);
  bubble->runAction(Sequence::create(
      Spawn::create(ScaleTo::create(0.3f, 1), MoveTo::create(0.3f, cellCentre(row, column, boardHeight))),
      CallFunc::create([] {})));
  boardLayer->addChild(bubble);
  placeOnBoard(bubble, row, column);
}

void GameScene::onUpdate(float) {
  if (!readyBubble) return;
  ShotInFlight shot{readyBubble->getPosition(), shotVelocity};
  advanceShot(shot, windowWidth());
  readyBubble->setPosition(shot.position);
  shotVelocity = shot.velocity;
  Bubble* hit = isCollision();
  if (!hit) return;
  poppedCount = 0;
  switch (shotContactWith(hit->getBubbleColor())) {
    case ShotContact::Pierce:
      removeBubbleOne(hit);
      return;
    case ShotContact::Detonate:
      popDie(hit);
      return;
    case ShotContact::Swallow:
      removeBubbleOne(hit);
      readyBubble->removeFromParent();
      break;
    case ShotContact::Rest: {
      bool placed = adjustBubblePosition();  // walks back along the velocity: zero it only after
      shotVelocity = {};
      if (placed) {
        runLandingRules(readyBubble);
      } else {
        readyBubble->removeFromParent();
      }
      break;
    }
  }
  finishShot();
}

void GameScene::finishShot() {
  double wait = 0;
  if (poppedCount != 0) {
    wait = poppedCount * 0.05 + 0.2 + 0.5;
  } else {
    playEffect("sounds/bubble_stick.mp3");
  }
  runAction(Sequence::create(DelayTime::create(static_cast<float>(wait)),
                             CallFunc::create([this] { removeAllBubblesEnded(); })));
  unschedule("flight");
  holdPoints();  // the pop and drop bonuses, released once the drop bonus is in
  ++shotCount;
  if (leftBubbleCount > 0) --leftBubbleCount;
  if (leftBubbleLabel) leftBubbleLabel->setString(std::to_string(leftBubbleCount));
  if (leftBubbleCount == 8 && leftBubbleLabel) {
    if (ParticleSystem* glow = ParticleSystem::create("share/particle/shengyukuang.plist")) {
      glow->setStartSize(50);
      glow->setEndSize(100);
      Size size = leftBubbleLabel->getContentSize();
      glow->setPosition(size.width / 2, size.height / 2);
      glow->setTag(1);
      leftBubbleLabel->addChild(glow);
    }
  }
  readyBubble = nullptr;
  changeWaitToReady();
}
