// Touch order, claiming and swallowing, and the back key.
#include <gtest/gtest.h>

#include "tests/support/SceneFixture.h"

#include <string>
#include <vector>

#include "engine/base/Director.h"
#include "engine/base/Ref.h"
#include "engine/input/EventDispatcher.h"
#include "engine/node/Node.h"

using namespace engine;
using Phase = EventDispatcher::TouchPhase;

namespace {

// Tests register listeners, feed the dispatcher touch phases or key events by hand, and check what
// ran as soon as the dispatch calls return, with no frame drawn in between. Listeners built by
// listener() append to one shared log, so a single vector comparison shows who was called and in
// which order, and a listener that was passed over shows up as a missing entry. Where a listener
// has to be tied to a node, the node's place in the scene decides its turn.
class TouchTest : public SceneFixture {
 protected:

  // The value of claim is what the began callback returns, so it decides whether the moves and the
  // end follow. The "down" is logged before that answer, which leaves a trace of listeners that
  // decline the touch as well.
  EventListenerTouchOneByOne* listener(const std::string& name, bool claim, bool swallow) {
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(swallow);
    // The name and claim are captured by value because the callback runs long after this helper's
    // arguments are gone.
    l->onTouchBegan = [this, name, claim](Touch*, Event*) {
      log.push_back(name + " down");
      return claim;
    };
    l->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + " move"); };
    l->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + " up"); };
    return l;
  }
  EventDispatcher& dispatcher() { return Director::getInstance().getEventDispatcher(); }

  std::vector<std::string> log;
};

// Registration order is mixed on purpose, so it cannot produce the expected order by itself.
// Nobody claims, so the touch travels through all four: -129, then z-order 5 before 0, then +1.
TEST_F(TouchTest, FixedBelowZeroThenSceneGraphTopmostFirstThenFixedAboveZero) {
  auto* bottom = Node::create();
  auto* top = Node::create();
  scene->addChild(bottom, 0);
  scene->addChild(top, 5);
  dispatcher().addEventListenerWithFixedPriority(listener("fixed+1", false, false), 1);
  dispatcher().addEventListenerWithSceneGraphPriority(listener("bottom", false, false), bottom);
  dispatcher().addEventListenerWithFixedPriority(listener("fixed-129", false, false), -129);
  dispatcher().addEventListenerWithSceneGraphPriority(listener("top", false, false), top);
  dispatcher().dispatchTouch(Phase::Began, {10, 10});
  EXPECT_EQ(log, (std::vector<std::string>{"fixed-129 down", "top down", "bottom down", "fixed+1 down"}));
}

// The board would claim the touch too, but its priority of 1 puts it after the dialog, whose
// swallowing claim ends the search.
TEST_F(TouchTest, ClaimingListenerGetsTheRestAndSwallowingHidesTheTouch) {
  auto* dialog = Node::create();
  scene->addChild(dialog, 50);
  dispatcher().addEventListenerWithSceneGraphPriority(listener("dialog", true, true), dialog);
  dispatcher().addEventListenerWithFixedPriority(listener("board", true, false), 1);
  dispatcher().dispatchTouch(Phase::Began, {1, 1});
  dispatcher().dispatchTouch(Phase::Moved, {2, 2});
  dispatcher().dispatchTouch(Phase::Ended, {2, 2});
  EXPECT_EQ(log, (std::vector<std::string>{"dialog down", "dialog move", "dialog up"}));

  log.clear();
  dialog->removeFromParent();  // its listener goes with it
  // The same board listener now gets the touch, which proves that it was the dialog that kept it
  // away before.
  dispatcher().dispatchTouch(Phase::Began, {1, 1});
  dispatcher().dispatchTouch(Phase::Ended, {1, 1});
  EXPECT_EQ(log, (std::vector<std::string>{"board down", "board up"}));
}

// Claims are collected in dispatch order and the end is delivered in that same order: node first,
// then priority 1.
TEST_F(TouchTest, NonSwallowingClaimLetsLaterListenersClaimToo) {
  auto* node = Node::create();
  scene->addChild(node);
  dispatcher().addEventListenerWithSceneGraphPriority(listener("a", true, false), node);
  dispatcher().addEventListenerWithFixedPriority(listener("b", true, false), 1);
  dispatcher().dispatchTouch(Phase::Began, {0, 0});
  dispatcher().dispatchTouch(Phase::Ended, {0, 0});
  EXPECT_EQ(log, (std::vector<std::string>{"a down", "b down", "a up", "b up"}));
}

// Both skipped listeners would claim and swallow, and both come before priority 2, so calling
// either one would keep "on" out of the log.
TEST_F(TouchTest, ListenersOfNodesOffScreenOrDisabledAreSkipped) {
  auto* loose = Node::create();
  // The node never gets a parent, so this reference keeps it alive until the matching release
  // below.
  loose->retain();
  dispatcher().addEventListenerWithSceneGraphPriority(listener("loose", true, true), loose);
  auto* disabled = listener("disabled", true, true);
  disabled->setEnabled(false);
  dispatcher().addEventListenerWithFixedPriority(disabled, -1);
  dispatcher().addEventListenerWithFixedPriority(listener("on", true, true), 2);
  dispatcher().dispatchTouch(Phase::Began, {0, 0});
  EXPECT_EQ(log, (std::vector<std::string>{"on down"}));
  loose->release();
}

TEST_F(TouchTest, PreviousLocationIsTheLastMove) {
  Vec2 previous;
  auto* l = EventListenerTouchOneByOne::create();
  // Without a claim the end would not be delivered and previous would keep its initial value.
  l->onTouchBegan = [](Touch*, Event*) { return true; };
  l->onTouchEnded = [&](Touch* t, Event*) { previous = t->getPreviousLocation(); };
  dispatcher().addEventListenerWithFixedPriority(l, 1);
  dispatcher().dispatchTouch(Phase::Began, {0, 0});
  dispatcher().dispatchTouch(Phase::Moved, {5, 6});
  dispatcher().dispatchTouch(Phase::Ended, {7, 8});
  // The touch goes (0,0), (5,6), (7,8): at the end the previous point is the move's, neither the
  // start nor the current one.
  EXPECT_EQ(previous, Vec2(5, 6));
}

// A card that closes on the tap that it takes (a tutorial card) is gone from the scene, but what the
// dispatcher says about the touch must not point at freed memory: the claim holds the node until
// the touch ends, and the answer holds it while it is held.
TEST_F(TouchTest, ANodeThatClosesItselfOnItsTouchStaysAliveWhileTheClaimNamesIt) {
  for (bool sceneGraph : {true, false}) {
    SCOPED_TRACE(sceneGraph ? "scene-graph listener" : "fixed listener with an owner");
    auto* card = Node::create();
    scene->addChild(card, 10);
    // A reference left in the pool would keep the card alive and hide a claim that holds nothing.
    AutoreleasePool::getInstance().clear();  // as after the frame that opened it: the scene alone holds it
    WeakPtr<Node> weak(card);
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(true);
    // The raw pointer adds no reference, so the callback itself does not prolong the card's life.
    l->onTouchBegan = [card](Touch*, Event*) {
      card->removeFromParent();
      return true;
    };
    if (sceneGraph) dispatcher().addEventListenerWithSceneGraphPriority(l, card);
    else dispatcher().addEventListenerWithFixedPriority(l, -1, card);

    dispatcher().dispatchTouch(Phase::Began, {1, 1});
    ASSERT_FALSE(weak.expired()) << "freed inside the touch that it claimed";
    {
      // The inner scope ends this vector's references before the final expiry check.
      std::vector<RefPtr<Node>> claimed = dispatcher().claimingNodes();
      ASSERT_EQ(claimed.size(), 1u);
      EXPECT_EQ(claimed[0].get(), weak.get());
      // Cancelling ends the claim, leaving the vector as the card's last holder.
      dispatcher().dispatchTouch(Phase::Cancelled, {1, 1});
      EXPECT_FALSE(weak.expired()) << "the answer holds it";
      EXPECT_EQ(claimed[0]->getParent(), nullptr);
    }
    EXPECT_TRUE(weak.expired()) << "let go once the touch ended and the answer was dropped";
    EXPECT_TRUE(dispatcher().claimingNodes().empty());
  }
}

TEST_F(TouchTest, BackKeyReachesKeyListenersOnRelease) {
  auto* node = Node::create();
  scene->addChild(node);
  auto* keys = EventListenerKeyboard::create();
  keys->onKeyReleased = [&](KeyCode k, Event*) { log.push_back(k == KeyCode::Back ? "back" : "other"); };
  dispatcher().addEventListenerWithSceneGraphPriority(keys, node);
  // Only the release callback is set, so the press must add nothing to the log: one "back", not
  // two.
  dispatcher().dispatchKey(KeyCode::Back, true);
  dispatcher().dispatchKey(KeyCode::Back, false);
  EXPECT_EQ(log, (std::vector<std::string>{"back"}));
}

}  // namespace
