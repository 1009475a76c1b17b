/*
 * Keeps a bubble's picture and child nodes in step with its colour and type. Either setter stores
 * its value, picks the picture from both and rebuilds the box overlay, so they may be called in
 * any order; the countdown label depends on the colour alone.
 */
#include "Classes/game/Bubble.h"

#include <cstdio>

#include "engine/ui/Label.h"

bool Bubble::init() {
  if (!Sprite::init()) return false;
  rowIndex_ = columnIndex_ = -1;
  color_ = COLOR_NONE;
  return true;
}

std::string Bubble::pictureName(BUBBLE_COLOR color, BUBBLE_TYPE type) {
  char name[64];
  // An open box shows its own colour under the overlay, a closed one the box picture whatever its
  // colour. Other types put both numbers in the name, colour first.
  if (type == TYPE_NORMAL || type == TYPE_BOX_OPEN) {
    std::snprintf(name, sizeof name, "bubbles/bubble_%d.png", static_cast<int>(color));
  } else if (type == TYPE_BOX_CLOSED) {
    std::snprintf(name, sizeof name, "bubbles/bubble_%d.png", static_cast<int>(COLOR_BOX_PICTURE));
  } else {
    std::snprintf(name, sizeof name, "bubbles/bubble_%d_%d.png", static_cast<int>(color), static_cast<int>(type));
  }
  return name;
}

void Bubble::showPicture() { setSpriteFrame(pictureName(color_, type_)); }

void Bubble::updateBoxOverlay() {
  // Removing the old overlay first keeps repeated calls from stacking two, and clears it when the
  // type is no longer an open box.
  removeChildByTag(kBoxOverlayTag);
  if (type_ != TYPE_BOX_OPEN) return;
  auto* overlay = engine::Sprite::createWithSpriteFrameName("bubbles/bubble_box_open.png");
  if (!overlay) return;
  engine::Size size = overlay->getContentSize();
  overlay->setAnchorPoint({0.5f, 0.5f});
  overlay->setPosition(size.width / 2, size.height / 2);
  addChild(overlay, 10, kBoxOverlayTag);
}

void Bubble::setBubbleColor(BUBBLE_COLOR color) {
  color_ = color;
  showPicture();
  // The old label goes even when the colour stays COLOR_COUNTDOWN, and the new one has no number
  // until setCountDown is called.
  if (countDownLabel) {
    countDownLabel->removeFromParent();
    countDownLabel = nullptr;
  }
  if (color == COLOR_COUNTDOWN) {
    countDownLabel = engine::Label::createWithCharMap("share/fnt_left_bubble.png", 13, 15, '0');
    if (countDownLabel) {
      countDownLabel->setAnchorPoint({0.5f, 0.5f});
      countDownLabel->setPosition(15, 13);
      addChild(countDownLabel);
    }
  }
  updateBoxOverlay();
}

void Bubble::setBubbleType(BUBBLE_TYPE type) {
  type_ = type;
  showPicture();
  updateBoxOverlay();
}

void Bubble::setCountDown(int count) {
  countDown_ = count;
  if (countDownLabel) countDownLabel->setString(std::to_string(count));
}
