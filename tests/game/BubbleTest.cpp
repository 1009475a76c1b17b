// The bubble entity: pictures, the countdown label and the open-box overlay follow colour and type.
#include <gtest/gtest.h>

#include "Classes/game/Bubble.h"
#include "engine/ui/Label.h"
#include "tests/support/GameFixture.h"

namespace {

class BubbleEntity : public GameFixture {
 protected:
  // The bubble is autoreleased, so the tests never free it. Colour is set before type, and the
  // picture, label and overlay must be right after either call.
  Bubble* make(BUBBLE_COLOR color, BUBBLE_TYPE type) {
    Bubble* b = engine::makeAutoreleased<Bubble>();
    b->setBubbleColor(color);
    b->setBubbleType(type);
    return b;
  }
  static int overlays(Bubble* b) {
    int n = 0;
    for (auto* child : b->getChildren()) n += child->getTag() == Bubble::kBoxOverlayTag;
    return n;
  }
  // Returns the first text child, or null when there is none; the tests use null to mean that the
  // label was removed.
  static engine::Label* label(Bubble* b) {
    for (auto* child : b->getChildren())
      if (auto* l = dynamic_cast<engine::Label*>(child)) return l;
    return nullptr;
  }
};

// An open box looks like a plain bubble of its colour, while a closed one adds 20 to the number: 3
// becomes 23. Star and shielded append _1 and _7 instead.
TEST(BubblePictures, NamesFollowColourAndType) {
  EXPECT_EQ(Bubble::pictureName(COLOR_3, TYPE_NORMAL), "bubbles/bubble_3.png");
  EXPECT_EQ(Bubble::pictureName(COLOR_3, TYPE_BOX_OPEN), "bubbles/bubble_3.png");
  EXPECT_EQ(Bubble::pictureName(COLOR_3, TYPE_BOX_CLOSED), "bubbles/bubble_23.png");
  EXPECT_EQ(Bubble::pictureName(COLOR_3, TYPE_STAR), "bubbles/bubble_3_1.png");
  EXPECT_EQ(Bubble::pictureName(COLOR_PIERCEABLE, TYPE_SHIELDED), "bubbles/bubble_8_7.png");
}

// The count is kept apart from its label. Changing colour removes the label but not the 15, and
// the new label stays blank until setCountDown runs again.
TEST_F(BubbleEntity, CountdownLabelComesAndGoesWithTheColour) {
  Bubble* b = make(COLOR_COUNTDOWN, TYPE_NORMAL);
  b->setCountDown(15);
  ASSERT_NE(label(b), nullptr);
  EXPECT_EQ(label(b)->getString(), "15");
  EXPECT_EQ(label(b)->getPosition(), engine::Vec2(15, 13));
  b->setBubbleColor(COLOR_2);
  EXPECT_EQ(label(b), nullptr);
  b->setBubbleColor(COLOR_COUNTDOWN);
  ASSERT_NE(label(b), nullptr);
  EXPECT_EQ(label(b)->getString(), "");  // empty until setCountDown
  EXPECT_EQ(b->getCountDown(), 15);
}

TEST_F(BubbleEntity, BoxesKeepAtMostOneOverlay) {
  Bubble* b = make(COLOR_4, TYPE_BOX_CLOSED);
  EXPECT_EQ(overlays(b), 0);
  for (int i = 0; i < 3; ++i) {
    b->setBubbleType(TYPE_BOX_OPEN);
    // Setting the colour again while the box is open must not add a second overlay.
    b->setBubbleColor(COLOR_4);
    EXPECT_EQ(overlays(b), 1);
    b->setBubbleType(TYPE_BOX_CLOSED);
    EXPECT_EQ(overlays(b), 0);
  }
}

// Both conditions are needed: a star in colour 3 fails on its type, and a normal bubble in COLOR_7
// fails on its colour.
TEST_F(BubbleEntity, BasicMeansAPlainColourFromZeroToSix) {
  EXPECT_TRUE(make(COLOR_6, TYPE_NORMAL)->isBasicBubble());
  EXPECT_FALSE(make(COLOR_3, TYPE_STAR)->isBasicBubble());
  EXPECT_FALSE(make(COLOR_7, TYPE_NORMAL)->isBasicBubble());
  Bubble* fresh = engine::makeAutoreleased<Bubble>();
  EXPECT_EQ(fresh->getBubbleColor(), COLOR_NONE);
  // A row and column of -1 mean that the bubble has no cell on the board yet.
  EXPECT_EQ(fresh->getRowIndex(), -1);
  EXPECT_EQ(fresh->getColumnIndex(), -1);
}

}  // namespace
