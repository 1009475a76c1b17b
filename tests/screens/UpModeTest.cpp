// The Up-mode map and its dialogs on the shipped layouts: the rung title and its animation, the
// start gates, the stage draw and the refusal of a stage the table lacks, the buttons, the back
// key, and the start, win and fail dialogs that lead back to the ladder.
#include <gtest/gtest.h>

#include "Classes/bridge/ShareCallback.h"
#include "Classes/dialogs/AddHeartLayer.h"
#include "Classes/dialogs/GameFailUpLayer.h"
#include "Classes/dialogs/GameWinUpLayer.h"
#include "Classes/dialogs/LevelDetailUpLayer.h"
#include "Classes/dialogs/NoMoreLevelLayer.h"
#include "Classes/dialogs/PauseLayer.h"
#include "Classes/dialogs/RewardCoinsLayer.h"
#include "Classes/dialogs/UpModeLockLayer.h"
#include "Classes/services/Analytics.h"
#include "Classes/services/LocalizedString.h"
#include "engine/node/ParticleSystem.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "host/desktop/DesktopHost.h"
#include "tests/screens/UpModeFixture.h"

using namespace engine;

namespace {

// Checks the Up mode from outside: a test stores progress in GameData, writes a stage table where
// it needs its own, puts a screen up with openUpMap or play, presses buttons, and then reads
// GameData, the running screen and its dialogs. Scene changes and fades need frames to pass, so
// frame counts sit between a press and the checks that depend on them. The analytics, log, host
// and audio records are emptied by reading them, so tests read them once just before the step they
// measure. Tests that loop over cases reset the Director at the end of each round, so the next one
// opens its first scene afresh.
class UpMode : public UpModeFixture {
 protected:
  // A star is lit when its sprite shows the frame images/dxx2.png. A null node or one that is not
  // a sprite counts as unlit, so a false result alone does not prove that the star is there.
  static bool lit(Node* star) {
    auto* sprite = dynamic_cast<Sprite*>(star);
    return sprite && sprite->isFrameDisplayed(SpriteFrameCache::getInstance().getSpriteFrameByName("images/dxx2.png"));
  }
  // Takes all recorded calls and keeps those that contain the name in quotes, so a longer event
  // name that merely starts with it does not match. The other calls are consumed too, so one
  // recorded stretch can be searched for only one name.
  static std::vector<std::string> analyticsNamed(const std::string& name) {
    std::vector<std::string> found;
    for (const auto& call : AnalyticsRecorder::getInstance().takeCalls()) {
      if (call.find("\"" + name + "\"") != std::string::npos) found.push_back(call);
    }
    return found;
  }
  // Fetched when the test object is built, before SetUp runs, and used for the whole test,
  // Director resets included. It relies on the GameData instance staying the same one.
  GameData* data = GameData::getInstance();
};

// Status 0 means there is no climb or fall to show: the title has its final text and full opacity
// after the first frame, and no action runs on it.
TEST_F(UpMode, EnteringWithStatus0ShowsTheRungAtOnce) {
  data->setUpLevel(7);
  data->setUpStatus(0);
  UpLevelLayer* map = openUpMap();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(titleText(map), "Rung 7");
  EXPECT_EQ(map->title()->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(map->title()->getOpacity(), 255);
  // What the layout's load fills in.
  auto label = [map](const char* name) { return dynamic_cast<Label*>(map->getChildByName(name)); };
  ASSERT_NE(label("lbInfo"), nullptr);
  EXPECT_EQ(label("lbInfo")->getString(), LocalizedString("up_level_fail_info", ""));
  EXPECT_EQ(label("lbVersion")->getString(), "Version 1.20.1");
  Node* buttons = map->getChildByName("layerButtons");
  Node* levels = map->getChildByName("levels");
  EXPECT_FALSE(buttons->getChildByTag(11)->isVisible());
  EXPECT_FALSE(levels->getChildByTag(22)->isVisible());
  EXPECT_FALSE(levels->getChildByTag(23)->isVisible());
  EXPECT_EQ(dynamic_cast<ControlButton*>(startButton(map))->getTitleForState(ControlButton::State::Normal), "Climb");
}

// The title starts at the rung the player came from. With status 1 that is one below the current
// rung but not under 1, so 12 gives 11 and 1 stays 1. With status 2 it is the current rung minus
// the stored difference: 8 - (-2) = 10.
TEST_F(UpMode, ClimbAndFallFadeFromTheRungBeforeIntoTheCurrentOne) {
  struct Case {
    int status, upLevel, upDiff;
    const char *before, *after;
  } cases[] = {{1, 12, 0, "Rung 11", "Rung 12"}, {1, 1, 0, "Rung 1", "Rung 1"}, {2, 8, -2, "Rung 10", "Rung 8"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    data->setUpLevel(c.upLevel);
    data->setUpDiff(c.upDiff);
    data->setUpStatus(c.status);
    UpLevelLayer* map = openUpMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(titleText(map), c.before);
    // openUpMap has already run one frame, which makes 28 in all. A fade from 255 over 0.5 s has
    // about 17 left at 0.467 s, hence the bound of 30 while the old text still stands.
    frames(27);  // 28 frames: 0.467 s of the 0.5 s fade
    EXPECT_EQ(titleText(map), c.before);
    EXPECT_LT(map->title()->getOpacity(), 30);
    // Frame 31 is just past the half second at which the text is swapped, while the title is
    // nearly invisible.
    frames(3);
    EXPECT_EQ(titleText(map), c.after);
    // Now 61 frames have run, a little over one second, so the fade back in has ended as well.
    frames(30);
    EXPECT_EQ(map->title()->getOpacity(), 255);
    EXPECT_EQ(map->title()->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(data->getUpStatus(), c.status) << "only the start button clears the status";
    Director::getInstance().reset();
  }
}

// The order inside the start button matters here: the status is cleared even though the start is
// then refused. The refusal comes before any stage is drawn and before the mode changes, so the
// stage stays at -1 and the mode at 0.
TEST_F(UpMode, StartWithoutLivesAsksForLivesAfterClearingTheStatus) {
  data->setUpStatus(1);
  data->setLifeCount(0);
  UpLevelLayer* map = openUpMap();
  ASSERT_NE(map, nullptr);
  press(startButton(map));
  EXPECT_EQ(data->getUpStatus(), 0);
  auto* lives = topDialog<AddHeartLayer>();
  ASSERT_NE(lives, nullptr);
  EXPECT_EQ(lives->getLocalZOrder(), 50);
  EXPECT_EQ(dialogs().size(), 1u);
  EXPECT_EQ(data->getUpCurrentLevelTmp(), -1);
  EXPECT_EQ(data->getCurrentMode(), 0);
}

TEST_F(UpMode, FrontierFiftyOneReachesRungHundredButNotHundredAndOne) {
  writeStageTable(440);
  data->setMaxLevel(51);
  // Rung 101 has to come first. Its check expects the stored stage to be still -1, and the
  // successful start of rung 100 leaves a drawn stage behind.
  for (int rung : {101, 100}) {
    data->setUpLevel(rung);
    UpLevelLayer* map = openUpMap();
    ASSERT_NE(map, nullptr);
    // Drops whatever opening the map has recorded, so that the events counted below come from the
    // press.
    AnalyticsRecorder::getInstance().takeCalls();
    press(startButton(map));
    frames(1);
    if (rung == 101) {
      auto* message = topDialog<UpModeLockLayer>();
      ASSERT_NE(message, nullptr);
      EXPECT_EQ(message->getLocalZOrder(), 100);
      EXPECT_EQ(labelText(message, "lbContent"), LocalizedString("up_level_up_limit", ""));
      EXPECT_EQ(data->getUpCurrentLevelTmp(), -1) << "no stage is drawn past the limit";
      EXPECT_TRUE(analyticsNamed("up_level_start").empty());
    } else {
      auto* start = topDialog<LevelDetailUpLayer>();
      ASSERT_NE(start, nullptr);
      EXPECT_EQ(start->getLocalZOrder(), 0);
      EXPECT_EQ(data->getCurrentMode(), 1);
      int stage = data->getUpCurrentLevelTmp();
      EXPECT_GE(stage, 11);
      // The highest stage that may be drawn lies ten past the frontier: 51 + 10 = 61. The lowest
      // is 11.
      EXPECT_LE(stage, 61);
      auto events = analyticsNamed("up_level_start");
      ASSERT_EQ(events.size(), 1u);
      // The start event carries the rung as its count, not the stage that was drawn.
      EXPECT_NE(events[0].find("\"param.__ct__\":\"100\""), std::string::npos) << events[0];
    }
    Director::getInstance().reset();
  }
}

// Stored values of 0, 441 and -1 lie outside the valid range and are replaced by a draw, while 15
// is inside it and survives the start unchanged.
TEST_F(UpMode, AStoredStageOutsideOneTo440IsRedrawnAndAChosenOneKept) {
  writeStageTable(440);
  data->setMaxLevel(60);
  data->setUpLevel(3);
  for (int stored : {0, 441, -1, 15}) {
    data->setUpCurrentLevelTmp(stored);
    UpLevelLayer* map = openUpMap();
    ASSERT_NE(map, nullptr);
    map->startCurrentRung();
    int stage = data->getUpCurrentLevelTmp();
    if (stored == 15) {
      EXPECT_EQ(stage, 15);
    } else {
      EXPECT_GE(stage, 11) << stored;
      // Frontier 60 plus ten gives the upper bound of 70.
      EXPECT_LE(stage, 70) << stored;
    }
    EXPECT_NE(topDialog<LevelDetailUpLayer>(), nullptr);
    Director::getInstance().reset();
  }
}

// Stage 30 lies between 1 and 440, so the start keeps it instead of drawing anew, and only the
// table decides: with 20 stages it is refused, with 440 it opens. A refusal takes no life, leaves
// the mode alone, reports no start event and sets the stored stage back to -1.
TEST_F(UpMode, AStageTheTableLacksIsRefusedWithoutCostAndTheNextStartDrawsAgain) {
  // The shipped table is short while levels are being made; a full one holds every stage.
  for (int stages : {20, 440}) {
    SCOPED_TRACE(std::to_string(stages) + " stages");
    writeStageTable(stages);
    data->setMaxLevel(60);
    data->setUpLevel(5);
    data->setUpCurrentLevelTmp(30);
    // Set in each round so that the mode check below shows what this start did, not what the round
    // before left.
    data->setCurrentMode(0);
    UpLevelLayer* map = openUpMap();
    ASSERT_NE(map, nullptr);
    takeLogLines();
    AnalyticsRecorder::getInstance().takeCalls();
    press(startButton(map));
    frames(1);
    EXPECT_EQ(upMap(), map) << "the player stays on the Up map";
    EXPECT_EQ(data->getLifeCount(), 5);
    if (stages == 20) {
      bool named = false;
      // The space after 30 keeps a longer number such as 301 from matching.
      for (const auto& line : takeLogLines()) named |= line.find("stage 30 ") != std::string::npos;
      EXPECT_TRUE(named);
      EXPECT_EQ(topDialog<LevelDetailUpLayer>(), nullptr);
      auto* message = topDialog<UpModeLockLayer>();
      ASSERT_NE(message, nullptr);
      EXPECT_EQ(labelText(message, "lbContent"), LocalizedString("up_level_stage_missing", ""));
      EXPECT_EQ(data->getCurrentMode(), 0);
      EXPECT_EQ(data->getUpCurrentLevelTmp(), -1);
      EXPECT_TRUE(analyticsNamed("up_level_start").empty());
      // Every later start either opens a stage the table holds or refuses again: never more.
      for (int i = 0; i < 40; ++i) {
        // The last round's dialog must go first, or topDialog could report it as the result of
        // this start. dialogs() returns a vector of its own, so removing children does not disturb
        // the loop.
        for (BaseLayer* dialog : dialogs()) dialog->removeFromParent();
        map->startCurrentRung();
        int stage = data->getUpCurrentLevelTmp();
        if (topDialog<LevelDetailUpLayer>()) {
          EXPECT_GE(stage, 11);
          EXPECT_LE(stage, 20);
        } else {
          EXPECT_EQ(stage, -1);
          EXPECT_NE(topDialog<UpModeLockLayer>(), nullptr);
        }
      }
    } else {
      EXPECT_NE(topDialog<LevelDetailUpLayer>(), nullptr);
      EXPECT_EQ(data->getUpCurrentLevelTmp(), 30);
      EXPECT_EQ(data->getCurrentMode(), 1);
    }
    Director::getInstance().reset();
    // openUpMap loads the table through loadStageTableOnce, so the short table is dropped here to
    // let the next round read the full one.
    GameData::getInstance()->clearStages();
  }
}

TEST_F(UpMode, ButtonsOpenTheirDialogsAndReportTheirEvents) {
  data->setCoinsCount(77);
  data->setLifeCount(3);
  UpLevelLayer* map = openUpMap();
  ASSERT_NE(map, nullptr);
  Node* buttons = map->getChildByName("layerButtons");
  AnalyticsRecorder::getInstance().takeCalls();
  // The coin store hands over at once down its chain, which ends in the rewarded-coins dialog.
  struct Case {
    int tag;
    const char* event;
    const char* count;
  } cases[] = {{0, "level_click_add_coins_up", "77"}, {3, "level_click_add_coins_up", "77"},
               {10, "level_click_add_life_up", "3"}};
  // Tags 0 and 3 report the same event name. Each round still expects exactly one event, because
  // analyticsNamed has emptied the recorder in the round before. The count in the event is the
  // player's coins for the store and the lives for tag 10.
  for (const auto& c : cases) {
    press(buttons->getChildByTag(c.tag));
    frames(1);
    if (c.tag == 10) {
      ASSERT_NE(topDialog<AddHeartLayer>(), nullptr);
      EXPECT_EQ(topDialog<AddHeartLayer>()->getLocalZOrder(), 50);
    } else {
      EXPECT_NE(topDialog<RewardCoinsLayer>(), nullptr) << c.tag;
    }
    auto events = analyticsNamed(c.event);
    ASSERT_EQ(events.size(), 1u) << c.tag;
    EXPECT_NE(events[0].find(std::string("\"param.__ct__\":\"") + c.count + "\""), std::string::npos) << events[0];
    // Clears the screen for the next button, whose dialog is looked up as the top one.
    for (BaseLayer* dialog : dialogs()) dialog->removeFromParent();
  }
  press(buttons->getChildByTag(2));
  ASSERT_NE(topDialog<PauseLayer>(), nullptr);
  EXPECT_EQ(topDialog<PauseLayer>()->getLocalZOrder(), 50);
  frames(12);  // popped in
  // Button 0 of the settings closes the dialog at once: it is gone before another frame runs.
  press(dialogButton(topDialog<PauseLayer>(), 0));
  EXPECT_EQ(topDialog<PauseLayer>(), nullptr);
  // Empties the host's record so that the single call expected next can only come from button 4.
  host::DesktopHost::getInstance().takeCalls();
  press(buttons->getChildByTag(4));
  auto calls = host::DesktopHost::getInstance().takeCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_NE(calls[0].find("startExchangeAd"), std::string::npos) << calls[0];

  // Leaving through the settings over the Up map goes to the level map.
  press(buttons->getChildByTag(2));
  frames(12);
  press(dialogButton(topDialog<PauseLayer>(), 1));
  frames(1);
  EXPECT_NE(dynamic_cast<LevelMapStandIn*>(Director::getInstance().getRunningScene()->getChildren().front()), nullptr);
}

TEST_F(UpMode, BackKeyGoesToTheLevelMap) {
  ASSERT_NE(openUpMap(), nullptr);
  auto& dispatcher = Director::getInstance().getEventDispatcher();
  // A full key stroke, down and up, followed by one frame for the change of scene.
  dispatcher.dispatchKey(KeyCode::Back, true);
  dispatcher.dispatchKey(KeyCode::Back, false);
  frames(1);
  EXPECT_NE(dynamic_cast<LevelMapStandIn*>(screen()), nullptr) << "the level map, not the end of the application";
}

// The stage and the rung are separate numbers here: stage 15 supplies the stars and the score
// target, while the label names rung 9. The best score of 200 meets the thresholds 100 and 200 but
// not 300, so two stars are lit and reaching a threshold exactly counts.
TEST_F(UpMode, StartDialogShowsTheStagesNormalModeStarsAndPlaysIt) {
  writeWinnableStages(440, 15);
  data->setMaxLevel(60);
  data->setUpLevel(9);
  data->setUpCurrentLevelTmp(15);
  data->setLevelMaxScore(15, 200);  // exactly the second star of the stage
  UpLevelLayer* map = openUpMap();
  ASSERT_NE(map, nullptr);
  press(startButton(map));
  auto* start = topDialog<LevelDetailUpLayer>();
  ASSERT_NE(start, nullptr);
  Node* stars = start->memberNode("starLayer");
  EXPECT_TRUE(lit(stars->getChildByTag(0)));
  EXPECT_TRUE(lit(stars->getChildByTag(1)));
  EXPECT_FALSE(lit(stars->getChildByTag(2)));
  EXPECT_EQ(labelText(start, "lbLevel"), "Up mode · Rung 9");
  EXPECT_EQ(labelText(start, "lbScoreTarget"), "1 star: 100");
  EXPECT_EQ(labelText(start, "lbTargetType"), LocalizedString("target_score_complete", ""));
  EXPECT_EQ(labelText(start, "lbTitle"), "");
  EXPECT_TRUE(start->getChildByTag(BaseLayer::kDimTag) == nullptr) << "a plain dialog";

  // Button 0 only closes the dialog. The map stays the same object and stage 15 stays stored,
  // which is why the second start below plays stage 15 again.
  press(dialogButton(start, 0));
  frames(1);
  EXPECT_TRUE(dialogs().empty());
  EXPECT_EQ(upMap(), map);

  press(startButton(map));
  press(dialogButton(topDialog<LevelDetailUpLayer>(), 1));
  frames(2);
  auto* game = dynamic_cast<GameScene*>(screen());
  ASSERT_NE(game, nullptr);
  EXPECT_TRUE(game->state().hasStage);
  EXPECT_EQ(game->state().stage.stageid, 15);
  EXPECT_EQ(data->getLifeCount(), 5) << "the life goes at the first shot";
}

// Stage 300 is in the table, so the start dialog opens as usual and the failure comes only when
// Play tries to build the game. The map stays up with no dialog, no life is taken, and the stored
// stage returns to -1 so that the next start does not run into the same stage.
TEST_F(UpMode, APlayButtonWhoseGameCannotBeBuiltStaysOnTheMapAndDrawsAgain) {
  writeStageTable(440);
  env.assets().write("share/map/m300", "not a level map");  // stage 300's map cannot be read
  data->setMaxLevel(400);
  data->setUpCurrentLevelTmp(300);
  UpLevelLayer* map = openUpMap();
  ASSERT_NE(map, nullptr);
  press(startButton(map));
  press(dialogButton(topDialog<LevelDetailUpLayer>(), 1));
  frames(2);
  EXPECT_EQ(upMap(), map);
  EXPECT_TRUE(dialogs().empty());
  EXPECT_EQ(data->getUpCurrentLevelTmp(), -1);
  EXPECT_EQ(data->getLifeCount(), 5);
}

// In a game started from the ladder, the leave button of the settings leads back to the Up map,
// not to the level map. No shot was fired, so the lives stay at 5, and unlike the result dialogs
// this way out does not clear the stage.
TEST_F(UpMode, LeavingARungBeforeItsFirstShotReturnsToTheLadderAndKeepsItsStage) {
  writeWinnableStages(440, 15);
  data->setMaxLevel(60);
  data->setUpCurrentLevelTmp(15);
  UpLevelLayer* map = openUpMap();
  ASSERT_NE(map, nullptr);
  press(startButton(map));
  press(dialogButton(topDialog<LevelDetailUpLayer>(), 1));
  frames(2);
  ASSERT_NE(dynamic_cast<GameScene*>(screen()), nullptr);
  auto& dispatcher = Director::getInstance().getEventDispatcher();
  dispatcher.dispatchKey(KeyCode::Back, true);
  dispatcher.dispatchKey(KeyCode::Back, false);
  frames(11);  // the settings dialog pops in
  auto* settings = topDialog<PauseLayer>();
  ASSERT_NE(settings, nullptr);
  press(dialogButton(settings, 1));
  frames(1);
  EXPECT_NE(upMap(), nullptr);
  EXPECT_EQ(data->getLifeCount(), 5);
  EXPECT_EQ(data->getUpCurrentLevelTmp(), 15) << "the rung keeps its stage until a result";
}

TEST_F(UpMode, WinDialogShowsTheRungItsScoreAndItsStars) {
  writeWinnableStages(440, 15);
  GameScene* game = play(15, 1);
  ASSERT_NE(game, nullptr);
  env.platform().headlessAudio().takeCalls();
  // The arguments appear below as 3 coins, a score of 5042, 2 stars and rung 12.
  auto* dialog = GameWinUpLayer::getLayer(3, 5042, 2, 12, game);
  ASSERT_TRUE(showDialog(game, dialog));
  EXPECT_EQ(labelText(dialog, "lbScore"), "Score: 5042");
  EXPECT_EQ(labelText(dialog, "lbCoins"), "Coins: 3");
  EXPECT_EQ(labelText(dialog, "lbTitle"), LocalizedString("up_win_title", ""));
  EXPECT_EQ(labelText(dialog, "lbLevel"), "Up mode · Rung 12");
  EXPECT_EQ(dialogButton(dialog, 2)->getTitleForState(ControlButton::State::Normal), "Play again");
  Node* stars = dialog->memberNode("starLayer");
  // The stars light one after another: the first between frames 17 and 19, about 0.3 s in, and the
  // second by frame 37. The checks on both sides of the first one pin down the delay.
  frames(17);  // 0.283 s
  EXPECT_FALSE(lit(stars->getChildByTag(0)));
  frames(2);  // 0.317 s
  EXPECT_TRUE(lit(stars->getChildByTag(0)));
  EXPECT_FALSE(lit(stars->getChildByTag(1)));
  frames(18);  // 0.617 s
  EXPECT_TRUE(lit(stars->getChildByTag(1)));
  // Two more seconds leave time for a third star, which must stay dark because the win earned two.
  frames(120);
  EXPECT_FALSE(lit(stars->getChildByTag(2)));
  int effects = 0;
  // The comparison adds 1 for each matching call, so the sum is the number of star sounds, one per
  // lit star.
  for (const auto& call : env.platform().headlessAudio().takeCalls()) effects += call == "effect sounds/star.wav";
  EXPECT_EQ(effects, 2);
}

TEST_F(UpMode, WinDialogLeavesForTheLadderWithTheClimb) {
  writeWinnableStages(440, 15);
  data->setUpLevel(12);
  // Tag 1 outside the Up mode does nothing; tag 0 always leaves, with the climb to show.
  for (int tag : {1, 0}) {
    GameScene* game = play(15, 1);
    ASSERT_NE(game, nullptr);
    data->setCurrentMode(tag == 1 ? 0 : 1);
    // Starts from 0 so that a status of 1 after the press can only have been set by the dialog.
    data->setUpStatus(0);
    auto* dialog = GameWinUpLayer::getLayer(2, 500, 1, 12, game);
    ASSERT_TRUE(showDialog(game, dialog));
    press(dialogButton(dialog, tag));
    frames(1);
    if (tag == 1) {
      EXPECT_EQ(screen(), game);
      EXPECT_EQ(topDialog<GameWinUpLayer>(), dialog);
      EXPECT_EQ(data->getUpStatus(), 0);
      EXPECT_EQ(data->getUpCurrentLevelTmp(), 15);
    } else {
      UpLevelLayer* map = upMap();
      ASSERT_NE(map, nullptr);
      EXPECT_EQ(data->getUpStatus(), 1);
      EXPECT_EQ(data->getUpCurrentLevelTmp(), -1);
      // The stored rung is already 12 when the dialog leaves. Status 1 makes the map start from 11
      // and fade to 12, which it has reached 31 frames later.
      EXPECT_EQ(titleText(map), "Rung 11");
      frames(31);
      EXPECT_EQ(titleText(map), "Rung 12");
    }
    Director::getInstance().reset();
  }
}

// The reward is tied to the current level, 33 here, and not to stage 15 being played. A result of
// 500 pays nothing, the first 200 takes the coins from 10 to 13 and marks the level as shared, and
// the second 200 finds that mark and pays nothing.
TEST_F(UpMode, ASharedWinPaysThreeCoinsOncePerLevel) {
  writeWinnableStages(440, 15);
  GameScene* game = play(15, 1);
  ASSERT_NE(game, nullptr);
  data->setCurrentLevel(33);
  data->setCoinsCount(10);
  auto* dialog = GameWinUpLayer::getLayer(2, 500, 1, 12, game);
  ASSERT_TRUE(showDialog(game, dialog));
  AnalyticsRecorder::getInstance().takeCalls();
  reportShareResult(500, "cancelled");
  EXPECT_EQ(data->getCoinsCount(), 10);
  reportShareResult(200, "ok");
  reportShareResult(200, "ok");
  EXPECT_EQ(data->getCoinsCount(), 13);
  EXPECT_TRUE(data->isLevelShared(33));
  int rewards = 0;
  for (const auto& call : AnalyticsRecorder::getInstance().takeCalls()) {
    // Counts a call only if it holds both the reward event and the text that names sharing as its
    // source, so other currency events do not add to the sum.
    rewards += call.find("rewardCurrency") != std::string::npos && call.find("关卡分享") != std::string::npos;
  }
  EXPECT_EQ(rewards, 1);
  dialog->removeFromParent();
  frames(1);
  reportShareResult(200, "ok");  // the dialog has gone and no longer listens
  EXPECT_EQ(data->getCoinsCount(), 13);
}

TEST_F(UpMode, BothFailButtonsClearTheStageAndReturnToTheLadder) {
  writeWinnableStages(440, 15);
  for (int tag : {0, 1}) {
    GameScene* game = play(15, 1);
    ASSERT_NE(game, nullptr);
    auto* dialog = GameFailUpLayer::getLayer(game);
    ASSERT_TRUE(showDialog(game, dialog));
    EXPECT_FALSE(dialogButton(dialog, 2)->isVisible());
    EXPECT_EQ(labelText(dialog, "lbTitle"), LocalizedString("up_fail_title", ""));
    EXPECT_EQ(labelText(dialog, "lbLevel"), LocalizedString("up_fail_level", ""));
    press(dialogButton(dialog, tag));
    // Checked before any frame runs: the press itself clears the stage, and the change of scene
    // follows in the next frame.
    EXPECT_EQ(data->getUpCurrentLevelTmp(), -1) << tag;
    frames(1);
    EXPECT_NE(upMap(), nullptr) << tag;
    Director::getInstance().reset();
  }
}

// Up the ladder and back down through the map, its start dialog, a game and the result dialog.
TEST_F(UpMode, AWholeClimbAndAWholeFall) {
  std::vector<StageInfo> stages;
  // Stage 16 gets a single move, so one missed shot uses it up. Every shooter gives colour 2,
  // which makes the outcome of each shot depend on the board alone.
  for (int i = 1; i <= 440; ++i) stages.push_back({i, i == 16 ? 1 : 7, 100, 200, 300, "2"});
  writeStages(stages);
  writeEncrypted("share/map/m15", csvMap({{0, 0, 0, 0, 0, 10, 10}}));  // the first shot wins
  writeEncrypted("share/map/m16", csvMap({{8, 0, 0, 0, 0, 1, 1}}));    // the only shot misses
  data->setMaxLevel(60);
  data->setUpLevel(12);
  data->setUpStatus(0);
  data->setUpCurrentLevelTmp(15);
  // Plays one rung from the Up map up to the moment the game opens a dialog, and returns the game,
  // or null if a screen is not the expected one. It uses EXPECT with explicit returns because
  // ASSERT macros cannot be used in a function that returns a value.
  auto playRung = [this]() -> GameScene* {
    UpLevelLayer* map = upMap();
    EXPECT_NE(map, nullptr);
    if (!map) return nullptr;
    press(startButton(map));
    press(dialogButton(topDialog<LevelDetailUpLayer>(), 1));
    frames(25);  // the first shot comes after the double-tap interval of Play
    auto* game = dynamic_cast<GameScene*>(screen());
    EXPECT_NE(game, nullptr);
    if (!game) return nullptr;
    EXPECT_EQ(data->getCurrentMode(), 1);
    shoot(game, 90);
    // Holds for both rungs only because each begins with 5 lives: the first is won and gives its
    // life back before the second starts.
    EXPECT_EQ(data->getLifeCount(), 4) << "a rung costs a life at its first shot";
    // Waits until the game has opened a dialog, with a limit of 600 frames, about ten seconds, so
    // that a game that never ends cannot hang the test.
    for (int i = 0; i < 600 && game->state().dialogsOpened == 0; ++i) frames(1);
    return game;
  };

  ASSERT_NE(openUpMap(), nullptr);
  GameScene* game = playRung();
  ASSERT_NE(game, nullptr);
  auto* win = childOfType<GameWinUpLayer>(game);
  ASSERT_NE(win, nullptr);
  EXPECT_EQ(data->getUpLevel(), 13);
  EXPECT_EQ(data->getLifeCount(), 5) << "a won rung gives its life back";
  frames(30);
  // Button 1 leaves for the ladder here because the game runs in the Up mode; in mode 0 the same
  // button does nothing.
  press(dialogButton(win, 1));
  frames(1);
  ASSERT_NE(upMap(), nullptr);
  EXPECT_EQ(titleText(upMap()), "Rung 12");
  frames(31);
  EXPECT_EQ(titleText(upMap()), "Rung 13");
  EXPECT_EQ(data->getUpCurrentLevelTmp(), -1);

  // The next rung draws its own stage; this one is made to miss.
  data->setUpCurrentLevelTmp(16);
  // The win has set the stored stage to -1, so without the value stored just above, this start
  // would draw a stage at random instead of the one built to miss.
  game = playRung();
  ASSERT_NE(game, nullptr);
  game->fail();  // the player gives up in the continue dialog
  auto* fail = childOfType<GameFailUpLayer>(game);
  ASSERT_NE(fail, nullptr);
  EXPECT_EQ(data->getUpLevel(), 12);
  // The map works out the rung it fades from with this difference: 12 - (-1) = 13, so the title
  // goes from 13 down to 12.
  EXPECT_EQ(data->getUpDiff(), -1);
  EXPECT_EQ(data->getLifeCount(), 4) << "a lost rung keeps its life";
  press(dialogButton(fail, 1));
  frames(1);
  ASSERT_NE(upMap(), nullptr);
  EXPECT_EQ(titleText(upMap()), "Rung 13");
  frames(31);
  EXPECT_EQ(titleText(upMap()), "Rung 12");
  EXPECT_EQ(data->getUpCurrentLevelTmp(), -1);
}

TEST_F(UpMode, NoMoreLevelsInvitesIntoTheUpMode) {
  Scene* scene = Scene::create();
  Director::getInstance().runWithScene(scene);
  // A null text leaves the dialog with its default message, while the second dialog below shows
  // the text it is given.
  auto* plain = NoMoreLevelLayer::getLayer(nullptr);
  ASSERT_TRUE(showDialog(scene, plain, 100));
  EXPECT_EQ(labelText(plain, "lbContent"), "The Up mode opens after level 50.");
  EXPECT_EQ(plain->getChildByTag(BaseLayer::kDimTag), nullptr);
  press(dialogButton(plain, 0));
  EXPECT_EQ(plain->getParent(), nullptr);

  // A pending fall is stored on purpose. The invitation's button 1 must clear it before the map
  // opens, or the title would fade from another rung; the final check for no running actions
  // depends on that.
  data->setUpStatus(2);
  auto* invite = NoMoreLevelLayer::getLayer(LocalizedString("level_not_open_up", ""));
  ASSERT_TRUE(showDialog(scene, invite, 100));
  EXPECT_EQ(labelText(invite, "lbContent"), LocalizedString("level_not_open_up", ""));
  press(dialogButton(invite, 1));
  EXPECT_EQ(data->getUpStatus(), 0);
  frames(1);
  UpLevelLayer* map = upMap();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->title()->getNumberOfRunningActions(), 0u);
}

}  // namespace
