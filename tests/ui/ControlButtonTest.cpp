// Buttons and menus driven by touches through the director, as the game's screens use them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Menu.h"
#include "tests/ui/UiTestSupport.h"

using namespace engine;
using Phase = EventDispatcher::TouchPhase;
using State = ControlButton::State;

namespace {

class ControlButtonTest : public uitest::UiTest {
 protected:
  // The base fixture is set up first, because the scene and director are used on top of it. One
  // frame is then drawn with the scene in place before a test sends its first touch.
  void SetUp() override {
    UiTest::SetUp();
    scene = Scene::create();
    Director::getInstance().runWithScene(scene);
    Director::getInstance().drawFrame(1 / 60.f);
  }

  // A 100 x 40 button centred at (160, 240), inside a layer, tagged 3, that records its clicks.
  ControlButton* addButton() {
    // The layer is kept in a member so that tests can hide or remove the button's parent. The
    // pointers here do not own anything: the scene holds the layer and the layer holds the button.
    // With its centre at (160, 240), the button covers x from 110 to 210 and y from 220 to 260,
    // which the touch positions in the tests rely on.
    layer = Layer::create();
    scene->addChild(layer);
    ControlButton* button = ControlButton::create("OK", "Helvetica", 14);
    button->setPreferredSize({100, 40});
    button->setPosition(160, 240);
    button->setTag(3);
    button->addTargetWithActionForControlEvents(
        [this](Ref* sender, ControlEvent) { clicks.push_back(static_cast<Node*>(sender)->getTag()); },
        ControlEvent::TouchUpInside);
    layer->addChild(button);
    return button;
  }
  // Sends a press and a lift with no move between them, so a lift far from the press reaches the
  // button without an earlier drag event. The closing frame completes the tap before the test
  // looks at the results.
  void tap(Vec2 at, Vec2 lift) {
    auto& dispatcher = Director::getInstance().getEventDispatcher();
    dispatcher.dispatchTouch(Phase::Began, at);
    dispatcher.dispatchTouch(Phase::Ended, lift);
    Director::getInstance().drawFrame(1 / 60.f);
  }
  void tap(Vec2 at) { tap(at, at); }

  Scene* scene = nullptr;
  Layer* layer = nullptr;
  std::vector<int> clicks;
};

// The corner case presses and lifts one unit inside two opposite corners, at (111, 221) and (209,
// 259). The outside case is at y = 262, just above the top edge at 260. A click needs both ends of
// the touch inside the button.
TEST_F(ControlButtonTest, TapInsideFiresTouchUpInsideWithTheButtonAsSender) {
  ControlButton* button = addButton();
  struct Case {
    const char* what;
    Vec2 down, up;
    size_t clicks;
  } cases[] = {
      {"centre", {160, 240}, {160, 240}, 1},
      {"near the corner", {111, 221}, {209, 259}, 1},
      {"outside", {160, 262}, {160, 262}, 0},
      {"down inside, up outside", {160, 240}, {300, 240}, 0},
      {"down outside, up inside", {20, 20}, {160, 240}, 0},
  };
  for (const Case& c : cases) {
    // The same button serves all cases, so clicks of the previous case must not be counted again.
    clicks.clear();
    tap(c.down, c.up);
    EXPECT_EQ(clicks.size(), c.clicks) << c.what;
    // Cases that expect no click leave the vector empty, and reading its first element would then
    // be invalid.
    if (!clicks.empty()) {
      EXPECT_EQ(clicks[0], 3);
    }
    // Checked for each case, including those where the finger was lifted elsewhere: a button must
    // not stay lit or enlarged after the touch is over.
    EXPECT_FALSE(button->isHighlighted()) << c.what;
    EXPECT_EQ(button->getScale(), 1) << c.what << ": the zoom is undone";
  }
}

TEST_F(ControlButtonTest, DisabledOrHiddenButtonsIgnoreTouches) {
  ControlButton* button = addButton();
  std::vector<std::string> below;
  // The board accepts whatever reaches it and stands behind the button in the order of listeners.
  // The entries in "below" therefore count the touches that the button let through.
  auto* board = EventListenerTouchOneByOne::create();
  board->onTouchBegan = [&](Touch*, Event*) {
    below.push_back("board");
    return true;
  };
  Director::getInstance().getEventDispatcher().addEventListenerWithFixedPriority(board, 1);

  tap({160, 240});
  EXPECT_EQ(clicks.size(), 1u);
  EXPECT_TRUE(below.empty()) << "the button swallows the touch it claims";

  button->setEnabled(false);
  tap({160, 240});
  // The button is enabled again before its layer is hidden, so the second ignored touch can only
  // be due to the hidden parent. The two taps together give the 2 board entries and leave the
  // clicks at 1.
  button->setEnabled(true);
  layer->setVisible(false);
  tap({160, 240});
  EXPECT_EQ(clicks.size(), 1u);
  EXPECT_EQ(below.size(), 2u) << "a touch the button does not claim goes on";

  layer->setVisible(true);
  auto& dispatcher = Director::getInstance().getEventDispatcher();
  // The button claims this touch while it is still enabled. Checking the enabled state only at the
  // start of a touch would let the lift fire a third-party action on a disabled button, so it has
  // to matter at the end as well.
  dispatcher.dispatchTouch(Phase::Began, {160, 240});
  button->setEnabled(false);  // disabled while held
  dispatcher.dispatchTouch(Phase::Ended, {160, 240});
  EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(ControlButtonTest, ButtonRemovedAndAddedAgainStillListens) {
  ControlButton* button = addButton();
  // Removal gives up the layer's reference, which may be the last one. The extra reference keeps
  // the button alive until it has been added again, and must be released only after that.
  button->retain();
  button->removeFromParent();  // with clean-up, which drops its listener
  layer->addChild(button);
  button->release();
  tap({160, 240});
  EXPECT_EQ(clicks.size(), 1u);
}

// Three handlers run for one tap, in the order they were added: the recording one from
// addButton(), the one that removes the layer, and a second recording one. The result {3, 3} shows
// that the removal neither ended the round nor destroyed the sender.
TEST_F(ControlButtonTest, HandlerMayCloseTheDialogHoldingTheButton) {
  ControlButton* button = addButton();
  button->addTargetWithActionForControlEvents([this](Ref*, ControlEvent) { layer->removeFromParent(); },
                                              ControlEvent::TouchUpInside);
  button->addTargetWithActionForControlEvents(
      [this](Ref* sender, ControlEvent) { clicks.push_back(static_cast<Node*>(sender)->getTag()); },
      ControlEvent::TouchUpInside);
  // Without this frame, references still waiting in the autorelease pool could keep the button
  // alive, and the test would pass even if the button did not protect itself while calling its
  // handlers.
  Director::getInstance().drawFrame(1 / 60.f);  // only the scene holds the dialog now
  tap({160, 240});
  EXPECT_EQ(clicks, (std::vector<int>{3, 3})) << "handlers after the closing one still see the sender";
  EXPECT_EQ(scene->getChildrenCount(), 0u);
}

// The button ends at x = 210, so x = 300 is outside and x = 150 inside. The moves go out, in and
// out again, giving exit, enter and exit, and the lift outside ends the touch. TouchUpInside is
// subscribed as well, so a wrong click would appear in the list.
TEST_F(ControlButtonTest, EventsOfOneTouch) {
  ControlButton* button = addButton();
  std::vector<ControlEvent> events;
  button->addTargetWithActionForControlEvents([&](Ref*, ControlEvent e) { events.push_back(e); },
                                              ControlEvent::TouchDown | ControlEvent::DragExit |
                                                  ControlEvent::DragEnter | ControlEvent::TouchUpOutside |
                                                  ControlEvent::TouchUpInside);
  auto& dispatcher = Director::getInstance().getEventDispatcher();
  dispatcher.dispatchTouch(Phase::Began, {160, 240});
  EXPECT_TRUE(button->isHighlighted());
  EXPECT_EQ(button->getState(), State::Highlighted);
  dispatcher.dispatchTouch(Phase::Moved, {300, 240});
  EXPECT_FALSE(button->isHighlighted());
  dispatcher.dispatchTouch(Phase::Moved, {150, 240});
  dispatcher.dispatchTouch(Phase::Moved, {300, 240});
  dispatcher.dispatchTouch(Phase::Ended, {300, 240});
  EXPECT_EQ(events, (std::vector<ControlEvent>{ControlEvent::TouchDown, ControlEvent::DragExit,
                                               ControlEvent::DragEnter, ControlEvent::DragExit,
                                               ControlEvent::TouchUpOutside}));
}

TEST_F(ControlButtonTest, TitlesFallBackToTheNormalState) {
  ControlButton* button = addButton();
  EXPECT_EQ(button->getTitleForState(State::Highlighted), "OK");
  EXPECT_EQ(button->getTitleForState(State::Disabled), "OK");
  button->setTitleForState("Wait", State::Disabled);
  // Changing the normal title after creation also changes what Selected returns, so the fallback
  // is looked up when asked for and not copied at creation. Disabled has a title of its own and
  // keeps it.
  button->setTitleForState("btn_ok", State::Normal);
  EXPECT_EQ(button->getTitleForState(State::Disabled), "Wait");
  EXPECT_EQ(button->getTitleForState(State::Selected), "btn_ok");
  EXPECT_EQ(button->getTitleLabel()->getString(), "btn_ok");
  button->setEnabled(false);
  EXPECT_EQ(button->getTitleLabel()->getString(), "Wait") << "the label shows the current state";
  EXPECT_EQ(button->getTitleTTFForState(State::Disabled), "Helvetica");
  EXPECT_EQ(button->getTitleTTFSizeForState(State::Disabled), 14);
}

// No picture file is written in this test: the first size of 60 x 30 comes from the frame's
// rectangle. A preferred size then overrides it, and the background is stretched to fill that
// size.
TEST_F(ControlButtonTest, SizeIsPreferredElseBackgroundElseTitleAndMargins) {
  auto* on = SpriteFrame::create("images/toggle.png", Rect(0, 0, 60, 30));
  auto* off = SpriteFrame::create("images/toggle.png", Rect(0, 30, 60, 30));
  ControlButton* button = ControlButton::create("", "Helvetica", 12, on);
  EXPECT_EQ(button->getContentSize(), Size(60, 30));
  button->setBackgroundSpriteFrameForState(off, State::Normal);
  button->setBackgroundSpriteFrameForState(off, State::Highlighted);
  EXPECT_EQ(button->getBackgroundSpriteFrameForState(State::Disabled), off);
  EXPECT_EQ(button->getBackgroundSprite()->getSpriteFrame(), off);
  button->setPreferredSize({120, 45});
  EXPECT_EQ(button->getContentSize(), Size(120, 45));
  EXPECT_EQ(button->getBackgroundSprite()->getBoundingBox(), Rect(0, 0, 120, 45)) << "stretched";

  ControlButton* plain = ControlButton::create("Play", "Helvetica", 14);
  plain->setMargins(10, 4);
  Size title = plain->getTitleLabel()->getContentSize();
  // Margins count on both sides, so 10 and 4 add 20 to the width and 8 to the height. The title is
  // measured through the label because its size depends on the platform's font.
  EXPECT_EQ(plain->getContentSize(), Size(title.width + 20, title.height + 8));
}

TEST_F(ControlButtonTest, MenuItemsCallBackWithThemselves) {
  writePng("item.png", 80, 30);
  Menu* menu = Menu::create();
  std::vector<int> tapped;
  auto onTap = [&](Ref* sender) { tapped.push_back(static_cast<Node*>(sender)->getTag()); };
  MenuItemImage* play = MenuItemImage::create("item.png", "item.png", onTap);
  MenuItemImage* more = MenuItemImage::create("item.png", "", "", onTap);
  play->setTag(0);
  more->setTag(3);
  play->setPosition(0, 0);  // the menu's origin is the window's centre
  more->setPosition(0, -100);
  menu->addChild(play);
  menu->addChild(more);
  scene->addChild(menu);

  // The items are 80 x 30. "play" is centred at (160, 240), and "more", 100 lower, at (160, 140),
  // so it covers x from 120 to 200 and y from 125 to 155. The tap at (195, 150) is near its
  // corner, (160, 200) falls in the gap, and the last tap hits "more" while it is disabled,
  // leaving two callbacks.
  tap({160, 240});
  tap({195, 150});
  tap({160, 200});  // between the items
  more->setEnabled(false);
  tap({160, 140});
  EXPECT_EQ(tapped, (std::vector<int>{0, 3}));
  EXPECT_EQ(play->getContentSize(), Size(80, 30));
}

}  // namespace
