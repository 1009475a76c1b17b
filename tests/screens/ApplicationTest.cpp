// The application's launch, background and foreground, and the level start dialog.
#include <gtest/gtest.h>

#include "Classes/GameApplication.h"
#include "Classes/dialogs/LevelDetailLayer.h"
#include "Classes/screens/MainScene.h"
#include "Classes/services/Analytics.h"
#include "engine/platform/Device.h"
#include "tests/screens/ScreenFixture.h"

using namespace engine;

namespace {

// Runs the application through launch, background and foreground, then reads what that leaves
// behind: calls to the host, audio calls, analytics records, search paths and the director's
// running scene. The second fixture opens the level start dialog on a map and reads its nodes by
// name. Player data, the director and the file utilities are singletons shared by all cases, so
// each case sets the values it depends on before acting, and table loops that build scenes reset
// the director between rows. Recorded calls are emptied by reading them, so each comparison covers
// just what happened since the previous read.
class ApplicationTest : public ScreenFixture {
 protected:
  // The base set-up runs first, and the language is then fixed so that each test starts in English
  // whatever the machine uses.
  void SetUp() override {
    ScreenFixture::SetUp();
    setDeviceLanguage("en");
  }
  void TearDown() override {
    setDeviceLanguage("en");
    // Launching installs search paths for the device language. They live in a singleton, so
    // without this a Chinese path list would carry over into later tests.
    FileUtils::getInstance()->setSearchPaths({"./", "share/Localized_en"});
    ScreenFixture::TearDown();
  }
  GameApplication application;
};

// The delay is 1500 seconds for each missing life: with 2 lives (5 - 2) * 1500 = 4500, with none
// 7500. With full lives or reminders off nothing is sent, not even the cancel. The strings are
// compared as text, so the spelling of the method name and the quoted number both matter.
TEST_F(ApplicationTest, TheAlarmAsksForTheTimeUntilFiveLivesAreBack) {
  struct Case {
    int lives;
    bool notify;
    std::vector<std::string> sent;
  } cases[] = {
      {2, true,
       {R"({"calling_method_name":"canncelAllAlarm"})",
        R"({"calling_method_name":"startAlarm","calling_method_params":{"delaySeconds":"4500"}})"}},
      {0, true,
       {R"({"calling_method_name":"canncelAllAlarm"})",
        R"({"calling_method_name":"startAlarm","calling_method_params":{"delaySeconds":"7500"}})"}},
      {4, true,
       {R"({"calling_method_name":"canncelAllAlarm"})",
        R"({"calling_method_name":"startAlarm","calling_method_params":{"delaySeconds":"1500"}})"}},
      {5, true, {}},
      {2, false, {}},
  };
  for (const Case& c : cases) {
    // Both values are set before the application goes to the background, because the alarm is
    // decided at that moment.
    GameData::getInstance()->setLifeCount(c.lives);
    GameData::getInstance()->setNotify(c.notify);
    application.applicationDidEnterBackground();
    EXPECT_EQ(hostCalls(), c.sent) << c.lives << " lives, reminders " << c.notify;
    EXPECT_FALSE(Director::getInstance().isAnimating());
    // Coming back always cancels, whatever the lives and the reminder switch.
    application.applicationWillEnterForeground();
    // Reading the calls above emptied the list, so this sees the foreground's call alone.
    EXPECT_EQ(hostCalls(), std::vector<std::string>{R"({"calling_method_name":"canncelAllAlarm"})"});
    EXPECT_TRUE(Director::getInstance().isAnimating());
  }
}

TEST_F(ApplicationTest, MusicComesBackOnlyWhenItIsOn) {
  auto& audio = env.platform().headlessAudio();
  // Throws away whatever the set-up played, so the lists below start empty.
  audio.takeCalls();
  GameData::getInstance()->setMusicOn(false);
  application.applicationDidEnterBackground();
  application.applicationWillEnterForeground();
  // The pause is sent even with music off; the switch decides only whether the resume follows.
  EXPECT_EQ(audio.takeCalls(), std::vector<std::string>{"pause music"});
  GameData::getInstance()->setMusicOn(true);
  application.applicationDidEnterBackground();
  application.applicationWillEnterForeground();
  EXPECT_EQ(audio.takeCalls(), (std::vector<std::string>{"pause music", "resume music"}));
}

TEST_F(ApplicationTest, LaunchRecordsTheAnalyticsSettingsAndLandsOnTheMap) {
  // Set before launch because the launch reports this level to the game service, as the setLevel
  // record below shows.
  GameData::getInstance()->setMaxLevel(7);
  AnalyticsRecorder::getInstance().takeCalls();
  ASSERT_TRUE(application.applicationDidFinishLaunching());
  std::vector<std::string> calls = AnalyticsRecorder::getInstance().takeCalls();
  // Both the order of the calls and the order of the keys inside each record count, as whole
  // strings are compared.
  std::vector<std::string> expected = {
      R"({"call":"setDebugMode","on":"false","service":"events"})",
      R"({"appKey":"","call":"startSession","service":"events"})",
      R"({"call":"setCaptureUncaughtException","on":"true","service":"events"})",
      R"({"call":"setSessionContinueMillis","millis":"10000","service":"events"})",
      R"({"call":"callFunction","name":"updateOnlineConfig","service":"events"})",
      R"({"appId":"7A1E5C93D20B46F8E1A9C07B35D2E684","call":"start","channel":"App Store","service":"game"})",
      R"({"call":"setVerboseLog","on":"false","service":"game"})",
      R"({"account":"desktop-device","call":"setAccount","service":"game"})",
      R"({"call":"setAccountType","service":"game","type":"anonymous"})",
      R"({"call":"setLevel","level":"7","service":"game"})",
      R"({"call":"setGameServer","server":"en","service":"game"})",
  };
  EXPECT_EQ(calls, expected);
  Director& director = Director::getInstance();
  EXPECT_FLOAT_EQ(director.getContentScaleFactor(), 2);
  EXPECT_DOUBLE_EQ(director.getAnimationInterval(), 1.0 / 60);
  Scene* scene = director.getRunningScene();
  ASSERT_NE(scene, nullptr);
  // The title scene is what launch starts. It gives way to the map during the next frame, so this
  // check must come before the frame is run.
  EXPECT_NE(dynamic_cast<MainScene*>(scene->getChildren().front()), nullptr);
  EXPECT_GT(GameData::getInstance()->getStageCount(), 1u);  // the title loaded the stage table
  frames(1);
  EXPECT_NE(dynamic_cast<LevelLayer*>(director.getRunningScene()->getChildren().front()), nullptr);
  // Background and foreground stop and start the analytics session.
  application.applicationDidEnterBackground();
  application.applicationWillEnterForeground();
  EXPECT_EQ(AnalyticsRecorder::getInstance().takeCalls(),
            (std::vector<std::string>{R"({"call":"stopSession","service":"events"})",
                                      R"({"appKey":"","call":"startSession","service":"events"})"}));
}

TEST_F(ApplicationTest, TheDeviceLanguageChoosesTheSearchPaths) {
  // Installed at launch: a Chinese device finds its own banner, any other its English one.
  struct Case {
    const char* language;
    std::vector<std::string> paths;
    const char* bannerFolder;
  } cases[] = {{"zh", {"./", "share/Localized_zh", "share/Localized_en"}, "Localized_zh"},
               {"fr", {"./", "share/Localized_en"}, "Localized_en"},
               {"en", {"./", "share/Localized_en"}, "Localized_en"}};
  for (const Case& c : cases) {
    // The language must be set before the launch, which is when the paths are chosen.
    setDeviceLanguage(c.language);
    ASSERT_TRUE(application.applicationDidFinishLaunching());
    std::vector<std::string> paths = FileUtils::getInstance()->getSearchPaths();
    // Guards the iterator arithmetic below, which would step before the beginning of a shorter
    // list.
    ASSERT_GE(paths.size(), c.paths.size());
    // Compares the tail of the list, so entries placed in front of these paths do not matter.
    EXPECT_EQ(std::vector<std::string>(paths.end() - static_cast<long>(c.paths.size()), paths.end()), c.paths)
        << c.language;
    // The lookup takes the first path that has the file, so the Chinese folder wins over the
    // English one listed after it.
    std::string banner = FileUtils::getInstance()->fullPathForFilename("text/text_left_10_bubbles.png");
    EXPECT_NE(banner.find(c.bannerFolder), std::string::npos) << banner;
    Director::getInstance().reset();
  }
}

class LevelDetailTest : public ScreenFixture {
 protected:
  // The map opens the dialog for a level as a tap does.
  LevelDetailLayer* open(int level) {
    // The level asked for is also the highest one reached, so it is open, and the map starts on
    // its first page.
    map = openMap(level, 1);
    GameData::getInstance()->setCurrentLevel(level);
    GameData::getInstance()->setCurrentMode(0);
    auto* dialog = LevelDetailLayer::getLayer(level);
    EXPECT_TRUE(showDialog(map, dialog));
    // A quarter of a second at 60 frames lets the opening run before the dialog is read or
    // pressed.
    frames(15);
    return dialog;
  }
  // Counts the children tagged 0 to 2 that show the lit picture, each match adding 1. All three
  // must exist and be sprites, as the cast is not checked.
  static int litStars(LevelDetailLayer* dialog) {
    Node* stars = dialog->memberNode("starLayer");
    SpriteFrame* lit = SpriteFrameCache::getInstance().findSpriteFrame("images/dxx2.png");
    int count = 0;
    for (int i = 0; i < 3; ++i) count += dynamic_cast<Sprite*>(stars->getChildByTag(i))->isFrameDisplayed(lit);
    return count;
  }
  // The cast is unchecked, so the name must belong to a label.
  static std::string label(LevelDetailLayer* dialog, const char* name) {
    return static_cast<Label*>(dialog->memberNode(name))->getString();
  }
  // Set by open(), and replaced each time it is called again.
  LevelLayer* map = nullptr;
};

TEST_F(LevelDetailTest, ShowsTheStarsOfTheBestScoreAndTheFirstStarTarget) {
  const StageInfo* stage = GameData::getInstance()->getStage(2);
  ASSERT_NE(stage, nullptr);
  struct Case {
    // Reaching a target exactly earns its star, while one point below the two-star target still
    // gives one.
    int best, stars;
  } cases[] = {{0, 0}, {stage->onestar, 1}, {stage->twostar - 1, 1}, {stage->twostar, 2}, {stage->threestar, 3}};
  for (const Case& c : cases) {
    // Stored before the dialog is opened, which is when the stars are set up.
    GameData::getInstance()->setLevelMaxScore(2, c.best);
    LevelDetailLayer* dialog = open(2);
    EXPECT_EQ(litStars(dialog), c.stars) << "best " << c.best;
    // The target shown stays that of the first star, even when the best score has passed it.
    EXPECT_EQ(label(dialog, "lbScoreTarget"), "1 star: " + std::to_string(stage->onestar));
    EXPECT_EQ(label(dialog, "lbTitle"), "Level 2");
    Director::getInstance().reset();
  }
}

TEST_F(LevelDetailTest, CloseKeepsTheMapAndPlayStartsTheStoredLevelWithNoLifeCheck) {
  LevelDetailLayer* dialog = open(2);
  // Button 0 closes and button 1 plays. Closing takes the dialog off the map at once, with no
  // frame in between.
  static_cast<ControlButton*>(dialog->memberNode("layerButtons")->getChildByTag(0))
      ->sendActionsForControlEvents(ControlEvent::TouchUpInside);
  EXPECT_EQ(childOf<LevelDetailLayer>(map), nullptr);
  Scene* mapScene = Director::getInstance().getRunningScene();

  // Play must start even with no lives: the check for lives belongs to the tap on the map's icon,
  // not to this dialog.
  GameData::getInstance()->setLifeCount(0);
  dialog = open(1);
  static_cast<ControlButton*>(dialog->memberNode("layerButtons")->getChildByTag(1))
      ->sendActionsForControlEvents(ControlEvent::TouchUpInside);
  // The new scene takes over on the next frame.
  frames(1);
  Scene* running = Director::getInstance().getRunningScene();
  EXPECT_NE(running, mapScene);
  auto* game = dynamic_cast<GameScene*>(running->getChildren().front());
  ASSERT_NE(game, nullptr) << GameScene::lastBuildError();
}

}  // namespace
