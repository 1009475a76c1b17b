// The message bridge: the text of messages, the conversion of replies, the order and target rules
// of registrations, and delivery on the main thread.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Classes/bridge/NDKHelper.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "Classes/services/GameData.h"
#include "host/desktop/DesktopHost.h"
#include "host/desktop/VideoStandIn.h"
#include "tests/support/GameEnvironment.h"

using engine::Director;
using engine::Node;

namespace {

// A node that keeps the replies it got and the thread it got them on.
class Receiver : public Node {
 public:
  static Receiver* create() { return engine::makeAutoreleased<Receiver>(); }
  void onReply(Node* node, const BridgeValue* data) {
    ++replies;
    lastNode = node;
    gotData = data != nullptr;
    if (data) lastData = *data;
  }
  int replies = 0;
  Node* lastNode = nullptr;
  bool gotData = false;
  BridgeValue lastData;
};

class Bridge : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = engine::Scene::create();
    Director::getInstance().runWithScene(scene);
    frames(1);
    host::DesktopHost::getInstance().takeCalls();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) Director::getInstance().drawFrame(1.0f / 60);
  }
  Receiver* addReceiver() {
    Receiver* r = Receiver::create();
    scene->addChild(r);
    return r;
  }
  static std::vector<std::string> sent() { return host::DesktopHost::getInstance().takeCalls(); }

  GameEnvironment env;
  engine::Scene* scene = nullptr;
};

TEST_F(Bridge, MessageTextsAreCompactAsciiAndAllStrings) {
  SendMessageWithParams("showScreenAd");
  SendMessageWithParams("startRewardVideo", BridgeValue::Dictionary{{"type", "1"}});
  BridgeValue nested(BridgeValue::Dictionary{{"list", BridgeValue::List{"a", "b"}}, {"text", "caf\xc3\xa9 \xf0\x9f\x8e\x88"}});
  SendMessageWithParams("custom", &nested);
  SendMessageWithParams("");  // never sent
  EXPECT_EQ(sent(), (std::vector<std::string>{
                        R"({"calling_method_name":"showScreenAd"})",
                        R"({"calling_method_name":"startRewardVideo","calling_method_params":{"type":"1"}})",
                        R"({"calling_method_name":"custom","calling_method_params":{"list":["a","b"],)"
                        R"("text":"caf\u00E9 \uD83C\uDF88"}})",
                    }));
}

TEST_F(Bridge, WithoutTheHostsReceiverAMessageIsDroppedAndTheLookupLogged) {
  host::DesktopHost::getInstance().uninstall();
  engine::takeLogLines();
  SendMessageWithParams("showScreenAd");
  auto log = engine::takeLogLines();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], "JniHelper: Failed to find static method com/easyndk/classes/AndroidNDKHelper."
                    "RecieveCppMessage(Ljava/lang/String;)V");
}

TEST_F(Bridge, ReplyParametersBecomeTextsDictionariesAndLists) {
  Receiver* r = addReceiver();
  NDKHelper::AddSelector("G", "onAdVideoRewarded", &Receiver::onReply, r);
  host::DesktopHost::replyText(
      R"({"calling_method_name":"onAdVideoRewarded","calling_method_params":)"
      R"({"s":"x","i":-42,"r":2.5,"t":true,"f":false,"o":{"k":[1,"two",{"z":0.1}]}}})");
  EXPECT_EQ(r->replies, 0) << "never inside the host's call";
  frames(1);
  ASSERT_EQ(r->replies, 1);
  EXPECT_EQ(r->lastNode, r);
  BridgeValue expected(BridgeValue::Dictionary{
      {"s", "x"}, {"i", "-42"}, {"r", "2.5"}, {"t", "1"}, {"f", "0"},
      {"o", BridgeValue::Dictionary{{"k", BridgeValue::List{"1", "two", BridgeValue::Dictionary{{"z", "0.1"}}}}}}});
  EXPECT_EQ(r->lastData, expected);

  host::DesktopHost::reply("onAdVideoRewarded", "");
  frames(1);
  EXPECT_EQ(r->replies, 2);
  EXPECT_FALSE(r->gotData) << "no parameters: no dictionary";
}

TEST_F(Bridge, TheOldestRegistrationOfTheNameGetsTheReplyAndOnlyIt) {
  Receiver* first = addReceiver();
  Receiver* second = addReceiver();
  NDKHelper::AddSelector("GameBackLayer", "onAdVideoRewarded", &Receiver::onReply, first);
  NDKHelper::AddSelector("RewardCoinsLayer", "onAdVideoRewarded", &Receiver::onReply, second);
  host::DesktopHost::reply("onSomethingElse", "");
  host::DesktopHost::reply("onadvideorewarded", "");  // names are case-sensitive
  frames(2);
  EXPECT_EQ(first->replies + second->replies, 0);
  host::DesktopHost::reply("onAdVideoRewarded", "");
  frames(2);
  EXPECT_EQ(first->replies, 1);
  EXPECT_EQ(second->replies, 0);
}

TEST_F(Bridge, ARequestAfterRemovingItsGroupLeavesOneRegistration) {
  Receiver* r = addReceiver();
  for (int i = 0; i < 2; ++i) {
    NDKHelper::RemoveSelectorsInGroup("RewardCoinsLayer");
    NDKHelper::AddSelector("RewardCoinsLayer", "onAdVideoRewarded", &Receiver::onReply, r);
  }
  NDKHelper::AddSelector("GameBackLayer", "onAdVideoRewarded", &Receiver::onReply, r);
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(NDKHelper::getSelectors(), (Pairs{{"RewardCoinsLayer", "onAdVideoRewarded"},
                                              {"GameBackLayer", "onAdVideoRewarded"}}));
}

TEST_F(Bridge, AReplyForAReceiverThatIsGoneOrClosedIsDropped) {
  {
    Receiver* gone = addReceiver();
    NDKHelper::AddSelector("G", "destroyed", &Receiver::onReply, gone);
    gone->removeFromParent();
    engine::AutoreleasePool::getInstance().clear();  // destroyed: nothing else holds it
  }
  engine::RefPtr<Receiver> closed(addReceiver());
  NDKHelper::AddSelector("G", "closed", &Receiver::onReply, closed.get());
  closed->removeFromParent();  // alive, but no longer on screen
  host::DesktopHost::reply("destroyed", "");
  host::DesktopHost::reply("closed", "");
  frames(2);
  EXPECT_EQ(closed->replies, 0);
  // Registrations stay until their group goes.
  EXPECT_EQ(NDKHelper::getSelectors().size(), 2u);

  // Closed between the pick and the handler's action: the action goes with the node.
  Receiver* late = addReceiver();
  NDKHelper::AddSelector("H", "late", &Receiver::onReply, late);
  host::DesktopHost::reply("late", "");
  engine::RefPtr<Receiver> keep(late);
  Director::getInstance().getScheduler().runQueuedFunctions();  // picked
  late->removeFromParent();
  frames(2);
  EXPECT_EQ(keep->replies, 0);
}

TEST_F(Bridge, TextThatIsNotJsonIsReportedWithTheParsersLineAndDropped) {
  Receiver* r = addReceiver();
  NDKHelper::AddSelector("G", "x", &Receiver::onReply, r);
  testing::internal::CaptureStderr();
  host::DesktopHost::replyText("{\"calling_method_name\":\n\"x\",,}");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("line 2"), std::string::npos) << err;
  frames(1);
  EXPECT_EQ(r->replies, 0);
}

// Replies from many host threads at once: each reaches its own receiver, on the main thread, and
// none is lost. Also the ThreadSanitizer build's test (make tsan).
TEST_F(Bridge, RepliesFromEightThreadsArriveWholeOnTheMainThread) {
  constexpr int kThreads = 8, kEach = 200;
  std::vector<Receiver*> receivers;
  for (int t = 0; t < kThreads; ++t) {
    receivers.push_back(addReceiver());
    NDKHelper::AddSelector("G", "reply" + std::to_string(t), &Receiver::onReply, receivers.back());
  }
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kEach; ++i)
        host::DesktopHost::reply("reply" + std::to_string(t), "{\"n\":" + std::to_string(i) + "}");
    });
  }
  // Frames run while the threads reply (for at most ten seconds of real time).
  int total = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (total < kThreads * kEach && std::chrono::steady_clock::now() < deadline) {
    frames(1);
    total = 0;
    for (Receiver* r : receivers) total += r->replies;
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(total, kThreads * kEach);
  frames(2);
  for (size_t t = 0; t < kThreads; ++t) {
    EXPECT_EQ(receivers[t]->replies, kEach);
    // Each thread's replies keep their order.
    EXPECT_EQ(receivers[t]->lastData.find("n")->text(), std::to_string(kEach - 1));
  }
}

}  // namespace

namespace {

// The window's stand-in video: the screen is covered while it plays, then coins for a type-1
// video and the reward come back through the exported function and the bridge, whether the reward
// comes from a thread of its own (the desktop) or from the main loop (the page).
TEST_F(Bridge, TheDesktopVideoCreditsCoinsAndRewardsAfterItPlayed) {
  for (host::VideoReplies replies : {host::VideoReplies::FromOwnThread, host::VideoReplies::FromMainLoop}) {
    SCOPED_TRACE(replies == host::VideoReplies::FromOwnThread ? "own thread" : "main loop");
    host::startDesktopVideos(replies);
    Receiver* r = addReceiver();
    NDKHelper::AddSelector("RewardCoinsLayer", "onAdVideoRewarded", &Receiver::onReply, r);
    GameData::getInstance()->setCoinsCount(5);
    size_t children = scene->getChildrenCount();
    SendMessageWithParams("startRewardVideo", BridgeValue::Dictionary{{"type", "1"}});
    frames(60);
    EXPECT_EQ(scene->getChildrenCount(), children + 1) << "the video covers the screen";
    EXPECT_EQ(r->replies, 0);
    frames(3 * 60);
    EXPECT_EQ(GameData::getInstance()->getCoinsCount(), 5 + host::kCoinsPerVideo);
    EXPECT_EQ(r->replies, 1);
    EXPECT_EQ(scene->getChildrenCount(), children);
    NDKHelper::RemoveSelectorsInGroup("RewardCoinsLayer");
  }
}

}  // namespace
