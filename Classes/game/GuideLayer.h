// The tutorial overlay of a level: a card with a picture and a short text, and on the levels
// that introduce a prop a darkened screen with a hole over the prop's button and a pointing hand.
// It swallows every touch while shown (fixed priority -129, ahead of the game's own handling).
// Enter and Space (a gamepad's A) close it as a tap does: on their release, so that the press,
// which the game refuses while the card is up, never reaches a board without the card.
#pragma once
#include "engine/base/Types.h"
#include "engine/node/Node.h"

namespace engine {
class EventListenerTouchOneByOne;
class Sprite;
}  // namespace engine

class GuideLayer : public engine::Layer {
 public:
  // False in Up mode; otherwise whether the card picture "share/yd/%d.png" exists for the level's
  // card number (0 on a tool-hint level).
  static bool hasGuide(int level);
  static GuideLayer* create(int level);
  using Layer::init;
  bool init(int level);

  // The card number that a level shows.
  static int guideNumberFor(int level);
  int getGuideNumber() const { return guideNumber_; }
  // 0, 1 or 2 for the guide line, bomb and colour-bubble levels; 3 for a plain card.
  int getToolGuideIndex() const { return toolGuideIndex_; }
  engine::Rect getHole() const { return hole_; }

 private:
  bool onTouchBegan(engine::Vec2 location);
  // Closes the card: a plain one after a short moment, a tool card at once.
  void close();

  int guideNumber_ = 0;
  int toolGuideIndex_ = 3;
  engine::Rect hole_;
  engine::Sprite* hand_ = nullptr;
  bool closing_ = false;
};
