// The dialogs over a level reach the game only through the host their opener hands them: over a
// plain scene with a recording host, every button that acts on the game calls the host, and a
// dialog opened without one (or already closed) asks nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Classes/bridge/ShareCallback.h"
#include "Classes/dialogs/GameBackLayer.h"
#include "Classes/dialogs/GameFailLayer.h"
#include "Classes/dialogs/GameFailUpLayer.h"
#include "Classes/dialogs/GameWinLayer.h"
#include "Classes/dialogs/PauseLayer.h"
#include "Classes/services/StageInfo.h"
#include "tests/support/GameFixture.h"

using namespace engine;

namespace {

class RecordingHost : public GameDialogHost {
 public:
  void addGameContinueBubbles(int n) override { calls.push_back("addGameContinueBubbles " + std::to_string(n)); }
  void fail() override { calls.push_back("fail"); }
  void onBack() override { calls.push_back("onBack"); }
  void updateCoins() override { calls.push_back("updateCoins"); }
  void openNoCoinsDialog() override { calls.push_back("openNoCoinsDialog"); }
  void leaveToMap() override { calls.push_back("leaveToMap"); }
  std::vector<std::string> calls;
};

class DialogHost : public GameFixture {
 public:
  void SetUp() override {
    GameFixture::SetUp();
    GameData* data = GameData::getInstance();
    data->addStage({0, 0, 0, 0, 0, "0"});
    data->addStage({1, 20, 1000, 2000, 3000, "0,1"});
    data->setCurrentLevel(1);
    data->setLifeCount(5);
    scene = Scene::create();
    Director::getInstance().runWithScene(scene);
    frames(1);
  }
  // Shows the dialog on the plain scene and lets its pop-in end.
  BaseLayer* open(BaseLayer* dialog) {
    kept.emplace_back(dialog);
    EXPECT_TRUE(showDialog(scene, dialog, 50));
    frames(12);
    return dialog;
  }
  void press(BaseLayer* dialog, int tag) {
    Node* button = dialog->memberNode("layerButtons")->getChildByTag(tag);
    ASSERT_NE(button, nullptr) << tag;
    tapCentreOf(button);
  }

  Scene* scene = nullptr;
  std::vector<RefPtr<BaseLayer>> kept;
  LevelState level;
};

TEST_F(DialogHost, EveryButtonThatActsOnTheGameCallsTheHost) {
  using Kind = GameBackLayer::Kind;
  struct Case {
    const char* name;
    std::function<BaseLayer*(GameDialogHost*)> make;
    int coins;
    std::function<void(DialogHost&, BaseLayer*)> act;
    std::vector<std::string> calls;
  };
  auto pressing = [](int tag) { return [tag](DialogHost& t, BaseLayer* d) { t.press(d, tag); }; };
  const Case cases[] = {
      {"continue bought", [this](GameDialogHost* h) { return GameBackLayer::getLayer(Kind::Continue, &level, h); }, 15,
       pressing(1), {"addGameContinueBubbles 10", "updateCoins"}},
      {"continue short of coins", [this](GameDialogHost* h) { return GameBackLayer::getLayer(Kind::Continue, &level, h); },
       14, pressing(1), {"openNoCoinsDialog"}},
      {"give up", [this](GameDialogHost* h) { return GameBackLayer::getLayer(Kind::Continue, &level, h); }, 0,
       pressing(2), {"fail"}},
      {"video continue", [this](GameDialogHost* h) { return GameBackLayer::getLayer(Kind::Continue, &level, h); }, 0,
       [](DialogHost&, BaseLayer* d) { static_cast<GameBackLayer*>(d)->onAdVideoRewarded(nullptr, nullptr); },
       {"addGameContinueBubbles 3"}},
      {"settings leave", [](GameDialogHost* h) { return PauseLayer::getLayer(h); }, 0, pressing(1), {"onBack"}},
      // No map is registered here: the way out falls back to the game.
      {"fail to the map", [](GameDialogHost* h) { return GameFailLayer::getLayer(h); }, 0, pressing(0), {"leaveToMap"}},
      {"up fail to the ladder", [](GameDialogHost* h) { return GameFailUpLayer::getLayer(h); }, 0, pressing(0),
       {"leaveToMap"}},
      {"win shared", [](GameDialogHost* h) { return GameWinLayer::getLayer(2, h); }, 0,
       [](DialogHost&, BaseLayer*) { reportShareResult(200, "ok"); }, {"updateCoins"}},
  };
  for (const Case& c : cases) {
    RecordingHost host;
    GameData::getInstance()->setCoinsCount(c.coins);
    GameData::getInstance()->setIsLevelShared(1, false);
    BaseLayer* dialog = c.make(&host);
    ASSERT_NE(dialog, nullptr) << c.name;
    open(dialog);
    c.act(*this, dialog);
    EXPECT_EQ(host.calls, c.calls) << c.name;
    if (dialog->getParent()) dialog->removeFromParent();
    frames(30);  // a touch within 0.4 s of a press that closed a dialog reaches nothing
  }
}

// A dialog without a host (a map opened it) and one already closed leave the game alone: the
// video's late reward and the quit button reach no game.
TEST_F(DialogHost, NoHostOrAClosedDialogReachesNoGame) {
  RecordingHost host;
  auto* continued = static_cast<GameBackLayer*>(open(GameBackLayer::getLayer(GameBackLayer::Kind::Continue, &level, &host)));
  continued->removeFromParent();
  continued->onAdVideoRewarded(nullptr, nullptr);
  EXPECT_TRUE(host.calls.empty());

  BaseLayer* settings = open(PauseLayer::getLayer());
  press(settings, 1);
  EXPECT_EQ(settings->getParent(), nullptr) << "the leave button still closes the dialog";
  EXPECT_TRUE(host.calls.empty());
}

}  // namespace
