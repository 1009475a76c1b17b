// The level map: lazily built pages, swipes and taps, the icons, the lives clock, the Up-mode
// button, the check-in rule, the toast and the back key.
#include <gtest/gtest.h>

#include <cmath>

#include "Classes/dialogs/AddHeartLayer.h"
#include "Classes/dialogs/LevelDetailLayer.h"
#include "Classes/dialogs/NoMoreLevelLayer.h"
#include "Classes/dialogs/RewardCoinsLayer.h"
#include "Classes/dialogs/ShopLayer.h"
#include "Classes/dialogs/UpModeLockLayer.h"
#include "Classes/screens/UpLevelLayer.h"
#include "tests/screens/ScreenFixture.h"

using namespace engine;

namespace {

// Opens the level map at chosen progress, sends it touches, button presses, keys and clock ticks,
// and checks its pages, icons, labels and the dialogs hung on it. Icons are numbered from 0, so
// icon n stands for level n + 1, and sixteen of them fill a page 320 units wide. Progress, lives
// and coins come from the shared player data. Tests that open several maps reset the director in
// between so that one map does not linger under the next.
bool shows(Sprite* sprite, const char* frame) {
  return sprite && sprite->isFrameDisplayed(SpriteFrameCache::getInstance().findSpriteFrame(frame));
}

// The turning light of an icon: the picture behind it.
Sprite* lightOf(LsTouch* item) {
  for (Node* child : item->getDisplay()->getChildren()) {
    // The light is told apart by its z-order of -1, which draws it behind the icon. With no such
    // child the result is null, which tests use to show that an icon is not lit.
    if (child->getLocalZOrder() == -1) return dynamic_cast<Sprite*>(child);
  }
  return nullptr;
}

using MapTest = ScreenFixture;

// The page is (level - 1) / 16: level 17 gives 16 / 16 = 1 and level 440 gives 439 / 16 = 27. The
// neighbours stop at the ends, so pages 0 and 27 have one each.
TEST_F(MapTest, OpensOnTheCurrentLevelsPageWithItsNeighboursBuilt) {
  struct Case {
    int currentLevel, page;
    std::vector<int> built;
  } cases[] = {{1, 0, {0, 1}}, {17, 1, {0, 1, 2}}, {440, 27, {26, 27}}};
  for (const Case& c : cases) {
    LevelLayer* map = openMap(440, c.currentLevel);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->currentPage(), c.page) << "level " << c.currentLevel;
    EXPECT_EQ(map->builtPages(), c.built) << "level " << c.currentLevel;
    // The content moves left as pages advance, so page 27 sits at -320 * 27 = -8640.
    EXPECT_FLOAT_EQ(map->scrollView()->getContentOffset().x, -320.0f * static_cast<float>(c.page));
    Director::getInstance().reset();
  }
}

TEST_F(MapTest, SwipesTurnPagesPastFiftyUnitsAndKeepAtMostThreeBuilt) {
  LevelLayer* map = openMap(440, 17);
  ASSERT_NE(map, nullptr);
  swipe({200, 300}, {150, 300});  // exactly 50: snaps back
  EXPECT_EQ(map->currentPage(), 1);
  EXPECT_FLOAT_EQ(map->scrollView()->getContentOffset().x, -320);
  swipe({200, 300}, {149, 300});  // 51: next page, the page two behind is dropped
  EXPECT_EQ(map->currentPage(), 2);
  EXPECT_EQ(map->builtPages(), (std::vector<int>{1, 2, 3}));
  EXPECT_FLOAT_EQ(map->scrollView()->getContentOffset().x, -640);
  // 60 units to the right turns back a page; the 40 units of upward drift do not prevent it.
  swipe({100, 300}, {160, 340});
  EXPECT_EQ(map->currentPage(), 1);
  EXPECT_EQ(map->builtPages(), (std::vector<int>{0, 1, 2}));
  // Dropped icons leave the registry: only what is on screen can be touched.
  EXPECT_EQ(map->touchItems().size(), 48u);
}

TEST_F(MapTest, TheFirstAndLastPagesKeepTheirPlace) {
  LevelLayer* map = openMap(440, 1);
  // 100 units is well past the turning distance, but there is no page before the first.
  swipe({100, 300}, {200, 300});
  EXPECT_EQ(map->currentPage(), 0);
  EXPECT_EQ(map->builtPages(), (std::vector<int>{0, 1}));
  Director::getInstance().reset();

  // Level 433 is icon 432, the first on page 27 (432 / 16 = 27).
  map = openMap(441, 433);
  ASSERT_EQ(map->currentPage(), 27);
  swipe({200, 300}, {100, 300});
  EXPECT_EQ(map->currentPage(), 27);
  EXPECT_EQ(map->builtPages(), (std::vector<int>{26, 27}));
  // The last page holds icons 432 to 440 only.
  EXPECT_NE(icon(map, 440), nullptr);
  // The tag is the icon's number, and numbering ends at 440 even though the page has room for
  // more.
  EXPECT_EQ(map->container()->getChildByTag(441), nullptr);
}

TEST_F(MapTest, AShortMovementIsATapThatOpensTheLevelAndLeavesThePagesWhereTheFingerPutThem) {
  LevelLayer* map = openMap(5, 1);
  // Icon 2 stands for level 3, which is the number stored once the tap is done.
  Vec2 at = onScreen(icon(map, 2));
  touch(Phase::Began, at);
  // The highlight sits on the touched icon while the finger is down.
  Node* highlight = map->container()->getChildByTag(LevelLayer::kHighlightTag);
  ASSERT_NE(highlight, nullptr);
  EXPECT_EQ(highlight->getPosition(), icon(map, 2)->getPosition());
  // 12 units on both axes is still a tap; the second half of this test shows that 13 is not.
  touch(Phase::Moved, at + Vec2(12, 12));
  touch(Phase::Ended, at + Vec2(12, 12));
  frames(1);
  EXPECT_EQ(map->container()->getChildByTag(LevelLayer::kHighlightTag), nullptr);
  EXPECT_NE(childOf<LevelDetailLayer>(map), nullptr);
  EXPECT_EQ(GameData::getInstance()->getCurrentLevel(), 3);
  EXPECT_EQ(GameData::getInstance()->getCurrentMode(), 0);
  // The content followed the finger by 12 units, and a tap does not bring it back.
  EXPECT_FLOAT_EQ(map->scrollView()->getContentOffset().x, 12);
  // 13 units is no tap and no page turn: the view snaps back.
  childOf<LevelDetailLayer>(map)->removeFromParent();
  // The view starts 12 units off its place because of the tap above, so ending at 0 shows that a
  // release that is neither tap nor page turn restores it.
  swipe(at, at + Vec2(13, 0));
  EXPECT_EQ(childOf<LevelDetailLayer>(map), nullptr);
  EXPECT_FLOAT_EQ(map->scrollView()->getContentOffset().x, 0);
}

TEST_F(MapTest, TapsOpenOnlyWhatTheProgressAllows) {
  // A locked level does nothing; the frontier level with no lives asks for lives instead.
  LevelLayer* map = openMap(3, 1);
  // The highest level reached is 3, so icon 5 (level 6) is locked.
  tap(onScreen(icon(map, 5)));
  EXPECT_EQ(childOf<LevelDetailLayer>(map), nullptr);
  // A dialog could also be noted by name without being shown, so this must be empty too.
  EXPECT_TRUE(map->pendingDialog.empty());
  GameData::getInstance()->setLifeCount(0);
  // Icon 2 is level 3, the highest one reached, and the one for which lives are needed.
  tap(onScreen(icon(map, 2)));
  auto* lives = childOf<AddHeartLayer>(map);
  ASSERT_NE(lives, nullptr);
  EXPECT_EQ(lives->getLocalZOrder(), 50);
  EXPECT_EQ(childOf<LevelDetailLayer>(map), nullptr);
  // Taken away so that it does not cover the next tap.
  lives->removeFromParent();
  // An earlier level may be replayed with no lives.
  tap(onScreen(icon(map, 0)));
  EXPECT_NE(childOf<LevelDetailLayer>(map), nullptr);
}

TEST_F(MapTest, Icon440IsAlwaysDisabledAndNeverOpensALevel) {
  // 440 has not yet passed the last playable level, 441 is just past it, and 500 is far beyond.
  // Icon 440 would be level 441, which is never playable.
  for (int frontier : {440, 441, 500}) {
    LevelLayer* map = openMap(frontier, 433);
    LsTouch* last = icon(map, 440);
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(shows(last->getDisplay(), "level/level_disable.png")) << frontier;
    EXPECT_TRUE(shows(icon(map, 439)->getDisplay(), "level/level_2.png")) << frontier;
    tap(onScreen(last));
    EXPECT_EQ(childOf<LevelDetailLayer>(map), nullptr) << frontier;
    // Past level 440 the tap brings up the invitation; at 440 it shows a short message instead.
    if (frontier > 440) {
      auto* invite = childOf<NoMoreLevelLayer>(map);
      ASSERT_NE(invite, nullptr) << frontier;
      EXPECT_EQ(invite->getLocalZOrder(), 100);
      auto* content = dynamic_cast<Label*>(invite->memberNode("lbContent"));
      ASSERT_NE(content, nullptr);
      EXPECT_EQ(content->getString(), LocalizedString("level_not_open_up", ""));
    } else {
      EXPECT_TRUE(map->pendingDialog.empty());
      // The message is the newest child of the map, so it is last in the list.
      auto* toast = map->getChildren().back();
      EXPECT_EQ(toast->getLocalZOrder(), LevelLayer::kToastZ);
    }
    Director::getInstance().reset();
  }
}

TEST_F(MapTest, TheLightTurnsOnTheHighestOpenLevel) {
  struct Case {
    // The lit icon is the highest level reached less one, held at 439: level 19 lights icon 18,
    // and 441 lights icon 439 rather than 440.
    int frontier, lit;
  } cases[] = {{1, 0}, {19, 18}, {441, 439}};
  for (const Case& c : cases) {
    LevelLayer* map = openMap(c.frontier, c.lit + 1);
    Sprite* light = lightOf(icon(map, c.lit));
    ASSERT_NE(light, nullptr) << c.frontier;
    // The light may have turned while the map was opening, so the test measures the difference: 18
    // degrees over 60 frames, or one second.
    float before = light->getRotation();
    frames(60);
    EXPECT_NEAR(light->getRotation() - before, 18, 0.5) << c.frontier;
    if (c.lit > 0) {
      EXPECT_EQ(lightOf(icon(map, c.lit - 1)), nullptr);
    }
    Director::getInstance().reset();
  }
}

TEST_F(MapTest, IconsShowTheStarsOfTheBestScore) {
  const StageInfo* stage = GameData::getInstance()->getStage(1);
  ASSERT_NE(stage, nullptr);
  // Exactly the two-star score of level 1, whose icon is number 0.
  GameData::getInstance()->setLevelMaxScore(1, stage->twostar);
  LevelLayer* map = openMap(3, 1);
  bool found = false;
  // Children that are not sprites cast to null, which shows() answers with false.
  for (Node* child : icon(map, 0)->getDisplay()->getChildren()) found |= shows(dynamic_cast<Sprite*>(child), "level/x2.png");
  EXPECT_TRUE(found);
}

TEST_F(MapTest, TheLivesClockCountsDownAndGivesALifeEvery1500Seconds) {
  GameData* data = GameData::getInstance();
  LevelLayer* map = openMap(3, 1);
  // Reads the clock label from the map's inspection data. The text is copied into a string before
  // the JSON is released, since the pointer dies with it.
  auto left = [map] {
    json_t* state = json_object();
    map->inspect(state);
    std::string text = json_string_value(json_object_get(json_object_get(state, "map"), "lbLeftTime"));
    json_decref(state);
    return text;
  };
  EXPECT_EQ(left(), LocalizedString("heart_full", ""));
  data->setLifeCount(2);
  // 1499 of the 1500 seconds have passed, so one second remains and no life is due yet.
  data->setLifeShortageTime(env.now() - 1499);
  map->onTimeTick(0);
  EXPECT_EQ(left(), "0:01");
  EXPECT_EQ(data->getLifeCount(), 2);
  // The second that completes the period gives one life and starts the next, so the label returns
  // to 1500 seconds, shown as 25:00.
  env.advanceClock(1);
  map->onTimeTick(0);
  EXPECT_EQ(data->getLifeCount(), 3);
  EXPECT_EQ(left(), "25:00");
  // The one-second schedule runs it too, and the hearts follow the lives.
  data->setLifeCount(4);
  data->setLifeShortageTime(env.now() - 1500);
  // Slightly more than one second of frames, so that the one-second schedule fires without a
  // direct call.
  frames(61);
  EXPECT_EQ(data->getLifeCount(), 5);
  EXPECT_EQ(left(), LocalizedString("heart_full", ""));
  // With one life the first heart is full and the second empty; the tick redraws them.
  data->setLifeCount(1);
  map->onTimeTick(0);
  Node* hearts = map->getChildByName("layerHearts");
  ASSERT_NE(hearts, nullptr);
  EXPECT_TRUE(shows(dynamic_cast<Sprite*>(hearts->getChildByTag(0)), "images/heart_full.png"));
  EXPECT_TRUE(shows(dynamic_cast<Sprite*>(hearts->getChildByTag(1)), "images/heart_empty.png"));
}

TEST_F(MapTest, TheUpModeOpensOncePastLevel50) {
  // Level 50 as the highest reached is not enough; 51, used below, is the first that opens the
  // mode.
  LevelLayer* map = openMap(50, 1);
  tap({256, 40});
  auto* lock = childOf<UpModeLockLayer>(map);
  ASSERT_NE(lock, nullptr);
  EXPECT_EQ(lock->getLocalZOrder(), 100);
  frames(20);
  json_t* state = json_object();
  lock->inspect(state);
  EXPECT_STREQ(json_string_value(json_object_get(json_object_get(state, "labels"), "lbContent")),
               "The Up mode opens after level 50.");
  json_decref(state);
  Director::getInstance().reset();

  // A leftover status of 2 must be cleared on entering from the map, or the new screen would show
  // a climb.
  GameData::getInstance()->setUpStatus(2);
  openMap(51, 1);
  tap({256, 40});  // its frame replaces the map
  EXPECT_EQ(GameData::getInstance()->getUpStatus(), 0);
  Scene* running = Director::getInstance().getRunningScene();
  auto* up = dynamic_cast<UpLevelLayer*>(running->getChildren().front());
  ASSERT_NE(up, nullptr);
  // A climb would run as an action on the title, so no running actions means none was started.
  EXPECT_EQ(up->title()->getNumberOfRunningActions(), 0u) << "entering from the map shows no climb";
}

TEST_F(MapTest, TheButtonsOpenTheirDialogsOrNameThoseNotBuiltYet) {
  LevelLayer* map = openMap(8, 1);
  Node* buttons = map->getChildByName("layerButtons");
  // Follows tags down from the button bar, so {0, 10} is child 10 of child 0. The last node must
  // be a control button, as the cast is unchecked. The frame afterwards lets the map act on the
  // press.
  auto press = [&](std::vector<int> path) {
    Node* node = buttons;
    for (int tag : path) node = node->getChildByTag(tag);
    static_cast<ControlButton*>(node)->sendActionsForControlEvents(ControlEvent::TouchUpInside);
    frames(1);
  };
  auto dialogs = [map] {
    std::vector<std::string> names;
    for (Node* child : map->getChildren()) {
      if (auto* dialog = dynamic_cast<BaseLayer*>(child)) names.push_back(dialog->className() + "@" + std::to_string(child->getLocalZOrder()));
    }
    return names;
  };
  // Discards calls made while the map opened, so that the exchange check below sees its own call
  // alone.
  hostCalls();
  press({12});
  // Nothing closes these dialogs, so each list below keeps the earlier entries and adds one.
  EXPECT_EQ(dialogs(), std::vector<std::string>{"ShopLayer@50"});
  press({0, 10});
  EXPECT_EQ(dialogs(), (std::vector<std::string>{"ShopLayer@50", "AddHeartLayer@50"}));
  press({2});
  EXPECT_EQ(dialogs(), (std::vector<std::string>{"ShopLayer@50", "AddHeartLayer@50", "GameSetting@50"}));
  press({4});
  // This button opens no dialog; it sends one request to the host.
  EXPECT_EQ(hostCalls(), std::vector<std::string>{R"({"calling_method_name":"startExchangeAd"})"});
  press({1, 0});
  EXPECT_EQ(dialogs().size(), 4u);  // the coin store, or the dialog it hands over to
}

TEST_F(MapTest, TheCheckInOpensOnEntranceFromLevel2OnAnotherDay) {
  // Zero is a time on a long past day, so a check-in is due in both openings, and level 1 alone
  // holds it back.
  GameData::getInstance()->setLastCheckinTimeNew(0);
  LevelLayer* map = openMap(1, 1);
  EXPECT_EQ(childOf<RewardCoinsLayer>(map), nullptr);
  Director::getInstance().reset();
  takeLogLines();
  map = openMap(2, 1);
  // The check-in hands over to the rewarded-coins dialog at once, in its place.
  auto* reward = childOf<RewardCoinsLayer>(map);
  ASSERT_NE(reward, nullptr);
  // Order 0 tells this automatic dialog from those opened by a press or tap, which are placed at
  // 50 or 100.
  EXPECT_EQ(reward->getLocalZOrder(), 0);
  bool logged = false;
  for (const auto& line : takeLogLines()) logged |= line.find("getTimeIntForCheck timeinfo year: ") != std::string::npos;
  EXPECT_TRUE(logged);
  Director::getInstance().reset();
  // Checked in today: nothing opens.
  GameData::getInstance()->setLastCheckinTimeNew(env.now());
  map = openMap(2, 1);
  EXPECT_EQ(childOf<RewardCoinsLayer>(map), nullptr);
}

TEST_F(MapTest, TheDayNumberOfTheCheckIn) {
  // 2023-11-14 22:13:20 UTC; the day is local, so compare with the local calendar.
  const int t = 1'700'000'000;
  std::time_t tt = t;
  std::tm parts{};
  // Converts with the machine's own time zone, so the expected value holds wherever the test runs.
  localtime_r(&tt, &parts);
  // The year counts from 1900 and the month from 0. In UTC this gives 123 * 10000 + 10 * 100 + 14
  // = 1231014.
  EXPECT_EQ(LevelLayer::getTimeIntForCheck(t), parts.tm_year * 10000 + parts.tm_mon * 100 + parts.tm_mday);
  EXPECT_NE(LevelLayer::getTimeIntForCheck(t), LevelLayer::getTimeIntForCheck(t + 86400));
}

TEST_F(MapTest, AToastOfOneSecondIsVisibleForOneAndAHalf) {
  LevelLayer* map = openMap(1, 1);
  map->showToast("hello", 1);
  map->showToast("again", 1);  // several may stand; each removes only itself
  // The last child is the second message, as it was added later.
  Node* toast = map->getChildren().back();
  EXPECT_EQ(toast->getPosition(), Vec2(160, 100));
  frames(15);
  EXPECT_EQ(toast->getOpacity(), 255);
  frames(74);  // 89 frames: just under 1.5 s
  // Still fading at 89 frames, so the opacity is low but not yet zero.
  EXPECT_GT(toast->getOpacity(), 0);
  EXPECT_EQ(map->getChildren().back(), toast);
  frames(2);
  // At 91 frames, about 1.52 seconds, both messages have removed themselves. The loop looks at the
  // remaining children and never uses the old pointer.
  for (Node* child : map->getChildren()) EXPECT_NE(child->getLocalZOrder(), LevelLayer::kToastZ);
}

TEST_F(MapTest, TheBackKeyEndsTheApplicationAndDialogsReachTheMap) {
  LevelLayer* map = openMap(8, 1);
  map->updateCoins();
  GameData::getInstance()->setCoinsCount(321);
  // The label follows the stored coins when it is asked to refresh, so the call is repeated after
  // the change.
  map->updateCoins();
  json_t* state = json_object();
  map->inspect(state);
  EXPECT_STREQ(json_string_value(json_object_get(json_object_get(state, "map"), "lbCoins")), "321");
  json_decref(state);
  // The shop button shows from level 6 on, and goes once the tool is owned.
  Node* shop = map->getChildByName("layerButtons")->getChildByTag(12);
  EXPECT_TRUE(shop->isVisible());
  GameData::getInstance()->setHasPermNavTool(true);
  map->removeNavShopIcon();
  EXPECT_FALSE(shop->isVisible());

  auto& dispatcher = Director::getInstance().getEventDispatcher();
  // Pressing the key does nothing yet; the application ends on its release.
  dispatcher.dispatchKey(KeyCode::Back, true);
  EXPECT_FALSE(Director::getInstance().hasEnded());
  dispatcher.dispatchKey(KeyCode::Back, false);
  EXPECT_TRUE(Director::getInstance().hasEnded());
}

// A page cannot be closed by its game: its back end refuses, and the map plays on.
TEST_F(MapTest, ABackEndThatRefusesToEndKeepsTheMapRunning) {
  // Acts as the headless platform except that it refuses to end, counting how often it was asked.
  struct RefusingPlatform : engine::HeadlessPlatform {
    using HeadlessPlatform::HeadlessPlatform;
    bool requestEnd() override {
      ++refusals;
      return false;
    }
    int refusals = 0;
  } page(GameEnvironment::kEpoch);
  // Installed before the map opens, so that the whole test runs on it.
  engine::setPlatform(&page);
  LevelLayer* map = openMap(8, 1);
  auto& director = Director::getInstance();
  director.getEventDispatcher().dispatchKey(KeyCode::Back, true);
  director.getEventDispatcher().dispatchKey(KeyCode::Back, false);
  // This local name hides the fixture's frames(), which is why the next line draws the frame
  // through the director.
  unsigned long frames = director.getFrameCount();
  director.drawFrame(1.0f / 60);
  EXPECT_EQ(page.refusals, 1);
  EXPECT_FALSE(director.hasEnded());
  EXPECT_TRUE(director.isAnimating());
  // The counter moving on by one shows that frames are still drawn after the refusal.
  EXPECT_EQ(director.getFrameCount(), frames + 1);
  EXPECT_EQ(director.getRunningScene()->getChildren().front(), map);
  // The local platform dies with this test, so the shared one must be back before the tear-down.
  // The checks above are all EXPECTs, which do not leave the test early.
  engine::setPlatform(&env.platform());
}

TEST(LsTouchEventTest, TheTopmostOfTwoOverlappingItemsWins) {
  // Each node is held by a reference of its own, since no running scene keeps it alive.
  RefPtr<Node> root(Node::create());
  RefPtr<Node> low(Node::create()), high(Node::create());
  root->addChild(low.get(), 1);
  root->addChild(high.get(), 2);
  RefPtr<LsTouch> a(LsTouch::create()), b(LsTouch::create()), c(LsTouch::create());
  // Items a and c share the lower branch and b sits in the upper one, so a against b is settled by
  // the branches and a against c by the order of adding.
  low->addChild(a.get());
  high->addChild(b.get());
  low->addChild(c.get());
  EXPECT_EQ(LsTouchEvent::getPriorityTouch(a.get(), b.get()), b.get());  // by the branches' z-order
  EXPECT_EQ(LsTouchEvent::getPriorityTouch(b.get(), a.get()), b.get());
  EXPECT_EQ(LsTouchEvent::getPriorityTouch(a.get(), c.get()), c.get());  // same z: the later child
  EXPECT_EQ(LsTouchEvent::getPriorityTouch(c.get(), a.get()), c.get());
  RefPtr<LsTouch> loose(LsTouch::create());
  // The loose item has no parent and so no place in the tree; given first, it is the one returned.
  EXPECT_EQ(LsTouchEvent::getPriorityTouch(loose.get(), a.get()), loose.get());
  AutoreleasePool::getInstance().clear();  // no frame ran to drain what was made
}

}  // namespace
