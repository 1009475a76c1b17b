// The shooter: its two bubbles and their colours, aiming by touch, the guide, and the camera
// that scrolls the board and keeps the shooter bubbles in place.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Classes/services/Analytics.h"
#include "Classes/game/GameScene.h"
#include "Classes/board/GuidePath.h"
#include "engine/actions/Action.h"
#include "engine/base/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/ControlButton.h"

using namespace engine;

namespace {
Size winSize() { return Director::getInstance().getWinSize(); }
constexpr float kDegreesPerRadian = 57.29578f;
}  // namespace

// The old bubble is detached before the new one is made, so on failure the slot is left null and
// false is returned. The position is only a first one; the next updateCamera moves the bubble to
// readyBubblePlace.
bool GameScene::initReadyBubble(BUBBLE_COLOR color, BUBBLE_TYPE type) {
  if (readyBubble) readyBubble->removeFromParent();
  readyBubble = createBubble(color, type);
  if (!readyBubble) return false;
  readyBubble->setPosition(winSize().width * 0.5f, 97);
  boardLayer->addChild(readyBubble);
  return true;
}

bool GameScene::initWaitBubble(BUBBLE_COLOR color, BUBBLE_TYPE type) {
  if (waitBubble) waitBubble->removeFromParent();
  waitBubble = createBubble(color, type);
  if (!waitBubble) return false;
  waitBubble->setPosition(49, 80);
  boardLayer->addChild(waitBubble);
  return true;
}

bool GameScene::swap() {
  if (!isGameOpen() || isShotChainRunning() || boardLayer->getNumberOfRunningActions() > 0 || !waitBubble) return false;
  std::swap(readyBubble, waitBubble);
  updateCamera(false);
  return true;
}

Sprite* GameScene::createSmallBall(int color) {
  char name[48];
  if (color >= COLOR_0 && color <= COLOR_6) {
    std::snprintf(name, sizeof name, "images/small_ball_%d.png", color);
  } else {
    std::snprintf(name, sizeof name, "images/small_ball_silver.png");
  }
  return Sprite::createWithSpriteFrameName(name);
}

void GameScene::refreshNavSmallBalls(Vec2 direction) {
  // For a unit direction, 0.3 is about 17 degrees above the horizontal. fireToward refuses the
  // same directions, so no guide shows for a shot that would not be fired.
  if (direction.y <= 0.3f) {
    guideNode->removeAllChildren();
    return;
  }
  int color = readyBubble ? readyBubble->getBubbleColor() : COLOR_NONE;
  if (!navActive) {
    if (guideNode->getChildrenCount() == 0) {
      // The short guide is built once along the node's x axis and afterwards only rotated. Its
      // dots keep their colour until the node is emptied, which onTouchBegan does at the start of
      // each aim.
      for (float x : shortGuideDots()) {
        if (Sprite* dot = createSmallBall(color)) {
          dot->setPosition(x, 0);
          guideNode->addChild(dot);
        }
      }
    }
    guideNode->setRotation(-shotAngle);
    return;
  }
  // The long path depends on the direction and on the board's bubbles, so turning the old dots is
  // not enough and they are rebuilt on each call.
  guideNode->removeAllChildren();
  if (!readyBubble) return;
  std::vector<Vec2> centres;
  centres.reserve(boardBubbles.size());
  for (auto it = boardBubbles.rbegin(); it != boardBubbles.rend(); ++it) centres.push_back((*it)->getPosition());
  for (Vec2 point : longGuidePath(*this, centres, readyBubblePlace(), direction, boardHeight,
                                  winSize().width)) {
    if (Sprite* dot = createSmallBall(color)) {
      // Path points are in board coordinates; going through world space cancels the board's scroll
      // before they enter guideNode.
      dot->setPosition(guideNode->convertToNodeSpace(boardLayer->convertToWorldSpace(point)));
      guideNode->addChild(dot);
    }
  }
}

float GameScene::aimAngle(Vec2 direction) {
  // A direction too flat to fire (or below the horizon) turns the cannon only as far as its
  // flattest shot on that side, so the ready bubble never swings under the bottom bar.
  if (!(direction.y > 0.3f)) return direction.x >= 0 ? kLowestKeyboardAngle : 180 - kLowestKeyboardAngle;
  return std::atan2(direction.y, direction.x) * kDegreesPerRadian;
}

void GameScene::dropAim() {
  // A dialog covers the board: the aim beneath it is gone, and a finger still down on the board
  // fires nothing when it lifts.
  aiming_ = false;
  if (guideNode) guideNode->removeAllChildren();
  showKeyboardAngle(false);
}

void GameScene::aimAt(Vec2 point) {
  // The guide is drawn for this touch's direction, from where the camera is about to swing the
  // ready bubble, before the camera does so.
  Vec2 direction = (point - shooterOrigin).normalized();
  shotAngle = aimAngle(direction);
  shooterSprite->setRotation(90 - shotAngle);
  refreshNavSmallBalls(direction);
  updateCamera(false);
}

bool GameScene::isAimable() const {
  return readyBubble && isGameOpen() && !isShotChainRunning() && boardLayer->getNumberOfRunningActions() == 0;
}

bool GameScene::aim(Vec2 point) {
  if (aiming_) {
    fingerAt_ = point;
    if (isAimable()) aimAt(point);
    return true;
  }
  // A touch reaches this only when nothing covers the screen; a command is held to the same.
  if (!isAimable() || !isUncovered()) return false;
  if (Node* swap = layerBottom->getChildByTag(1)) {
    Size size = swap->getBoundingBox().size;
    Vec2 local = swap->convertToNodeSpace(point);
    if (Rect(-10, -10, size.width + 20, size.height + 30).containsPoint(local)) return false;
  }
  if (point.y < 100 || point.y >= winSize().height - 32) return false;
  guideNode->removeAllChildren();
  guideNode->setRotation(0);
  showKeyboardAngle(false);
  aimAt(point);
  aiming_ = true;
  fingerAt_ = point;
  return true;
}

Vec2 GameScene::aimPointFrom(Vec2 origin, double degrees) {
  double radians = degrees * M_PI / 180, sine = std::sin(radians), cosine = std::cos(radians);
  // Level with the shooter or below it, no point of the ray lies in the band (and the game fires
  // no such shot): the point 150 out stands for the direction.
  if (!(sine > 0))
    return {static_cast<float>(origin.x + 150 * cosine), static_cast<float>(origin.y + 150 * sine)};
  // The band is 100 <= y < window height - 32; 150 out along the ray unless that leaves it.
  double top = winSize().height - 33;
  double y = std::clamp(origin.y + 150 * sine, 101.0, top);
  double distance = (y - origin.y) / sine;
  return {static_cast<float>(origin.x + distance * cosine), static_cast<float>(y)};
}

bool GameScene::fire() {
  if (!aiming_) return false;
  aiming_ = false;
  fireToward((fingerAt_ - shooterOrigin).normalized());
  return isShotChainRunning();
}

void GameScene::cancelAim() { aiming_ = false; }

bool GameScene::onTouchBegan(Touch* touch) { return aim(touch->getLocation()); }

void GameScene::onTouchMoved(Touch* touch) {
  if (aiming_) aim(touch->getLocation());
}

void GameScene::onTouchEnded(Touch*) { fire(); }

void GameScene::fireToward(Vec2 direction) {
  if (!isAimable() || leftBubbleCount <= 0) return;
  shotAngle = aimAngle(direction);
  shooterSprite->setRotation(90 - shotAngle);
  guideNode->removeAllChildren();
  poppedCount = 0;
  shotVelocity = direction;
  if (!(direction.y > 0.3f)) return;
  if (boardLayer->getNumberOfRunningActions() > 0) return;
  setDisableEnable();
  holdShotChain();  // released when the shot's wrap-up has advanced the board
  if (readyBubble->getBubbleColor() == COLOR_BOMB) gameAnalytics().useItem("bomb", 1);
  if (readyBubble->getBubbleColor() == COLOR_COLORFUL) gameAnalytics().useItem("colorful", 1);
  resolveFiredShot(direction);
  schedule([this](float dt) { onUpdate(dt); }, kFlightInterval, "flight");
  if (!levelStarted) onFirstShot();
  shotColorIndex = (shotColorIndex + 1) % static_cast<int>(shotColors.size());
}

void GameScene::updateCurRowCount() {
  int deepest = -1;
  for (Bubble* b : boardBubbles) deepest = std::max(deepest, b->getRowIndex());
  // Row indices start at 0, so a deepest row of 6 means 7 rows. An empty board counts as one row.
  curRowCount = boardBubbles.empty() ? 1 : deepest + 1;
}

float GameScene::bandBelowTopBar() const { return winSize().height - 50 - 50 - 130 - 32; }

float GameScene::cameraReference() const {
  float b = bandBelowTopBar();
  float used = getRowHeight(curRowCount);
  return used > b ? used : b;
}

Vec2 GameScene::readyBubblePlace() const {
  double a = shotAngle * 0.017453292;
  // The bubble rides a circle of radius 25 around the shooter. At 90 degrees y is -131 minus the
  // camera offset; adding the board's own 230 plus that offset gives screen height 99, whatever
  // the scroll. At 0 degrees it sits 25 to the right, at height 74. Changing 230 in updateCamera
  // means changing the constants here too.
  return {static_cast<float>(winSize().width * 0.5 + 25 * std::cos(a)),
          static_cast<float>(-130 - (50 - (25 * std::sin(a) + 24)) - (cameraReference() - boardHeight))};
}

void GameScene::updateCamera(bool animated) {
  float b = cameraReference();
  float target = b - boardHeight + 230;
  float duration = std::fabs(target - boardLayer->getPositionY()) / 200;
  if (animated) {
    boardLayer->stopAllActions();
    cameraMoving_ = true;
    boardLayer->runAction(Sequence::create(MoveTo::create(duration, {0, target}), CallFunc::create([this] {
                                             cameraMoving_ = false;
                                             updateTopBarLook(true);
                                             settleShotChain();
                                           })));
  } else {
    boardLayer->setPosition(0, target);
  }
  updateTopBarLook(!animated);
  if (readyBubble) {
    Vec2 place = readyBubblePlace();
    if (animated) {
      readyBubble->runAction(MoveTo::create(duration, place));
    } else {
      // The bubble stays upright: its colour's symbol is how colour-blind players tell it apart,
      // and it keeps its rotation when it lands.
      readyBubble->setPosition(place);
    }
  }
  if (waitBubble) {
    Vec2 place(49, -150 - (b - boardHeight));
    if (animated) {
      waitBubble->runAction(MoveTo::create(duration, place));
    } else {
      waitBubble->setPosition(place);
    }
  }
}

void GameScene::updateTopBarLook(bool cameraArrived) {
  if (!topBarBackground) return;
  bool rowsUnderBar = getRowHeight(curRowCount) > bandBelowTopBar();
  // The rows still under the bar while the camera brings them down keep it see-through.
  if (!rowsUnderBar && !cameraArrived) return;
  topBarBackground->setOpacity(rowsUnderBar ? kSeeThroughBarOpacity : 255);
}
