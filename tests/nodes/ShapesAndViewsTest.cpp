// Colour layers, draw and clipping nodes, and the scroll view.
#include <gtest/gtest.h>

#include "tests/support/SceneFixture.h"

#include <string>
#include <vector>

#include "engine/base/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/node/ClippingNode.h"
#include "engine/node/DrawNode.h"
#include "engine/node/LayerColor.h"
#include "engine/ui/ScrollView.h"
#include "tests/nodes/RecordingRenderer.h"

using namespace engine;
using Phase = EventDispatcher::TouchPhase;
using Lines = std::vector<std::string>;

namespace {

// Checks the drawing nodes in two ways: by visiting a node with a recording renderer and comparing
// the lines, and by asking a clipping node which points it shows. The scroll view tests build on
// the same fixture, feeding touches through the director's dispatcher and then reading the content
// offset. Animated offsets change as frames run, so those tests step frames between their checks.
// Nodes are created inside the fixture's scene or left loose when no running scene is needed.
class NodesTest : public SceneFixture {
 protected:
  Lines drawn(Node* node) {
    // A new recorder for each call keeps the lines of one visit apart from the next; the identity
    // transform and an opacity of 1 mean that what is recorded comes from the node and its
    // children alone.
    RecordingRenderer renderer;
    node->visit(renderer, AffineTransform(), 1);
    return renderer.calls;
  }
  EventDispatcher& dispatcher() { return Director::getInstance().getEventDispatcher(); }

};

TEST_F(NodesTest, LayerColorTakesItsSizeAndOpacityFromTheColour) {
  auto* full = LayerColor::create(Color4B{0, 0, 0, 200});
  EXPECT_EQ(full->getContentSize(), Director::getInstance().getWinSize());
  EXPECT_EQ(full->getOpacity(), 200);
  EXPECT_EQ(full->getColor(), (Color3B{0, 0, 0}));

  auto* box = LayerColor::create(Color4B{10, 20, 30, 100}, 40, 25);
  EXPECT_EQ(box->getContentSize(), Size(40, 25));
  EXPECT_EQ(drawn(box), Lines{"rect 0,0 40x25 alpha 100"});
  // A parent's opacity multiplies into the fill, as fades of a dialog expect.
  auto* parent = Node::create();
  parent->setOpacity(128);
  parent->addChild(box);
  // The fill has alpha 100 and the parent 128 of 255, so 100 * 128 / 255 = 50.2, recorded as 50.
  // The colour's own alpha is the box's opacity, which is why the two multiply.
  EXPECT_EQ(drawn(parent), Lines{"rect 0,0 40x25 alpha 50"});
}

TEST_F(NodesTest, InvertedClippingShowsEverywhereButTheHole) {
  auto* stencil = DrawNode::create();
  stencil->drawDot({100, 100}, 30, Color4F{1, 1, 1, 1});
  const Vec2 rect[] = {{200, 50}, {260, 50}, {260, 80}, {200, 80}};
  stencil->drawPolygon(rect, 4, Color4F{1, 1, 1, 1}, 0, Color4F{});
  auto* clipper = ClippingNode::create(stencil);
  clipper->setInverted(true);
  clipper->setPosition(10, 20);
  clipper->addChild(LayerColor::create(Color4B{0, 0, 0, 200}));
  scene->addChild(clipper);
  frames(1);  // the pool drains: the clipping node must be what keeps the stencil
  EXPECT_TRUE(stencil->isRunning());

  // World points, while the stencil is drawn in the clipper's own space. With the clipper at (10,
  // 20) the dot's centre (100, 100) lies at (110, 120), and the rectangle covers x 210 to 270 and
  // y 70 to 100.
  struct Case {
    Vec2 world;
    bool shows;
  } cases[] = {
      {{110, 120}, false},       // the dot's centre
      {{110 + 29, 120}, false},  // just inside its rim
      {{110 + 31, 120}, true},   // just outside
      {{215, 85}, false},        // inside the rectangle
      {{215, 105}, true},        // above it
      {{0, 0}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(clipper->containsPoint(c.world), c.shows) << c.world.x << "," << c.world.y;
    // Each point is asked both ways, since inverting must flip the answer exactly; the flag is set
    // back afterwards because the next point expects an inverted clipper.
    clipper->setInverted(false);
    EXPECT_EQ(clipper->containsPoint(c.world), !c.shows) << "not inverted " << c.world.x << "," << c.world.y;
    clipper->setInverted(true);
  }

  // The stencil's shapes must come between beginStencil and beginClip, and the children between
  // beginClip and endClip. The dot arrives as a polygon of 32 points, the rectangle as one of 4.
  EXPECT_EQ(drawn(clipper), (Lines{"beginStencil", "polygon 32", "polygon 4", "beginClip inverted",
                                   "rect 0,0 320x480 alpha 200", "endClip"}));

  // This reference keeps the stencil alive when the clipper goes, so that it can still be asked
  // whether it runs. A count of 1 afterwards means that only the test's own reference is left.
  stencil->retain();
  clipper->removeFromParent();
  EXPECT_FALSE(stencil->isRunning());
  EXPECT_EQ(stencil->getReferenceCount(), 1u) << "the clipping node let go of it";
  stencil->release();
}

TEST_F(NodesTest, ClippingAlphaThresholdIgnoresFaintInk) {
  auto* stencil = DrawNode::create();
  // The ink has alpha 0.3: it counts under the default threshold but falls below the 0.5 set
  // later, so the same point stops showing.
  stencil->drawSolidRect({0, 0}, {50, 50}, Color4F{1, 1, 1, 0.3f});
  auto* clipper = ClippingNode::create(stencil);
  EXPECT_TRUE(clipper->containsPoint({25, 25}));  // every drawn pixel counts by default
  clipper->setAlphaThreshold(0.5f);
  EXPECT_FALSE(clipper->containsPoint({25, 25}));
  // With no stencil there is nothing to show through, so a plain clipper hides the point and an
  // inverted one shows it.
  clipper->setStencil(nullptr);
  EXPECT_FALSE(clipper->containsPoint({25, 25}));
  clipper->setInverted(true);
  EXPECT_TRUE(clipper->containsPoint({25, 25}));
}

class ScrollViewTest : public NodesTest {
 protected:
  // Counts scroll notices, so a test can tell how many times a drag moved the content.
  struct CountingDelegate : ScrollViewDelegate {
    void scrollViewDidScroll(ScrollView*) override { ++calls; }
    int calls = 0;
  };
  void SetUp() override {
    // The base set-up comes first because the view is added to the fixture's scene at the end.
    NodesTest::SetUp();
    // A 100 x 100 window at (50, 50) onto a strip four views wide.
    view = ScrollView::create(Size(100, 100));
    view->setContainerSize(Size(400, 100));
    view->setDirection(ScrollView::Direction::Horizontal);
    view->setPosition(50, 50);
    view->setDelegate(&delegate);
    scene->addChild(view);
  }
  void drag(Vec2 from, std::vector<Vec2> path) {
    dispatcher().dispatchTouch(Phase::Began, from);
    for (Vec2 p : path) dispatcher().dispatchTouch(Phase::Moved, p);
    // Lifts the finger where it last was; an empty path makes a tap that ends where it began.
    dispatcher().dispatchTouch(Phase::Ended, path.empty() ? from : path.back());
  }

  ScrollView* view = nullptr;
  CountingDelegate delegate;
};

TEST_F(ScrollViewTest, DraggingMovesTheContainerAlongItsDirectionOnly) {
  view->setBounceable(false);
  drag({100, 100}, {{90, 140}, {70, 110}});
  // The finger goes from x 100 to 70, so the offset is -30; its vertical wandering is dropped
  // because the view scrolls horizontally. Two moves give two notices.
  EXPECT_EQ(view->getContentOffset(), Vec2(-30, 0));
  EXPECT_EQ(delegate.calls, 2);

  drag({100, 100}, {{-500, 100}});  // far past the end: held at the last page
  // The drag asks for -30 - 600 = -630, but with bouncing off the offset stops at view width minus
  // container width, 100 - 400 = -300.
  EXPECT_EQ(view->getContentOffset(), Vec2(-300, 0));

  drag({10, 100}, {{200, 100}});  // starts outside the view: not claimed
  EXPECT_EQ(view->getContentOffset(), Vec2(-300, 0));

  view->setTouchEnabled(false);
  drag({100, 100}, {{150, 100}});
  EXPECT_EQ(view->getContentOffset(), Vec2(-300, 0));
}

TEST_F(ScrollViewTest, ClaimedTouchStillReachesLaterListenersUnlessSwallowed) {
  int below = 0;
  auto* listener = EventListenerTouchOneByOne::create();
  // The comma expression counts the touch and then returns true, which claims it.
  listener->onTouchBegan = [&](Touch*, Event*) { return ++below, true; };
  dispatcher().addEventListenerWithFixedPriority(listener, 1);
  drag({100, 100}, {});
  EXPECT_EQ(below, 1);
  // The count stays at 1 after the second tap because the view now keeps the touch from the
  // listener behind it.
  view->setSwallowTouches(true);
  drag({100, 100}, {});
  EXPECT_EQ(below, 1);
}

TEST_F(ScrollViewTest, BouncingDragOvershootsAndSpringsBackOnRelease) {
  dispatcher().dispatchTouch(Phase::Began, {100, 100});
  dispatcher().dispatchTouch(Phase::Moved, {140, 100});
  // Offset 0 is the left end of the range, so 40 is an overshoot. It is held while the finger is
  // down, and letting go starts the animation back to 0.
  EXPECT_EQ(view->getContentOffset(), Vec2(40, 0));
  dispatcher().dispatchTouch(Phase::Ended, {140, 100});
  EXPECT_TRUE(view->isAnimating());
  frames(10);
  EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
  EXPECT_FALSE(view->isAnimating());
}

TEST_F(ScrollViewTest, AnimatedOffsetSlidesToItsTargetInTheGivenTime) {
  // Each case brackets the end of the slide: still under way after framesBefore, at its target
  // after framesAfter. At 60 frames a second 0.2 seconds is 12 frames, hence 11 and 13.
  struct Case {
    float seconds;  // 0 = the default animation
    int framesBefore, framesAfter;
  } cases[] = {{0, 8, 10}, {0.2f, 11, 13}};
  for (const Case& c : cases) {
    // Without the animation flag the offset jumps at once, so every case starts from 0.
    view->setContentOffset({0, 0});
    if (c.seconds > 0) {
      view->setContentOffsetInDuration({-200, 0}, c.seconds);
    } else {
      view->setContentOffset({-200, 0}, true);
    }
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0)) << "moves only as frames run";
    frames(c.framesBefore);
    EXPECT_GT(view->getContentOffset().x, -200) << c.seconds;
    EXPECT_LT(view->getContentOffset().x, 0) << c.seconds;
    frames(c.framesAfter - c.framesBefore);
    EXPECT_EQ(view->getContentOffset(), Vec2(-200, 0)) << c.seconds;
    EXPECT_FALSE(view->isAnimating());
  }
  // A touch down stops a slide where it is.
  view->setContentOffset({0, 0}, true);
  frames(3);
  Vec2 stopped = view->getContentOffset();
  // The touch is never ended here: ten frames with the finger down must leave the offset where the
  // slide was caught.
  dispatcher().dispatchTouch(Phase::Began, {100, 100});
  frames(10);
  EXPECT_EQ(view->getContentOffset(), stopped);
}

TEST_F(ScrollViewTest, DrawingIsClippedToTheViewRectangle) {
  view->getContainer()->addChild(LayerColor::create(Color4B{255, 0, 0, 255}, 400, 100));
  // The view's 100 x 100 rectangle is the stencil. The 400 wide child is still drawn whole, and
  // the clip cuts it rather than a smaller rectangle being sent.
  EXPECT_EQ(drawn(view), (Lines{"beginStencil", "rect 0,0 100x100 alpha 255", "beginClip",
                                "rect 0,0 400x100 alpha 255", "endClip"}));
}

}  // namespace
