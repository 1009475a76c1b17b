// The win and fail dialogs on the shipped layouts: the star sequence, the share reward, and where
// every button leads (a new game screen or the level map, registered here as plain test scenes).
#include <gtest/gtest.h>

#include "Classes/bridge/ShareCallback.h"
#include "Classes/dialogs/GameFailLayer.h"
#include "Classes/dialogs/GameWinLayer.h"
#include "Classes/services/Screens.h"
#include "engine/node/ParticleSystem.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "tests/support/GameFixture.h"

using namespace engine;

namespace {

class ResultMapProbe : public Scene {};
class GameProbe : public Scene {};

class ResultDialogs : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    GameData* data = GameData::getInstance();
    data->addStage({0, 0, 0, 0, 0, "0"});
    for (int level = 1; level <= 441; ++level) data->addStage({level, 20, 1000, 2000, 3000, "0,1"});
    registerScreen(Screen::LevelMap, [this] { return ++mapsMade, makeAutoreleased<ResultMapProbe>(); });
    registerScreen(Screen::Game, [this] { return ++gamesMade, makeAutoreleased<GameProbe>(); });
    scene = Scene::create();
    Director::getInstance().runWithScene(scene);
    frames(1);
    env.platform().headlessAudio().takeCalls();
  }
  void TearDown() override {
    registerScreen(Screen::LevelMap, nullptr);
    registerScreen(Screen::Game, nullptr);
    GameFixture::TearDown();
  }

  // A fresh test scene with this progress.
  void startOver(int level, int maxLevel, int lives) {
    GameData* data = GameData::getInstance();
    data->setCurrentLevel(level);
    data->setMaxLevel(maxLevel);
    data->setLifeCount(lives);
    scene = Scene::create();
    Director::getInstance().replaceScene(scene);
    frames(1);
  }
  // Opens a dialog on the test scene and lets its pop-in end.
  template <class D>
  D* open(D* dialog) {
    EXPECT_TRUE(showDialog(scene, dialog, 50));
    frames(12);
    return dialog;
  }
  // Presses the button tagged `tag` in "layerButtons" through the touch dispatch.
  void press(BaseLayer* dialog, int tag) {
    tapCentreOf(dialog->memberNode("layerButtons")->getChildByTag(tag));
  }
  // Where the last button went: "map", "game" or "stayed", after the scene switch has happened.
  std::string destination() {
    frames(1);
    Scene* running = Director::getInstance().getRunningScene();
    if (dynamic_cast<ResultMapProbe*>(running)) return "map";
    if (dynamic_cast<GameProbe*>(running)) return "game";
    return "stayed";
  }
  static int litStars(GameWinLayer* dialog) {
    SpriteFrame* lit = SpriteFrameCache::getInstance().findSpriteFrame("images/dxx2.png");
    int n = 0;
    for (int tag = 0; tag < 3; ++tag) {
      auto* star = dynamic_cast<Sprite*>(dialog->memberNode("starLayer")->getChildByTag(tag));
      n += star && lit && star->isFrameDisplayed(lit);
    }
    return n;
  }

  Scene* scene = nullptr;
  int mapsMade = 0, gamesMade = 0;
};

TEST_F(ResultDialogs, StarsLightOneByOneAt03_06And09Seconds) {
  GameData* data = GameData::getInstance();
  data->setCurrentLevel(7);
  data->setLevelMaxScore(7, 3000);
  RefPtr<GameWinLayer> dialog(GameWinLayer::getLayer(4, nullptr));
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(showDialog(scene, dialog.get(), 50));
  auto labels = [&](const char* name) { return dynamic_cast<Label*>(dialog->memberNode(name))->getString(); };
  EXPECT_EQ(labels("lbTitle"), "Level 7 cleared!");
  EXPECT_EQ(labels("lbScore"), "Score: 3000");
  EXPECT_EQ(labels("lbCoins"), "Coins: 4");
  auto* again = dynamic_cast<ControlButton*>(dialog->memberNode("layerButtons")->getChildByTag(2));
  EXPECT_EQ(again->getTitleForState(ControlButton::State::Normal), "Play again");

  // Star i lights in the frame that reaches 0.3 × (i + 1) seconds, with its sparkle and sound.
  int lit[3] = {-1, -1, -1};
  int sparkles = 0;
  for (int frame = 1; frame <= 70; ++frame) {
    frames(1);
    for (int i = 0; i < 3; ++i) {
      if (lit[i] < 0 && litStars(dialog.get()) > i) {
        lit[i] = frame;
        Node* star = dialog->memberNode("starLayer")->getChildByTag(i);
        for (Node* child : star->getParent()->getChildren()) {
          sparkles += dynamic_cast<ParticleSystem*>(child) && child->getPosition() == star->getPosition();
        }
      }
    }
  }
  EXPECT_EQ(sparkles, 3);
  EXPECT_EQ(lit[0], 18);
  EXPECT_EQ(lit[1], 36);
  EXPECT_EQ(lit[2], 54);
  int starSounds = 0;
  for (const auto& call : env.platform().headlessAudio().takeCalls()) {
    starSounds += call.find("sounds/star.mp3") != std::string::npos;
  }
  EXPECT_EQ(starSounds, 3);
}

TEST_F(ResultDialogs, ABestBelowTheFirstStarLightsNone) {
  GameData* data = GameData::getInstance();
  data->setCurrentLevel(3);
  data->setLevelMaxScore(3, 999);
  GameWinLayer* dialog = open(GameWinLayer::getLayer(1, nullptr));
  frames(120);
  EXPECT_EQ(litStars(dialog), 0);
  for (const auto& call : env.platform().headlessAudio().takeCalls()) {
    EXPECT_EQ(call.find("star"), std::string::npos) << call;
  }
}

TEST_F(ResultDialogs, WinButtonsLeadOnByTheFrontierAndTheLastLevel) {
  struct Case {
    int tag, level, maxLevel, lives;
    const char* expected;
    int levelAfter;
  } cases[] = {
      {1, 5, 9, 0, "game", 6},      // an earlier level is free to play
      {1, 8, 9, 0, "map", 8},       // the next level is the frontier and no life is left
      {1, 8, 9, 1, "game", 9},
      {1, 440, 441, 3, "map", 441}, // past the last level
      {1, 439, 441, 3, "game", 440},
      {2, 8, 9, 0, "game", 8},      // play again
      {0, 8, 9, 5, "map", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "tag " << c.tag << " level " << c.level << " ml " << c.maxLevel
                                    << " lives " << c.lives);
    startOver(c.level, c.maxLevel, c.lives);
    GameWinLayer* dialog = open(GameWinLayer::getLayer(2, nullptr));
    press(dialog, c.tag);
    EXPECT_EQ(destination(), c.expected);
    EXPECT_EQ(GameData::getInstance()->getCurrentLevel(), c.levelAfter);
  }
}

TEST_F(ResultDialogs, FailButtonsRetryOnlyWithALifeAndGoOnToTheNextLevel) {
  struct Case {
    int tag, level, maxLevel, lives;
    const char* expected;
    int levelAfter;
  } cases[] = {
      {1, 4, 4, 0, "map", 4},  // retry with no life
      {1, 4, 4, 1, "game", 4},
      {2, 3, 9, 0, "game", 4},
      {2, 3, 4, 0, "map", 3},  // the next level is the frontier and no life is left
      {2, 440, 441, 5, "map", 441},
      {0, 4, 4, 5, "map", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "tag " << c.tag << " level " << c.level << " lives " << c.lives);
    startOver(c.level, c.maxLevel, c.lives);
    GameFailLayer* dialog = open(GameFailLayer::getLayer(nullptr));
    EXPECT_EQ(dynamic_cast<Label*>(dialog->memberNode("lbTitle"))->getString(),
              "Level " + std::to_string(c.level) + " failed");
    press(dialog, c.tag);
    EXPECT_EQ(destination(), c.expected);
    EXPECT_EQ(GameData::getInstance()->getCurrentLevel(), c.levelAfter);
  }
}

// The scene changes at the next frame: a second tap before it neither moves the level on again
// nor builds another screen.
TEST_F(ResultDialogs, ASecondTapBeforeTheSceneChangesIsIgnored) {
  startOver(5, 9, 5);
  GameWinLayer* dialog = open(GameWinLayer::getLayer(1, nullptr));
  env.platform().headlessAudio().takeCalls();
  press(dialog, 1);
  press(dialog, 1);
  EXPECT_EQ(GameData::getInstance()->getCurrentLevel(), 6);
  EXPECT_EQ(gamesMade, 1);
  EXPECT_EQ(env.platform().headlessAudio().takeCalls().size(), 1u);  // one click sound
  EXPECT_EQ(destination(), "game");
}

TEST_F(ResultDialogs, ALevelPaysForItsFirstSuccessfulShareOnly) {
  GameData* data = GameData::getInstance();
  data->setCurrentLevel(12);
  data->setCoinsCount(10);
  {
    RefPtr<GameWinLayer> dialog(open(GameWinLayer::getLayer(1, nullptr)));
    reportShareResult(500, "cancelled");
    EXPECT_EQ(data->getCoinsCount(), 10);
    reportShareResult(200, "ok");
    reportShareResult(200, "ok");
    EXPECT_EQ(data->getCoinsCount(), 13);
    EXPECT_TRUE(data->isLevelShared(12));

    // A button moves the stored level on before the scene goes: a late share still counts for
    // the level that was won, and only once.
    data->setLifeCount(5);
    data->setMaxLevel(20);
    press(dialog.get(), 1);
    EXPECT_EQ(data->getCurrentLevel(), 13);
    reportShareResult(200, "ok");
    EXPECT_EQ(data->getCoinsCount(), 13);
    EXPECT_FALSE(data->isLevelShared(13));
    frames(2);
  }
  EXPECT_TRUE(g_ShareCallbacks.empty());

  // Shared before, elsewhere: nothing more.
  data->setCurrentLevel(5);
  data->setIsLevelShared(5, true);
  scene = Scene::create();
  Director::getInstance().replaceScene(scene);
  frames(1);
  open(GameWinLayer::getLayer(1, nullptr));
  reportShareResult(200, "ok");
  EXPECT_EQ(data->getCoinsCount(), 13);
}

// The game screen opens the real dialog when a level is won, refreshes its coins on a share, and
// records the way out when no map is registered.
TEST_F(ResultDialogs, TheGameScreenOpensTheWinDialogAndFallsBackWithoutAMap) {
  registerScreen(Screen::LevelMap, nullptr);
  GameData::getInstance()->clearStages();  // the level's own table
  GameScene* game = startLevel({{0, 0, 0, 0, 0, 10, 10}}, "2", 7);
  ASSERT_NE(game, nullptr);
  shoot(game, 90);
  for (int i = 0; i < 600 && game->state().dialogsOpened == 0; ++i) frames(1);
  auto* dialog = childOfType<GameWinLayer>(game);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(game->state().pendingDialog.empty());
  frames(12);
  int coins = GameData::getInstance()->getCoinsCount();
  reportShareResult(200, "ok");
  EXPECT_EQ(GameData::getInstance()->getCoinsCount(), coins + 3);
  json_t* state = json_object();
  game->inspect(state);
  EXPECT_STREQ(json_string_value(json_object_get(json_object_get(state, "labels"), "coins")),
               std::to_string(coins + 3).c_str());
  json_decref(state);
  press(dialog, 0);
  EXPECT_EQ(destination(), "stayed");
  EXPECT_EQ(game->state().pendingDialog, "LevelLayer");
  EXPECT_EQ(childOfType<GameWinLayer>(game), nullptr);
}

}  // namespace
