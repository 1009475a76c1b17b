// The economy dialogs on the shipped layouts: lives, the coin chain, the guide-tool shop, the
// rewarded-video coins dialog and the check-in hand-over, with the host stand-in answering.
#include <gtest/gtest.h>
#include <jansson.h>

#include <filesystem>

#include "Classes/bridge/NDKHelper.h"
#include "Classes/dialogs/AddHeartLayer.h"
#include "Classes/dialogs/CheckinLayer.h"
#include "Classes/dialogs/GetCoinsLayout.h"
#include "Classes/dialogs/NoCoinsLayout.h"
#include "Classes/dialogs/RewardCoinsLayer.h"
#include "Classes/dialogs/ScreenHooks.h"
#include "Classes/dialogs/ShopLayer.h"
#include "Classes/services/Analytics.h"
#include "Classes/services/GameData.h"
#include "engine/base/Director.h"
#include "engine/ui/Label.h"
#include "tests/support/GameEnvironment.h"
#include "tests/support/Prerequisite.h"

using namespace engine;

namespace {

// A screen that shows the balance and owns the shop button, as the level map does.
class MapProbe : public Layer, public LevelMapScreen {
 public:
  bool init() override { return Layer::init(); }
  // The counters let a test see that a dialog reached the screen it was opened on, without a real
  // level map.
  void updateCoins() override { ++coinRefreshes; }
  void removeNavShopIcon() override { ++shopIconRemovals; }
  int coinRefreshes = 0;
  int shopIconRemovals = 0;
};

class Economy : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string built = std::string(BUBBLE_BINARY_DIR) + "/assets";
    // One layout file stands for the whole built tree. The check comes before the asset root is
    // switched to it.
    BUBBLE_NEEDS(std::filesystem::exists(built + "/layout/AddHeartLayer.json"), "the asset tree is not built");
    FileUtils::getInstance()->setAssetRoot(built);
    // The tests compare English titles and labels, so the English text directory has to be on the
    // search path.
    FileUtils::getInstance()->setSearchPaths({"./", "share/Localized_en"});
    scene = Scene::create();
    map = makeAutoreleased<MapProbe>();
    scene->addChild(map);
    Director::getInstance().runWithScene(scene);
    frames(1);
    // Starting the scene may leave entries behind; emptying both records lets the tests count
    // exact numbers.
    AnalyticsRecorder::getInstance().takeCalls();
    host().takeCalls();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) Director::getInstance().drawFrame(1.0f / 60);
  }
  static host::DesktopHost& host() { return host::DesktopHost::getInstance(); }
  static GameData* data() { return GameData::getInstance(); }
  // Sends the control event straight to the button instead of dispatching a touch. Position and
  // pop-in play no part, and even a disabled button's handler runs, which the full-lives test
  // relies on. A missing button ends only this helper, not the calling test.
  static void press(BaseLayer* dialog, int tag) {
    auto* button = dynamic_cast<ControlButton*>(dialog->buttonByTag(tag));
    ASSERT_NE(button, nullptr) << "no button " << tag;
    button->sendActionsForControlEvents(ControlEvent::TouchUpInside);
  }
  // The dialogs on `parent`, by class, in child order.
  static std::vector<std::string> dialogsOn(Node* parent) {
    std::vector<std::string> names;
    for (Node* child : parent->getChildren()) {
      if (auto* dialog = dynamic_cast<BaseLayer*>(child)) names.push_back(dialog->className());
    }
    return names;
  }
  // Reading the host's calls also removes them, so a second read returns only what happened since
  // the first.
  static std::vector<std::string> calls() { return host().takeCalls(); }
  // Counts lines that contain the text, not occurrences: a line holding it twice adds one.
  static int count(const std::vector<std::string>& lines, const std::string& needle) {
    int n = 0;
    for (const auto& line : lines) n += line.find(needle) != std::string::npos;
    return n;
  }
  static std::string labelText(BaseLayer* dialog, const char* member) {
    auto* label = dynamic_cast<Label*>(dialog->memberNode(member));
    return label ? label->getString() : "<none>";
  }

  GameEnvironment env;
  Scene* scene = nullptr;
  MapProbe* map = nullptr;
};

// The first row of fields is the starting state and the button pressed, the rest what must hold
// afterwards. Tag 1 refills to 5 lives for 50 coins, tag 2 buys one life for 12; so 0 lives and 49
// coins with tag 2 end at 1 life and 37 coins.
struct LivesCase {
  int lives, coins, tag;
  int livesAfter, coinsAfter;
  bool stillOpen, chainOpened, buyingDisabled;
};

TEST_F(Economy, LivesDialogBuysOrHandsOverToTheCoinChain) {
  const LivesCase cases[] = {
      {4, 12, 2, 5, 0, true, false, true},     // the last missing life
      {3, 50, 1, 5, 0, false, false, false},   // a refill costs 50 however many are missing
      {2, 11, 2, 2, 11, true, true, false},    // one coin short
      {0, 49, 1, 0, 49, true, true, false},    // one coin short of a refill
      {0, 49, 2, 1, 37, true, false, false},   // but enough for one life
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lives << " lives, " << c.coins << " coins, tag " << c.tag);
    // Dialogs left by the previous case would otherwise appear in dialogsOn(map).
    map->removeAllChildren();
    data()->setLifeCount(c.lives);
    data()->setCoinsCount(c.coins);
    // A refill closes the dialog, yet its buttons are read afterwards, so the test holds a
    // reference.
    RefPtr<AddHeartLayer> dialog(AddHeartLayer::getLayer());
    ASSERT_TRUE(showDialog(map, dialog.get(), 50));
    // Opening may log too; only lines caused by the press should be counted below.
    AnalyticsRecorder::getInstance().takeCalls();
    press(dialog.get(), c.tag);
    EXPECT_EQ(data()->getLifeCount(), c.livesAfter);
    EXPECT_EQ(data()->getCoinsCount(), c.coinsAfter);
    EXPECT_EQ(dialog->getParent() == map, c.stillOpen);
    std::vector<std::string> expected;
    if (c.stillOpen) expected.push_back("AddHeartLayer");
    if (c.chainOpened) expected.push_back("RewardCoinsLayer");  // above the dialog that asked
    EXPECT_EQ(dialogsOn(map), expected);
    // Buying is switched off when a single life fills the count and the dialog stays open. A
    // refill closes the dialog instead, and its buttons keep their state.
    EXPECT_EQ(dialog->buttonByTag(1)->isEnabled(), !c.buyingDisabled);
    EXPECT_EQ(dialog->buttonByTag(2)->isEnabled(), !c.buyingDisabled);
    auto analytics = AnalyticsRecorder::getInstance().takeCalls();
    // The press is logged whether or not it can be paid for; the purchase line appears only when
    // lives were really added.
    EXPECT_EQ(count(analytics, c.tag == 1 ? "\"full\"" : "\"one\""), 1);
    bool bought = c.livesAfter != c.lives;
    EXPECT_EQ(count(analytics, c.tag == 1 ? "\"heart5\"" : "\"heart\""), bought ? 1 : 0);
  }
}

TEST_F(Economy, FullLivesDisableBuyingButStillLogThePress) {
  data()->setLifeCount(5);
  data()->setCoinsCount(500);
  AddHeartLayer* dialog = AddHeartLayer::getLayer();
  ASSERT_TRUE(showDialog(map, dialog, 50));
  EXPECT_FALSE(dialog->buttonByTag(1)->isEnabled());
  EXPECT_FALSE(dialog->buttonByTag(2)->isEnabled());
  AnalyticsRecorder::getInstance().takeCalls();
  // The event still reaches the handler of the disabled button: it logs the press but takes no
  // coins.
  press(dialog, 1);
  EXPECT_EQ(data()->getCoinsCount(), 500);
  EXPECT_EQ(count(AnalyticsRecorder::getInstance().takeCalls(), "add_heart"), 1);
}

TEST_F(Economy, CoinStoreAsksFourPricesAndLeavesTheRewardDialog) {
  // Prices are requested while the store is being built, so the empty one must be set before
  // getLayer().
  host().setPrice(2, "");  // a pack the store knows no price for shows the fallback
  GetCoinsLayout* store = GetCoinsLayout::getLayer();
  ASSERT_NE(store, nullptr);
  auto lines = calls();
  ASSERT_EQ(count(lines, "getIapLocalizedPrice"), 4);
  // Together with the total of four, this shows that each index from 0 to 3 is asked exactly once,
  // with no repeats.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(count(lines, "\"arguments\":[" + std::to_string(i) + "]"), 1) << i;
  EXPECT_EQ(store->buttonByTag(1)->getTitleForState(ControlButton::State::Normal), "60 coins\n$0.99");
  EXPECT_EQ(store->buttonByTag(3)->getTitleForState(ControlButton::State::Normal), "800 coins\n$9.99");
  ASSERT_TRUE(showDialog(map, store, 50));
  // Showing the store puts the reward dialog on the map and leaves no store there. The store's
  // titles are therefore read before this point, and its pointer is not used again.
  EXPECT_EQ(dialogsOn(map), std::vector<std::string>{"RewardCoinsLayer"});
}

TEST_F(Economy, ShopSellsTheToolAndThePass) {
  // A first pass is free and counts down from 24 hours.
  data()->setCoinsCount(0);
  RefPtr<ShopLayer> shop(ShopLayer::getLayer());
  ASSERT_TRUE(showDialog(map, shop.get(), 50));
  // This pointer belongs to the current shop. Once shop is reset to a new dialog it must not be
  // used, so the button is looked up again by tag.
  ControlButton* pass = shop->buttonByTag(2);
  EXPECT_EQ(pass->getTitleForState(ControlButton::State::Normal), "24 hours free");
  press(shop.get(), 2);
  EXPECT_FALSE(pass->isEnabled());
  // The running pass disables its button, so the countdown is the title of the Disabled state.
  EXPECT_EQ(pass->getTitleForState(ControlButton::State::Disabled), "24:00:00");
  // 60 frames of 1/60 s make one second, and the countdown drops by one.
  frames(60);
  EXPECT_EQ(pass->getTitleForState(ControlButton::State::Disabled), "23:59:59");
  // 3725 = 1 × 3600 + 2 × 60 + 5.
  EXPECT_EQ(ShopLayer::countdownText(3725), "01:02:05");

  // Once it has run out, the next one costs 200.
  env.advanceClock(24 * 3600);
  // The old shop has to leave the map, or it would be listed beside the new one.
  shop->removeFromParent();
  data()->setCoinsCount(199);
  shop.reset(ShopLayer::getLayer());
  ASSERT_TRUE(showDialog(map, shop.get(), 50));
  EXPECT_EQ(shop->buttonByTag(2)->getTitleForState(ControlButton::State::Normal), "24 hours: 200 coins");
  // One coin short of 200: nothing is deducted and the coin chain opens above the shop, which
  // stays.
  press(shop.get(), 2);
  EXPECT_EQ(data()->getCoinsCount(), 199);
  EXPECT_EQ(dialogsOn(map), (std::vector<std::string>{"ShopLayer", "RewardCoinsLayer"}));

  // The tool for good: 999 is not enough, 1000 is.
  data()->setCoinsCount(999);
  press(shop.get(), 1);
  EXPECT_FALSE(data()->hasPermNavTool());
  EXPECT_EQ(shop->getParent(), map);
  data()->setCoinsCount(1000);
  press(shop.get(), 1);
  EXPECT_TRUE(data()->hasPermNavTool());
  EXPECT_EQ(data()->getCoinsCount(), 0);
  EXPECT_EQ(shop->getParent(), nullptr);
  EXPECT_EQ(map->shopIconRemovals, 1);
  // The confirmation goes on the scene, not on the map, and its order of 1000 puts it above what
  // the map shows.
  ASSERT_EQ(dialogsOn(scene), std::vector<std::string>{"UpModeLockLayer"});
  EXPECT_EQ(scene->getChildren().back()->getLocalZOrder(), 1000);
}

TEST_F(Economy, RewardDialogFollowsTheHostsVideoService) {
  // The video state is set first because the dialog asks for a video as it opens.
  host().setVideo(false, 0);
  RewardCoinsLayer* dialog = RewardCoinsLayer::getLayer();
  ASSERT_TRUE(showDialog(map, dialog));
  EXPECT_EQ(count(calls(), "loadRewardedVideoAd"), 1);
  EXPECT_EQ(labelText(dialog, "lbInfo"), "Loading a video…");
  ControlButton* watch = dialog->buttonByTag(1);
  EXPECT_FALSE(watch->isEnabled());

  host().setVideo(false, 3);
  // The dialog polls the host as frames pass, so a changed state shows only after enough of them;
  // 60 frames cover the next poll.
  frames(60);
  EXPECT_EQ(labelText(dialog, "lbInfo"), "That's all the videos for this hour. Come back soon!");
  host().setVideo(false, 7);  // unknown: the line stays
  frames(60);
  EXPECT_EQ(labelText(dialog, "lbInfo"), "That's all the videos for this hour. Come back soon!");

  // Ready between two polls: enabled at the next one.
  host().setVideo(true, 0);
  frames(60);
  EXPECT_TRUE(watch->isEnabled());
  // Only growth is checked, so the test does not depend on how many polls fall into these frames.
  int refreshes = map->coinRefreshes;
  frames(60);
  EXPECT_GT(map->coinRefreshes, refreshes);

  // Drops the calls made by polling, leaving only those of the two presses.
  calls();
  int watched = data()->getTodayRewardTimes();
  press(dialog, 1);
  // Each press starts a video and raises today's count, but both share one registered selector, so
  // a single reply answers them.
  press(dialog, 1);
  EXPECT_EQ(count(calls(), "startRewardVideo"), 2);
  EXPECT_EQ(data()->getTodayRewardTimes(), watched + 2);
  EXPECT_EQ(NDKHelper::getSelectors().size(), 1u);

  host::DesktopHost::reply("onAdVideoRewarded", "");
  // The reply takes effect as frames are drawn. It opens one message on the scene, leaves the
  // dialog on the map and removes the selector.
  frames(2);
  EXPECT_EQ(dialog->getParent(), map);
  EXPECT_EQ(dialogsOn(scene), std::vector<std::string>{"UpModeLockLayer"});
  EXPECT_TRUE(NDKHelper::getSelectors().empty());
  host::DesktopHost::reply("onAdVideoRewarded", "");  // no request: nobody hears it
  frames(2);
  // With no selector registered the second reply is dropped: there is still just one message.
  EXPECT_EQ(dialogsOn(scene), std::vector<std::string>{"UpModeLockLayer"});
}

TEST_F(Economy, CheckinHandsOverAndHidesItsSpareButtons) {
  CheckinLayer* checkin = CheckinLayer::getLayer();
  ASSERT_NE(checkin, nullptr);
  // These checks come before showDialog(), since showing the check-in replaces it on the map with
  // the reward dialog.
  EXPECT_FALSE(checkin->buttonByTag(2)->isVisible());
  EXPECT_FALSE(checkin->buttonByTag(3)->isVisible());
  EXPECT_EQ(labelText(checkin, "lbTitle"), "Daily bonus");
  ASSERT_TRUE(showDialog(map, checkin, 50));
  EXPECT_EQ(dialogsOn(map), std::vector<std::string>{"RewardCoinsLayer"});
}

}  // namespace
