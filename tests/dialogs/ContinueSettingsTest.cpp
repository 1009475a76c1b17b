// The continue dialog and the settings dialog over a real game screen, with the desktop host
// answering the video service, and over stand-ins of the two maps.
#include <gtest/gtest.h>

#include "Classes/bridge/NDKHelper.h"
#include "Classes/dialogs/GameBackLayer.h"
#include "Classes/dialogs/GameFailLayer.h"
#include "Classes/dialogs/PauseLayer.h"
#include "Classes/dialogs/RewardCoinsLayer.h"
#include "Classes/dialogs/SettingsExtras.h"
#include "Classes/services/Analytics.h"
#include "Classes/services/Screens.h"
#include "engine/layout/BuiltInLoaders.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/ui/Label.h"
#include "host/desktop/DesktopHost.h"
#include "tests/support/GameFixture.h"
#include "tests/support/DialogQueries.h"

using engine::ControlButton;
using host::DesktopHost;

namespace {

// A map stand-in: a screen that says which map it is.
class MapStandIn : public engine::Layer, public ScreenIdentity {
 public:
  static MapStandIn* create(Screen kind) {
    auto* map = engine::makeAutoreleased<MapStandIn>();
    map->kind_ = kind;
    return map;
  }
  // The two map cases of the leave test differ in this answer alone, yet expect different results.
  Screen screenKind() const override { return kind_; }

 private:
  Screen kind_ = Screen::LevelMap;
};

// Starts a real level for each test and opens dialogs on it. Continue dialogs take their score,
// stars and earlier continues from the fixture's own state, while bubbles gained are added to
// game->state(); tests set up the first and check the second.
class ContinueAndSettings : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    game = startLevel({{8, 0, 0, 0, 0, 1, 1}}, "2", 5);
    ASSERT_NE(game, nullptr);
    // Drops what starting the level recorded, so that a test sees the calls it caused itself.
    DesktopHost::getInstance().takeCalls();
    AnalyticsRecorder::getInstance().takeCalls();
  }
  void TearDown() override {
    // Lets go of the dialogs while the game environment they belong to still stands.
    kept.clear();
    // Tests register lambdas that capture local variables by reference. Those variables are gone
    // once the test body ends, so the factory is taken back before anything could call it again.
    registerScreen(Screen::LevelMap, nullptr);
    GameFixture::TearDown();
  }
  // Opens a dialog and keeps it alive after it closes, so that a test can look at it afterwards.
  template <class D>
  D* open(engine::Node* parent, D* dialog) {
    // The reference held here keeps the dialog valid after a press has closed it, when tests still
    // read its parent.
    kept.emplace_back(dialog);
    EXPECT_TRUE(showDialog(parent, dialog, 200));
    frames(12);  // the pop-in is over
    return dialog;
  }
  GameBackLayer* openContinue(GameBackLayer::Kind kind) { return open(game, GameBackLayer::getLayer(kind, &state, game)); }
  // Finds a button by tag, or gives null when the dialog has no such ControlButton. In the
  // continue dialog 0 closes, 1 pays coins or, for Quit, keeps playing, 2 gives up and 3 asks for
  // a video; in the settings 1 leaves and 3, 4 and 5 switch music, sound and notifications.
  static ControlButton* button(BaseLayer* dialog, int tag) {
    engine::Node* buttons = dialog->memberNode("layerButtons");
    return buttons ? dynamic_cast<ControlButton*>(buttons->getChildByTag(tag)) : nullptr;
  }
  // A tap at the button's centre through the real touch dispatch.
  void press(BaseLayer* dialog, int tag) { tapCentreOf(button(dialog, tag)); }
  static std::string title(BaseLayer* dialog, int tag) {
    return button(dialog, tag)->getTitleForState(ControlButton::State::Normal);
  }
  static std::string text(BaseLayer* dialog, const char* member) {
    return static_cast<engine::Label*>(dialog->memberNode(member))->getString();
  }
  // Matches part of a call, so a short number such as 15 also fits inside a longer one.
  static bool has(const std::vector<std::string>& calls, const std::string& part) {
    for (const auto& c : calls)
      if (c.find(part) != std::string::npos) return true;
    return false;
  }

  // Not owned here. Replacing the scene can destroy the game, so the tests that call replaceScene
  // do not touch this pointer afterwards.
  GameScene* game = nullptr;
  // The dialogs show these values as "Score: 1234/100" and "3/7". Tests that need earlier
  // continues set coinContinues or videoContinues before opening the dialog.
  LevelState state{1234, 100, 3, 7, 0, 0};
  std::vector<engine::RefPtr<BaseLayer>> kept;
};

TEST_F(ContinueAndSettings, CoinContinuesCost15Then20Then25AndExactlyThePriceLeavesNothing) {
  for (int bought : {0, 1, 2}) {
    state.coinContinues = bought;
    // Each earlier coin continue adds 5 to the price: 15, 20 and 25 for 0, 1 and 2.
    int price = 15 + 5 * bought;
    GameData::getInstance()->setCoinsCount(price);
    int shots = game->state().leftBubbleCount;
    GameBackLayer* dialog = openContinue(GameBackLayer::Kind::Continue);
    EXPECT_EQ(title(dialog, 1), "+10 bubbles: " + std::to_string(price) + " coins");
    press(dialog, 1);
    EXPECT_EQ(GameData::getInstance()->getCoinsCount(), 0);
    EXPECT_EQ(game->state().leftBubbleCount, shots + 10);
    EXPECT_EQ(dialog->getParent(), nullptr) << "bought: the dialog closes";
    // Taking the calls empties the recorder, so the next round finds its own price and not the one
    // before.
    auto calls = AnalyticsRecorder::getInstance().takeCalls();
    EXPECT_TRUE(has(calls, "\"plus5\"")) << "purchase and use of plus5";
    EXPECT_TRUE(has(calls, std::to_string(price)));
  }
}

TEST_F(ContinueAndSettings, CoinsShortOpenTheNoCoinsDialogAndTheContinueStays) {
  // One coin below the first price of 15.
  GameData::getInstance()->setCoinsCount(14);
  GameBackLayer* dialog = openContinue(GameBackLayer::Kind::Continue);
  press(dialog, 1);
  // The coin chain has run: the rewarded-coins dialog is what remains of it on the game screen.
  EXPECT_TRUE(hasDialog(game, "RewardCoinsLayer"));
  EXPECT_FALSE(hasDialog(game, "NoCoinsLayout"));
  EXPECT_EQ(dialog->getParent(), game);
  EXPECT_EQ(GameData::getInstance()->getCoinsCount(), 14);
}

TEST_F(ContinueAndSettings, BothKindsShowScoreAndStarsAndKindOneOnlyAsksBeforeLeaving) {
  GameBackLayer* dialog = openContinue(GameBackLayer::Kind::Quit);
  EXPECT_EQ(text(dialog, "lbTargetScore"), "Score: 1234/100");
  auto* stars = static_cast<engine::Label*>(dialog->memberNode("layerTargetIce")->getChildByTag(0));
  EXPECT_EQ(stars->getString(), "3/7");
  EXPECT_EQ(text(dialog, "lbTitle"), "Leave? This try will be lost.");
  EXPECT_EQ(title(dialog, 1), "Keep playing");
  EXPECT_FALSE(button(dialog, 3)->isVisible());
  EXPECT_FALSE(dialog->memberNode("iconAdd3")->isVisible());
  EXPECT_FALSE(dialog->memberNode("iconAddFive")->isVisible());
  int coins = GameData::getInstance()->getCoinsCount();
  press(dialog, 1);  // the game goes on
  EXPECT_EQ(dialog->getParent(), nullptr);
  EXPECT_EQ(GameData::getInstance()->getCoinsCount(), coins);
  // Leaving would have put a name here, as "LevelLayer" in the leave test.
  EXPECT_TRUE(game->state().pendingDialog.empty());

  dialog = openContinue(GameBackLayer::Kind::Quit);
  press(dialog, 2);  // give up
  EXPECT_NE(topDialog<GameFailLayer>(game), nullptr);
  EXPECT_EQ(dialog->getParent(), nullptr);
}

TEST_F(ContinueAndSettings, CloseInKindTwoGoesToTheMapWithoutFailing) {
  bool mapMade = false;
  // Takes the place of the real map: the flag shows that the level map was asked for, and an empty
  // scene is enough for the switch.
  registerScreen(Screen::LevelMap, [&mapMade] {
    mapMade = true;
    return engine::Scene::create();
  });
  GameBackLayer* dialog = openContinue(GameBackLayer::Kind::Continue);
  press(dialog, 0);
  EXPECT_TRUE(mapMade);
  EXPECT_EQ(topDialog<GameFailLayer>(game), nullptr) << "no fail dialog";
}

TEST_F(ContinueAndSettings, TheVideoContinueIsOfferedWhileAVideoIsReadyAndAtMostThreeTimes) {
  EXPECT_FALSE(button(openContinue(GameBackLayer::Kind::Continue), 3)->isVisible()) << "no video ready";
  DesktopHost::getInstance().setVideo(true, 0);
  // A video is ready from here on, so the button's visibility depends on the count alone: hidden
  // at 3, shown at 2.
  state.videoContinues = 3;
  EXPECT_FALSE(button(openContinue(GameBackLayer::Kind::Continue), 3)->isVisible()) << "three video continues already";
  state.videoContinues = 2;
  GameBackLayer* dialog = openContinue(GameBackLayer::Kind::Continue);
  EXPECT_TRUE(button(dialog, 3)->isVisible());
  EXPECT_TRUE(dialog->memberNode("iconAdd3")->isVisible());

  DesktopHost::getInstance().takeCalls();
  press(dialog, 3);
  // A second press sends a second request but must leave a single registered callback, or one
  // reward could be paid twice.
  press(dialog, 3);
  auto sent = DesktopHost::getInstance().takeCalls();
  EXPECT_EQ(std::count(sent.begin(), sent.end(),
                       R"({"calling_method_name":"startRewardVideo","calling_method_params":{"type":"2"}})"),
            2);
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(NDKHelper::getSelectors(), (Pairs{{"GameBackLayer", "onAdVideoRewarded"}}));
  EXPECT_EQ(dialog->getParent(), game) << "it waits for the video";

  int shots = game->state().leftBubbleCount;
  DesktopHost::reply("onAdVideoRewarded", "");
  frames(2);
  EXPECT_EQ(game->state().leftBubbleCount, shots + 3);
  // The callback is used up by the reward, so another reply would find nobody.
  EXPECT_TRUE(NDKHelper::getSelectors().empty());
}

TEST_F(ContinueAndSettings, ARewardForAClosedContinueDialogReachesNobody) {
  DesktopHost::getInstance().setVideo(true, 0);
  GameBackLayer* dialog = openContinue(GameBackLayer::Kind::Continue);
  press(dialog, 3);
  press(dialog, 2);  // gave up while the video played
  int shots = game->state().leftBubbleCount;
  // The reward comes too late: closing has to withdraw the callback, or a game already given up
  // would gain bubbles.
  DesktopHost::reply("onAdVideoRewarded", "");
  frames(2);
  EXPECT_EQ(game->state().leftBubbleCount, shots);
  EXPECT_TRUE(NDKHelper::getSelectors().empty()) << "the request left with the dialog";
}

// The latest video request gets the reward; one left behind by a coins dialog that has closed must
// not take the continue's reward away.
TEST_F(ContinueAndSettings, ARequestOfAClosedCoinsDialogDoesNotSwallowTheContinuesReward) {
  DesktopHost::getInstance().setVideo(true, 0);
  RewardCoinsLayer* coins = open(game, RewardCoinsLayer::getLayer());
  ASSERT_NE(coins, nullptr);
  // This button sits under "nodes" rather than "layerButtons", so button() cannot find it.
  ControlButton* watch = dynamic_cast<ControlButton*>(coins->memberNode("nodes")->getChildByTag(1));
  ASSERT_NE(watch, nullptr);
  tapCentreOf(watch);
  ASSERT_EQ(NDKHelper::getSelectors().size(), 1u) << "the coins dialog asked for a video";
  // The fixture still holds a reference to the closed dialog, so it is alive when the reward
  // arrives and its request cannot count on the destructor to be withdrawn.
  coins->removeFromParent();  // closed before the video ended

  GameBackLayer* dialog = openContinue(GameBackLayer::Kind::Continue);
  press(dialog, 3);
  int shots = game->state().leftBubbleCount;
  DesktopHost::reply("onAdVideoRewarded", "");
  frames(2);
  EXPECT_EQ(game->state().leftBubbleCount, shots + 3);
}

TEST_F(ContinueAndSettings, SettingsSwitchesShowTheirStateAndMusicFollowsTheScreenBeneath) {
  // Opposite settings, so that a mix-up of the two switches shows in the labels and pictures.
  GameData::getInstance()->setMusicOn(false);
  GameData::getInstance()->setSoundOn(true);
  PauseLayer* settings = open(game, PauseLayer::getLayer(game));
  EXPECT_EQ(text(settings, "lbTitle"), "Settings");
  EXPECT_FALSE(button(settings, 2)->isVisible());
  EXPECT_FALSE(button(settings, 6)->isVisible());
  EXPECT_EQ(text(settings, "lbMusicOnOff"), "Off");
  EXPECT_TRUE(settings->memberNode("lbSoundOnOff")->isVisible());
  EXPECT_EQ(text(settings, "lbSoundOnOff"), "On");
  // Which of the two toggle pictures a switch shows (they may come from a sheet).
  auto frameOf = [&](int tag) {
    engine::SpriteFrame* f = button(settings, tag)->getBackgroundSpriteFrameForState(ControlButton::State::Normal);
    for (const char* name : {"images/toggle_on.png", "images/toggle_off.png"}) {
      engine::SpriteFrame* p = engine::findPicture(name);
      // Two pictures on one sheet share the texture file, so the rectangle has to match too.
      // Without a match the empty string returned below fails the comparison.
      if (f && p && f->getTextureFile() == p->getTextureFile() && f->getRect() == p->getRect()) return std::string(name);
    }
    return std::string();
  };
  EXPECT_EQ(frameOf(3), "images/toggle_off.png");
  EXPECT_EQ(frameOf(4), "images/toggle_on.png");

  env.platform().headlessAudio().takeCalls();
  press(settings, 3);
  EXPECT_TRUE(GameData::getInstance()->isMusicOn());
  EXPECT_EQ(frameOf(3), "images/toggle_on.png");
  EXPECT_EQ(text(settings, "lbMusicOnOff"), "On");
  EXPECT_TRUE(has(env.platform().headlessAudio().takeCalls(), "music sounds/bg2.mp3 loop"));
  // Besides testing the stop, this leaves the music off, so that the press over the map further
  // down switches it on.
  press(settings, 3);
  EXPECT_FALSE(GameData::getInstance()->isMusicOn());
  EXPECT_TRUE(has(env.platform().headlessAudio().takeCalls(), "stop music"));
  press(settings, 5);
  EXPECT_FALSE(GameData::getInstance()->isNotify());

  // Over a map the music is bg1.
  engine::Scene* scene = engine::Scene::create();
  MapStandIn* map = MapStandIn::create(Screen::LevelMap);
  scene->addChild(map);
  engine::Director::getInstance().replaceScene(scene);
  // One frame lets the new scene take over before the dialog opens on it.
  frames(1);
  settings = open(map, PauseLayer::getLayer());
  press(settings, 3);
  EXPECT_TRUE(has(env.platform().headlessAudio().takeCalls(), "music sounds/bg1.mp3 loop"));
}

TEST_F(ContinueAndSettings, AFrontEndsExtrasSitInTheSettingsAndAnswerInTheirTitle) {
  int pressed = 0;
  // The first function gives the button its title; the second runs on a press and returns the new
  // title.
  setSettingsExtras({{[] { return std::string("Export"); }, [&pressed](PauseLayer&) {
                        ++pressed;
                        return std::string("Saved");
                      }}});
  PauseLayer* settings = open(game, PauseLayer::getLayer(game));
  // The open dialog must keep its own copy, since the press below still has to work. Clearing this
  // early means a failed check cannot leave later tests a lambda that refers to the local counter.
  setSettingsExtras({});
  ASSERT_NE(button(settings, kSettingsExtraFirstTag), nullptr);
  EXPECT_EQ(title(settings, kSettingsExtraFirstTag), "Export");
  press(settings, kSettingsExtraFirstTag);
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(title(settings, kSettingsExtraFirstTag), "Saved");
  EXPECT_NE(settings->getParent(), nullptr) << "the dialog stays open";
  // Above the dialog's own buttons and inside the panel.
  EXPECT_GT(button(settings, kSettingsExtraFirstTag)->getPositionY(), button(settings, 0)->getPositionY() + 20);
}

TEST_F(ContinueAndSettings, LeaveActsByTheScreenBeneath) {
  // The game screen before the first shot: back to the map.
  PauseLayer* settings = open(game, PauseLayer::getLayer(game));
  press(settings, 1);
  EXPECT_EQ(game->state().pendingDialog, "LevelLayer");
  EXPECT_EQ(settings->getParent(), nullptr);

  bool levelMap = false;
  registerScreen(Screen::LevelMap, [&levelMap] {
    levelMap = true;
    return engine::Scene::create();
  });
  engine::Scene* scene = engine::Scene::create();
  MapStandIn* up = MapStandIn::create(Screen::UpMap);
  scene->addChild(up);
  engine::Director::getInstance().replaceScene(scene);
  frames(1);
  press(open(up, PauseLayer::getLayer()), 1);
  EXPECT_TRUE(levelMap) << "the Up map leads to the level map";
  EXPECT_FALSE(engine::Director::getInstance().hasEnded());
  // Lets the switch to the level map finish before the next scene is put in its place.
  frames(1);

  scene = engine::Scene::create();
  MapStandIn* map = MapStandIn::create(Screen::LevelMap);
  scene->addChild(map);
  engine::Director::getInstance().replaceScene(scene);
  frames(1);
  press(open(map, PauseLayer::getLayer()), 1);
  EXPECT_TRUE(engine::Director::getInstance().hasEnded()) << "the level map ends the application";
  // The director is a singleton, so its ended state would otherwise carry over into later tests.
  engine::Director::getInstance().reset();
}

}  // namespace
