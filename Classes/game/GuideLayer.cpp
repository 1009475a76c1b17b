/*
 * Puts one level's tutorial card on the screen and takes it away again. The level becomes a card
 * number, and that number picks the picture file, the localized text and, for three levels, the
 * prop button left uncovered in the dark. Whether hand_ is visible is the flag that init sets and
 * the rest reads: the touch handler and close() tell a tool card from a plain one by it.
 */
#include "Classes/game/GuideLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Classes/services/GameData.h"
#include "Classes/services/LocalizedString.h"
#include "engine/actions/Action.h"
#include "engine/base/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/node/ClippingNode.h"
#include "engine/node/DrawNode.h"
#include "engine/node/LayerColor.h"
#include "engine/platform/Platform.h"
#include "engine/sprite/Sprite.h"
#include "engine/storage/FileUtils.h"
#include "engine/ui/Label.h"

using namespace engine;

namespace {

struct ToolGuide {
  int level;
  Rect button;
};
constexpr ToolGuide kToolGuides[] = {
    {4, {202, 57, 40, 55}},  // guide line
    {6, {241, 57, 40, 55}},  // bomb
    {8, {280, 57, 40, 55}},  // colour bubble
};
// These levels share card 0. None of them is in kToolGuides, so card 0 gets no hole and no hand.
constexpr int kToolHintLevels[] = {57, 95, 111, 147, 164, 192, 224, 249, 278, 303, 320, 352};

// The card's text box, its colour, and its largest font size: 14, smaller when the text would
// not fit in the box's lines (the platform measures one line; wrapping loses some width).
constexpr Size kCardTextBox{180, 64};
constexpr Color4B kCardTextColor{84, 46, 14, 255};

float cardFontSize(const std::string& text) {
  for (float size = 14; size > 9; size -= 0.5f) {
    Size line = getPlatform().measureText(text, "Arial", size);
    float lines = std::ceil(line.width * 1.15f / kCardTextBox.width);
    if (lines * line.height <= kCardTextBox.height) return size;
  }
  return 9;
}

std::string cardPicture(int number) {
  char name[32];
  std::snprintf(name, sizeof name, "share/yd/%d.png", number);
  return name;
}

}  // namespace

int GuideLayer::guideNumberFor(int level) {
  return std::find(std::begin(kToolHintLevels), std::end(kToolHintLevels), level) != std::end(kToolHintLevels)
             ? 0
             : level;
}

bool GuideLayer::hasGuide(int level) {
  if (GameData::getInstance()->getCurrentMode() == 1) return false;
  return FileUtils::getInstance()->isFileExist(cardPicture(guideNumberFor(level)));
}

GuideLayer* GuideLayer::create(int level) { return makeAutoreleased<GuideLayer>(level); }

bool GuideLayer::init(int level) {
  if (!Layer::init()) return false;
  guideNumber_ = guideNumberFor(level);
  auto* listener = EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  listener->onTouchBegan = [this](Touch* touch, Event*) { return onTouchBegan(touch->getLocation()); };
  Director::getInstance().getEventDispatcher().addEventListenerWithFixedPriority(listener, -129, this);
  auto* keys = EventListenerKeyboard::create();
  keys->onKeyReleased = [this](KeyCode key, Event*) {
    if (key == KeyCode::Enter || key == KeyCode::Space) close();
  };
  Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, this);

  hand_ = Sprite::create("share/hand.png");
  // The anchor is the picture's top left corner, so at hole_.origin the hand hangs below the
  // button's lower left corner and leaves the button itself in view.
  hand_->setAnchorPoint({0, 1});
  hand_->setPosition(0, 0);
  hand_->setVisible(false);
  addChild(hand_, 10);

  // The levels in the table differ, so at most one entry matches; without a match toolGuideIndex_
  // stays 3 and the hand stays hidden.
  for (int i = 0; i < 3; ++i) {
    if (kToolGuides[i].level != guideNumber_) continue;
    toolGuideIndex_ = i;
    hole_ = kToolGuides[i].button;
    hand_->setVisible(true);
    hand_->setPosition(hole_.origin);
    DrawNode* stencil = DrawNode::create();
    Vec2 corners[4] = {{hole_.minX(), hole_.minY()}, {hole_.maxX(), hole_.minY()},
                       {hole_.maxX(), hole_.maxY()}, {hole_.minX(), hole_.maxY()}};
    stencil->drawPolygon(corners, 4, {1, 1, 1, 1}, 0, {0, 0, 0, 0});
    ClippingNode* clipper = ClippingNode::create(stencil);
    // Inverted, the clipper paints the dark layer everywhere except inside the stencil, which
    // leaves the button at full brightness.
    clipper->setInverted(true);
    clipper->addChild(LayerColor::create({0, 0, 0, 200}));
    addChild(clipper);
  }

  std::string picture = cardPicture(guideNumber_);
  if (FileUtils::getInstance()->isFileExist(picture)) {
    Size window = Director::getInstance().getWinSize();
    Sprite* frame = Sprite::create("share/yd/yd_bg.png");
    frame->setPosition(window.width / 2, window.height / 2);
    char key[32];
    std::snprintf(key, sizeof key, "guide_%d", guideNumber_);
    const char* words = LocalizedString(key, nullptr);
    Label* text = Label::createWithSystemFont(words, "Arial", cardFontSize(words), kCardTextBox, TextAlign::Center,
                                              TextVAlign::Center);
    text->setTextColor(kCardTextColor);  // dark on the light card
    text->setPosition(165, 42);
    frame->addChild(text);
    Sprite* card = Sprite::create(picture);
    card->setPosition(38.5f, 58.5f);
    frame->addChild(card);
    // Added after the clipper, so the card is drawn over the darkness; the hand's z of 10 keeps it
    // above both.
    addChild(frame);
  }
  return true;
}

bool GuideLayer::onTouchBegan(Vec2 location) {
  // A tool card waits for the tap on the button it points at; a plain card takes any tap.
  if (!hand_->isVisible() || hole_.containsPoint(location)) close();
  // Claims the touch even when it missed the hole: with swallowing on, that is what keeps it from
  // the game below.
  return true;
}

void GuideLayer::close() {
  // A plain card stays up for another 0.1 s, and a second tap or key release in that time must not
  // start a second removal.
  if (closing_) return;
  closing_ = true;
  if (hand_->isVisible()) {
    removeFromParent();
  } else {
    runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create()));
  }
}
