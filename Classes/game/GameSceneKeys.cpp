// Playing without a mouse: the keyboard (or a gamepad, which the desktop back end turns into the
// same keys) aims, fires, swaps and buys props. Aiming by key goes through the same guide and
// camera as a touch, and firing through the same path as lifting a touch, so both reach the
// same shots.
#include <cmath>
#include <cstdio>

#include "Classes/dialogs/BaseLayer.h"
#include "Classes/game/GameScene.h"
#include "engine/base/Director.h"
#include "engine/node/LayerColor.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Label.h"

using namespace engine;

namespace {

constexpr float kKeyDegreesPerRadian = 57.29577951308232f;
constexpr int kSwapTag = 1;
constexpr float kAngleTagWidth = 46, kAngleTagHeight = 17;
constexpr int kPropTags[] = {2, 3, 4};  // guide line, bomb, colour bubble

Vec2 directionAt(float degrees) {
  float radians = degrees / kKeyDegreesPerRadian;
  return {std::cos(radians), std::sin(radians)};
}

bool isDialog(const Node* node) { return dynamic_cast<const BaseLayer*>(node) != nullptr; }

}  // namespace

void GameScene::initKeyboard() {
  auto* keys = EventListenerKeyboard::create();
  keys->onKeyPressed = [this](KeyCode key, Event*) { onKeyboardKey(key); };
  Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, this);
  // A dark tag between the waiting bubble and the shooter, clear of the aim and the prop buttons.
  angleTag_ = LayerColor::create({20, 16, 60, 190}, kAngleTagWidth, kAngleTagHeight);
  angleTag_->setPosition(shooterOrigin.x - 30 - kAngleTagWidth, shooterOrigin.y - 14);
  angleTag_->setVisible(false);
  addChild(angleTag_, 90);
  angleLabel_ = Label::createWithSystemFont("", "Arial", 12);
  angleLabel_->setTextColor({255, 255, 255, 255});
  angleLabel_->setPosition(kAngleTagWidth / 2, kAngleTagHeight / 2);
  angleTag_->addChild(angleLabel_);
}

bool GameScene::isUncovered() const {
  if (hasTutorialCard() || !touchListener || !touchListener->isEnabled()) return false;
  for (const Node* child : getChildren())
    if (isDialog(child)) return false;
  if (const Node* scene = getParent()) {
    for (const Node* child : scene->getChildren())
      if (child != this && isDialog(child)) return false;
  }
  return true;
}

void GameScene::onKeyboardKey(KeyCode key) {
  if (!isUncovered()) return;
  bool fine = Director::getInstance().getEventDispatcher().isFineModifierHeld();
  float step = fine ? 0.1f : 1.0f;
  // A key does what its button does, and only while the button is there to press.
  auto press = [this](int tag, const auto& command) {
    Node* button = layerBottom ? layerBottom->getChildByTag(tag) : nullptr;
    if (!button || !button->isVisible()) return;
    if (auto* control = dynamic_cast<ControlButton*>(button); control && !control->isEnabled()) return;
    playEffect("sounds/button_click.wav");
    command();
  };
  switch (key) {
    case KeyCode::Left: turnAim(step); break;
    case KeyCode::Right: turnAim(-step); break;
    case KeyCode::Space:
    case KeyCode::Enter:
      // The second press of a double press on the button that opened this board is no shot,
      // as the second tap of a double tap is not.
      if (!Director::getInstance().getEventDispatcher().isHoldingNewTouches()) fireAlongAim();
      break;
    case KeyCode::Tab: press(kSwapTag, [this] { swap(); }); break;
    case KeyCode::Digit1: press(kPropTags[0], [this] { useProp(Prop::GuideLine); }); break;
    case KeyCode::Digit2: press(kPropTags[1], [this] { useProp(Prop::Bomb); }); break;
    case KeyCode::Digit3: press(kPropTags[2], [this] { useProp(Prop::ColorBubble); }); break;
    default: break;
  }
}

bool GameScene::turnAim(float degrees) {
  if (aiming_ || !isAimable() || !isUncovered()) return false;
  // Tenths of a degree exactly, so that ten fine steps make one whole one.
  float angle = std::round((shotAngle + degrees) * 10) / 10;
  angle = std::fmin(std::fmax(angle, kLowestKeyboardAngle), 180 - kLowestKeyboardAngle);
  if (!keyboardAiming_) {
    guideNode->removeAllChildren();
    guideNode->setRotation(0);
  }
  aimAt(shooterOrigin + directionAt(angle) * 150);
  shotAngle = angle;
  showKeyboardAngle(true);
  return true;
}

bool GameScene::fireAlongAim() {
  if (aiming_ || !isAimable() || !isUncovered() || leftBubbleCount <= 0) return false;
  float angle = std::fmin(std::fmax(shotAngle, kLowestKeyboardAngle), 180 - kLowestKeyboardAngle);
  showKeyboardAngle(false);
  fireToward(directionAt(angle));
  return isShotChainRunning();
}

void GameScene::showKeyboardAngle(bool shown) {
  keyboardAiming_ = shown;
  if (!angleTag_) return;
  angleTag_->setVisible(shown);
  if (!shown) return;
  char text[16];
  std::snprintf(text, sizeof text, "%.1f\u00b0", shotAngle);
  angleLabel_->setString(text);
}
