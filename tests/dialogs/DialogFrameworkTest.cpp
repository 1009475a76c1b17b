// The dialog framework: binding, titles, the dim layer and pop-in, touch swallowing, the message
// dialog, on layout files of the test's own.
#include <gtest/gtest.h>

#include "Classes/dialogs/BaseLayer.h"
#include "Classes/dialogs/UpModeLockLayer.h"
#include "Classes/services/GameData.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/node/LayerColor.h"
#include "engine/ui/Label.h"
#include "tests/support/GameEnvironment.h"

using namespace engine;

namespace {

// A plain dialog with a button list, a member of the wrong kind and a title key nobody defines.
class PlainProbe : public BaseLayer {
 public:
  // The names given to member() are the keys the layout files use in their "member" fields.
  // lbWrong is bound as a Label while the layout supplies a Sprite under that name, which is how
  // the kind check gets exercised.
  PlainProbe() : BaseLayer("PlainProbe", Entrance::Plain, Buttons::List) {
    member("layerButtons", layerButtons);
    member("lbTitle", lbTitle);
    member("lbWrong", lbWrong);
  }
  // Returns null when the layout cannot be read, so callers check the result before using it.
  static PlainProbe* getLayer() { return openLayout<PlainProbe>("PlainProbe"); }
  std::vector<int> clicked;
  RefPtr<Layer> layerButtons;
  RefPtr<Label> lbTitle;
  RefPtr<Label> lbWrong;

 protected:
  // The tag is recorded before close() runs, so the press that closes the dialog shows up in
  // clicked as well.
  void onButton(int tag, Ref*) override {
    clicked.push_back(tag);
    if (tag == 1) close();
  }
};

// The slots are tag, title and x. The y of 100 is fixed, which is why the tests tap at y 100 to
// hit a button.
const char* kButton =
    R"({"kind": "ControlButton", "tag": %d, "title": "%s", "handler": "onButtonClicked",
        "position": [%d, 100], "size": [80, 40]})";

std::string button(int tag, const char* title, int x) {
  char text[512];
  std::snprintf(text, sizeof text, kButton, tag, title, x);
  return text;
}

class DialogFramework : public ::testing::Test {
 protected:
  // Both layouts are written before a test opens a dialog, because getLayer() reads them by name
  // at that moment.
  void SetUp() override {
    env.assets().write("layout/PlainProbe.json",
                       R"({"kind": "PlainProbe", "children": [
                            {"kind": "Label", "member": "lbTitle", "text": "hello"},
                            {"kind": "Sprite", "member": "lbWrong"},
                            {"kind": "Layer", "member": "layerButtons", "children": [)" +
                           button(0, "no_such_key_anywhere", 60) + "," + button(1, "btn_close", 200) + "]}]}");
    env.assets().write("layout/UpModeLockLayer.json",
                       R"({"kind": "UpModeLockLayer", "children": [
                            {"kind": "Layer", "member": "contentLayer", "children": [
                              {"kind": "Label", "member": "lbContent"},
                              {"kind": "Node", "member": "layerButtons", "children": [)" +
                           button(7, "btn_ok", 160) + "]}]}]}");
    scene = Scene::create();
    screenTouches = 0;
    // This listener stands for the screen under the dialogs. It claims whatever reaches it and
    // counts it, so screenTouches rises only for touches that no dialog has swallowed.
    auto* screenListener = EventListenerTouchOneByOne::create();
    screenListener->onTouchBegan = [this](Touch*, Event*) { return ++screenTouches, true; };
    Director::getInstance().getEventDispatcher().addEventListenerWithFixedPriority(screenListener, 1, scene);
    Director::getInstance().runWithScene(scene);
    // The first frame makes the scene current. The log and audio records are emptied after it, so
    // a test sees only what it caused itself.
    frames(1);
    takeLogLines();
    env.platform().headlessAudio().takeCalls();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) Director::getInstance().drawFrame(1.0f / 60);
  }
  // Began and Ended arrive at the same point with no frame between them, so nothing can move or
  // close in the middle of a tap.
  void tap(float x, float y) {
    auto& d = Director::getInstance().getEventDispatcher();
    d.dispatchTouch(EventDispatcher::TouchPhase::Began, {x, y});
    d.dispatchTouch(EventDispatcher::TouchPhase::Ended, {x, y});
  }
  // Looks at direct children only: a LayerColor deeper in the dialog would not count as its dim
  // layer.
  static int dimLayers(Node* dialog) {
    int n = 0;
    for (Node* child : dialog->getChildren()) n += dynamic_cast<LayerColor*>(child) != nullptr;
    return n;
  }

  GameEnvironment env;
  // A plain pointer that owns nothing; the director keeps the running scene alive.
  Scene* scene = nullptr;
  int screenTouches = 0;
};

TEST_F(DialogFramework, BindsMembersByKindAndLocalisesTitles) {
  PlainProbe* dialog = PlainProbe::getLayer();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->lbTitle->getString(), "hello");
  // A kind mismatch leaves the member empty and logs a line, but the dialog still opens and its
  // other members are bound.
  EXPECT_FALSE(dialog->lbWrong);
  bool reported = false;
  for (const auto& line : takeLogLines()) {
    // rfind with position 0 tests for a prefix, so the source line number that follows is left
    // open.
    reported |= line.rfind("A Classes/PlainProbe function:onAssignMember line:", 0) == 0;
  }
  EXPECT_TRUE(reported);
  ASSERT_EQ(dialog->buttonList().buttons().size(), 2u);
  // A key the text file lacks shows as the key itself.
  EXPECT_EQ(dialog->buttonList().buttons()[0]->getTitleForState(ControlButton::State::Normal),
            "no_such_key_anywhere");
}

TEST_F(DialogFramework, PlainDialogBlocksTheScreenWithoutDimming) {
  RefPtr<PlainProbe> dialog(PlainProbe::getLayer());  // outlives its closing
  // The later tap on tag 1 takes the dialog off the scene while the test goes on reading clicked,
  // hence the RefPtr above.
  ASSERT_TRUE(showDialog(scene, dialog.get(), 50));
  frames(1);
  EXPECT_EQ(dimLayers(dialog.get()), 0);
  tap(10, 400);  // outside every button
  EXPECT_EQ(screenTouches, 0);
  EXPECT_TRUE(dialog->clicked.empty());
  tap(60, 100);
  EXPECT_EQ(dialog->clicked, std::vector<int>{0});
  EXPECT_EQ(dialog->getParent(), scene);
  // Taking the calls also empties the record. The single entry belongs to the tap on tag 0; the
  // tap beside the buttons made no sound.
  auto sounds = env.platform().headlessAudio().takeCalls();
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_NE(sounds[0].find("sounds/button_click.wav"), std::string::npos);

  // With sound off the press must still reach onButton() and close the dialog, but leave no audio
  // call.
  GameData::getInstance()->setSoundOn(false);
  tap(200, 100);  // closes
  GameData::getInstance()->setSoundOn(true);
  EXPECT_EQ(dialog->clicked, (std::vector<int>{0, 1}));
  EXPECT_TRUE(env.platform().headlessAudio().takeCalls().empty());
  // 25 frames at 1/60 s are about 0.417 s, just over the 0.4 s during which a new touch would
  // still be dropped. With fewer frames the last tap would not reach the screen.
  frames(25);  // past the double-tap interval of the press that closed it
  EXPECT_TRUE(scene->getChildren().empty());
  tap(10, 400);
  EXPECT_EQ(screenTouches, 1);
}

TEST_F(DialogFramework, MessageDialogsStackDimLayersPopInAndCloseOnAnyButton) {
  std::string text = "first";
  UpModeLockLayer* first = UpModeLockLayer::getLayer(text.c_str());
  text = "overwritten";  // the dialog keeps its own copy
  UpModeLockLayer* second = UpModeLockLayer::getLayer("second");
  ASSERT_TRUE(showDialog(scene, first, 100));
  ASSERT_TRUE(showDialog(scene, second, 100));
  // Each dialog brings its own dim layer, so two stacked dialogs darken the scene twice.
  EXPECT_EQ(dimLayers(first), 1);
  EXPECT_EQ(dimLayers(second), 1);
  EXPECT_EQ(dynamic_cast<Label*>(first->memberNode("lbContent"))->getString(), "first");
  // The pop-in starts from scale 0 and grows only as frames are drawn. After 5 frames (0.083 s) it
  // is still under way; after 11 (0.183 s) it has passed its 1/6 s and rests at 1.
  EXPECT_FLOAT_EQ(second->contentLayer()->getScaleX(), 0);
  frames(5);
  EXPECT_LT(second->contentLayer()->getScaleX(), 1);
  frames(6);  // 1/6 s in all
  EXPECT_FLOAT_EQ(second->contentLayer()->getScaleX(), 1);

  tap(10, 10);
  EXPECT_EQ(screenTouches, 0);
  // Both dialogs have a button at this spot and share the same order. The one added later gets the
  // tap, so only second closes and first remains.
  tap(160, 100);  // tag 7: any tag closes
  frames(1);
  ASSERT_EQ(scene->getChildren().size(), 1u);
  EXPECT_EQ(scene->getChildren()[0], first);
}

TEST_F(DialogFramework, UnreadableLayoutOpensNothing) {
  // Replaces the valid layout from SetUp(), so it has to happen before getLayer().
  env.assets().write("layout/PlainProbe.json", "{ not json");
  PlainProbe* dialog = PlainProbe::getLayer();
  EXPECT_EQ(dialog, nullptr);
  // showDialog() accepts the null dialog, returns false and leaves the scene without children.
  EXPECT_FALSE(showDialog(scene, dialog, 0));
  EXPECT_TRUE(scene->getChildren().empty());
}

}  // namespace
