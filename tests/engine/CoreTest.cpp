// The frame semantics that the game's timing rules hang on.
#include <gtest/gtest.h>

#include "tests/support/SceneFixture.h"

#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Director.h"
#include "engine/node/Node.h"

using namespace engine;

namespace {

// Drives a running scene with fixed-length frames and checks when schedules, actions, scene
// changes and node releases take effect, then checks child order and coordinate conversion. Most
// tests attach a node to the fixture's scene, start something on it, draw an exact number of
// frames and compare counts or positions with the time elapsed. Tests about lifetimes use a node
// that appends its enter, exit and destruction to a shared log, so one comparison covers both
// which events happened and their order.
class CoreTest : public SceneFixture {
 protected:
  std::vector<std::string> log;  // outlives the nodes, which are destroyed in TearDown
};

// Writes its lifecycle into a log it does not own. The destructor writes too, so the log has to
// live longer than the last reference to the node.
class Recorder : public Node {
 public:
  static Recorder* create(std::vector<std::string>* log, std::string name) {
    auto* r = new Recorder();
    r->log_ = log, r->name_ = std::move(name);
    // The pool holds the creation reference from here, so a recorder that no parent takes is
    // destroyed when the frame ends.
    r->autorelease();
    return r;
  }
  void onEnter() override {
    Node::onEnter();
    log_->push_back(name_ + " enter");
  }
  void onExit() override {
    log_->push_back(name_ + " exit");
    Node::onExit();
  }
  ~Recorder() override { log_->push_back(name_ + " destroyed"); }

 private:
  std::vector<std::string>* log_ = nullptr;
  std::string name_;
};

TEST_F(CoreTest, IntervalScheduleRunsOncePerWholeIntervalAndCatchesUp) {
  auto* node = Node::create();
  scene->addChild(node);
  int runs = 0;
  node->schedule([&](float) { ++runs; }, 0.0125f, "flight");
  // At 1/60 s a frame, 60 frames make 1 s, and 1 / 0.0125 = 80 runs. That is more than one run per
  // frame, so some frames must run the callback twice.
  frames(60);
  EXPECT_EQ(runs, 80);
  Director::getInstance().drawFrame(0.1f);  // a long frame: eight whole intervals
  EXPECT_EQ(runs, 88);
  node->unschedule("flight");
  frames(5);
  EXPECT_EQ(runs, 88);
}

TEST_F(CoreTest, OneShotScheduleRunsOnceAfterItsDelay) {
  auto* node = Node::create();
  scene->addChild(node);
  int runs = 0;
  node->scheduleOnce([&](float) { ++runs; }, 0.5f, "once");
  // 29 frames reach about 0.483 s, just short of the delay; the 30th reaches 0.5 s.
  frames(29);
  EXPECT_EQ(runs, 0);
  frames(1);
  EXPECT_EQ(runs, 1);
  frames(60);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(node->isScheduled("once"));
}

TEST_F(CoreTest, SequenceCallsBackInTheFrameWhereItsDurationIsReached) {
  auto* node = Node::create();
  scene->addChild(node);
  int calledAtFrame = 0, frame = 0;
  // The callback reads the loop's counter by reference, so it records the frame in which the fade
  // ended. Had the instant step waited for another frame, it would record 16.
  node->runAction(Sequence::create(DelayTime::create(0.05f), FadeOut::create(0.2f),
                                   CallFunc::create([&] { calledAtFrame = frame; })));
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
  for (frame = 1; frame <= 20; ++frame) Director::getInstance().drawFrame(kFrame);
  EXPECT_EQ(calledAtFrame, 15);  // 0.25 s = 15 frames of 1/60 s
  EXPECT_EQ(node->getOpacity(), 0);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(CoreTest, ActionsCarryLeftOverTimeAcrossSequenceSteps) {
  auto* node = Node::create();
  scene->addChild(node);
  node->runAction(Sequence::create(MoveTo::create(0.1f, {10, 0}), MoveTo::create(0.1f, {10, 10})));
  // The first move uses 0.1 s, and the 0.05 s left is half of the second move, which puts y at 5.
  Director::getInstance().drawFrame(0.15f);  // finishes the first and runs half of the second
  EXPECT_FLOAT_EQ(node->getPositionX(), 10);
  EXPECT_NEAR(node->getPositionY(), 5, 1e-4);
}

TEST_F(CoreTest, RepeatForeverKeepsItsPhaseAndCountsAsRunning) {
  auto* node = Node::create();
  scene->addChild(node);
  node->runAction(RepeatForever::create(
      Sequence::create(ScaleTo::create(0.5f, 0.9f, 1.1f), ScaleTo::create(0.5f, 1.1f, 0.9f))));
  frames(90);  // 1.5 s: the end of the first half of the second round
  EXPECT_NEAR(node->getScaleX(), 0.9f, 1e-4);
  EXPECT_NEAR(node->getScaleY(), 1.1f, 1e-4);
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(CoreTest, NodeOffScreenRunsNoActionsOrSchedulesUntilItEnters) {
  auto* node = Node::create();
  // Without this reference the pool would free the parentless node at the end of the first frame.
  // The release at the end of the test balances it.
  node->retain();
  int runs = 0;
  node->runAction(MoveTo::create(0.5f, {100, 0}));
  node->schedule([&](float) { ++runs; }, 0, "tick");
  frames(30);
  EXPECT_EQ(node->getPositionX(), 0);
  EXPECT_EQ(runs, 0);
  scene->addChild(node);
  frames(30);
  EXPECT_FLOAT_EQ(node->getPositionX(), 100);
  EXPECT_EQ(runs, 30);
  node->removeFromParentAndCleanup(false);  // kept, but off screen again
  frames(10);
  EXPECT_EQ(runs, 30);
  node->release();
}

TEST_F(CoreTest, RemovalWithCleanupStopsActionsAndCallbackMayRemoveItsOwnNode) {
  auto* node = Node::create();
  scene->addChild(node);
  bool after = false;
  // The callback is due at the same instant as the removal, so it would run in that very frame if
  // the sequence carried on.
  node->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(),
                                   CallFunc::create([&] { after = true; })));
  frames(10);
  EXPECT_EQ(scene->getChildrenCount(), 0u);
  EXPECT_FALSE(after);  // removal with clean-up stopped the rest of the sequence
}

TEST_F(CoreTest, AutoreleasePoolFreesUnattachedNodesAtTheEndOfTheFrame) {
  // Only the pool refers to this one, while the scene holds the other. Neither is destroyed before
  // a frame ends.
  Recorder::create(&log, "loose");
  scene->addChild(Recorder::create(&log, "kept"));
  EXPECT_TRUE(log.size() == 1 && log[0] == "kept enter");
  frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"kept enter", "loose destroyed"}));
}

TEST_F(CoreTest, ReplaceSceneSwitchesAtTheNextFrameExitBeforeEnter) {
  scene->addChild(Recorder::create(&log, "old"));
  frames(1);  // the pool lets go of the scene, as in any real run
  auto* next = Scene::create();
  next->addChild(Recorder::create(&log, "new"));
  // The switch is only requested here: the old scene keeps running, and its nodes get no exit,
  // until the next frame.
  Director::getInstance().replaceScene(next);
  EXPECT_EQ(Director::getInstance().getRunningScene(), scene);
  EXPECT_TRUE(log == std::vector<std::string>{"old enter"});
  frames(1);
  EXPECT_EQ(Director::getInstance().getRunningScene(), next);
  EXPECT_EQ(log, (std::vector<std::string>{"old enter", "old exit", "old destroyed", "new enter"}));
}

TEST_F(CoreTest, ChildrenKeepArrivalOrderWithinTheirZOrder) {
  auto* a = Node::create();
  auto* b = Node::create();
  auto* c = Node::create();
  scene->addChild(a, 1);
  scene->addChild(b, 0);
  scene->addChild(c, 1);
  // b comes first for its lower z-order, though it was added second; a and c share order 1 and
  // stay as they were added.
  EXPECT_EQ(scene->getChildren(), (std::vector<Node*>{b, a, c}));
}

TEST_F(CoreTest, TransformsConvertBetweenSpaces) {
  auto* parent = Node::create();
  parent->setPosition(100, 50);
  parent->setScale(2);
  auto* child = Node::create();
  child->setContentSize({10, 20});
  child->setAnchorPoint({0.5f, 0.5f});
  child->setPosition(10, 10);
  child->setRotation(90);  // clockwise
  parent->addChild(child);
  scene->addChild(parent);
  // Relative to the anchor at (5, 10) the point is (0, 10). Turned 90 degrees clockwise it becomes
  // (10, 0), and the child's position makes it (20, 10) in the parent. Doubled and moved by (100,
  // 50), it ends at (140, 70).
  Vec2 world = child->convertToWorldSpace({5, 20});  // the middle of the top edge
  EXPECT_NEAR(world.x, 100 + 2 * (10 + 10), 1e-4);
  EXPECT_NEAR(world.y, 50 + 2 * 10, 1e-4);
  Vec2 back = child->convertToNodeSpace(world);
  EXPECT_NEAR(back.x, 5, 1e-4);
  EXPECT_NEAR(back.y, 20, 1e-4);
  // The box is in the parent's space: the quarter turn swaps 10 by 20 into 20 by 10, and the
  // parent's scale of 2 does not count.
  Rect box = child->getBoundingBox();
  EXPECT_NEAR(box.size.width, 20, 1e-4);
  EXPECT_NEAR(box.size.height, 10, 1e-4);
  auto* layer = Layer::create();
  layer->setPosition(0, 100);
  EXPECT_NEAR(layer->convertToWorldSpace({0, 0}).y, 100, 1e-4);  // layers place their corner
}

}  // namespace
