/*
 * Reads JSON layouts into node trees and checks the nodes, their bindings and the error texts. The
 * fixture writes a sprite sheet, pictures and a layout as files, and a loader library that also
 * knows a test dialog turns the layout into nodes. While reading, the reader calls back into the
 * dialog to fill members, look up handlers and announce the end of the load; the dialog records
 * what it is asked, and the tests compare those records. One full layout serves both the property
 * test and the handler test, so a change to it can affect either.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LayoutTestSupport.h"
#include "engine/input/EventDispatcher.h"
#include "engine/layout/LayoutBinding.h"
#include "engine/node/LayerColor.h"
#include "engine/node/ParticleSystem.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/ScrollView.h"

using namespace engine;

namespace {

// A dialog as the game writes them: members of several kinds, one button handler, menu handlers.
class TestDialog : public Layer,
                   public MemberVariableAssigner,
                   public SelectorResolver,
                   public NodeLoaderListener {
 public:
  bool onAssignMember(Ref*, const char* memberName, Node* node) override {
    // The quoted name has to equal the "member" text in the layout, and the node has to be of the
    // type given here.
    LAYOUT_BIND_MEMBER("logo", Sprite, logo, "Classes/Test");
    LAYOUT_BIND_MEMBER("lbTitle", Label, lbTitle, "Classes/Test");
    LAYOUT_BIND_MEMBER("layerButtons", Layer, layerButtons, "Classes/Test");
    LAYOUT_BIND_MEMBER("menu", Menu, menu, "Classes/Test");
    LAYOUT_BIND_MEMBER("scroll", ScrollView, scroll, "Classes/Test");
    return false;
  }
  ControlHandler onResolveControlSelector(Ref*, const char* selectorName) override {
    // Recorded before the name is judged, so names that the dialog does not know show up in the
    // list too.
    resolved.push_back(std::string("control ") + selectorName);
    // An empty handler leaves the button without an action; the layout still loads.
    if (std::string(selectorName) != "onButtonClicked") return {};
    // The handler keeps a bare pointer to the dialog, so it may only be called while the dialog
    // lives.
    return [this](Ref* sender, ControlEvent event) {
      clicks.push_back(static_cast<Node*>(sender)->getTag());
      EXPECT_EQ(event, ControlEvent::TouchUpInside);
    };
  }
  MenuHandler onResolveMenuItemSelector(Ref*, const char* selectorName) override {
    resolved.push_back(std::string("menu ") + selectorName);
    if (std::string(selectorName) != "onMenuClicked") return {};
    // The 100 keeps menu clicks apart from button clicks in the shared list: a tag of 0 is stored
    // as 0 by a button and as 100 by a menu item.
    return [this](Ref* sender) { clicks.push_back(100 + static_cast<Node*>(sender)->getTag()); };
  }
  // Needs layerButtons to be bound already and does not check it. Every layout that loads to its
  // end with this dialog as root must therefore contain that member, even when a test has no use
  // for buttons.
  void onNodeLoaded(Node*, NodeLoader*) override {
    // As dialogs do: the titles of the buttons are keys that the dialog looks up once loaded.
    for (Node* child : layerButtons->getChildren())
      if (auto* button = dynamic_cast<ControlButton*>(child))
        titlesAtLoad.push_back(button->getTitleForState(ControlButton::State::Normal));
  }

  // Filled through onAssignMember while the layout is read; a member that the layout does not name
  // stays empty.
  RefPtr<Sprite> logo;
  RefPtr<Label> lbTitle;
  RefPtr<Layer> layerButtons;
  RefPtr<Menu> menu;
  RefPtr<ScrollView> scroll;
  // Both lists keep the order of the calls, which the tests compare as well as the names.
  std::vector<std::string> resolved, titlesAtLoad;
  std::vector<int> clicks;
};

// Only the type of the created node differs from a plain layer; reading the properties is left to
// LayerLoader.
class TestDialogLoader : public LayerLoader {
 public:
  Node* createNode() override { return makeAutoreleased<TestDialog>(); }
};

// The first bytes of a PNG file: enough for the engine to know the picture's size.
std::string pngHeader(uint32_t width, uint32_t height) {
  std::string bytes = "\x89PNG\r\n\x1a\n";
  // The explicit length is needed because the text starts with zero bytes: without it the string
  // would end at the first one and be empty. The bytes are the chunk's length, 13.
  bytes += std::string("\0\0\0\x0d", 4) + "IHDR";
  // PNG stores numbers with the highest byte first, so 128 becomes 00 00 00 80. The shift must be
  // a signed int, as the loop ends when it drops from 0 to -8.
  for (uint32_t v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((v >> shift) & 0xFF);
  // These five bytes complete the header: 4 for the width, 4 for the height and 5 here make the 13
  // announced above. The first two mean 8 bits per channel and colour with alpha. The last four
  // zeros fill the chunk's CRC field.
  bytes += std::string("\x08\x06\0\0\0", 5) + std::string(4, '\0');
  return bytes;
}

// The second frame starts at y = 30, right below the first, and ends at 30 + 32 = 62, so both fit
// into the 128 x 64 picture that SetUp writes. The texture name must stay the name of that file.
// The frames differ in size so that a test can tell which one a button uses.
const char* kSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>frames</key><dict>
    <key>images/btn.png</key><dict>
      <key>frame</key><string>{{0,0},{80,30}}</string><key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/><key>sourceSize</key><string>{80,30}</string></dict>
    <key>images/btn_on.png</key><dict>
      <key>frame</key><string>{{0,30},{84,32}}</string><key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/><key>sourceSize</key><string>{84,32}</string></dict>
  </dict>
  <key>metadata</key><dict><key>format</key><integer>2</integer>
    <key>textureFileName</key><string>dialog.png</string></dict>
</dict></plist>)";

// Tags are unique only within one parent: 0 and 1 occur among the buttons and again among the menu
// items, and 1 also directly under the root. Look a child up through its own parent. The handlers
// onOther and onNothing are names that the dialog leaves unbound on purpose of the handler test.
const char* kDialog = R"({
  "kind": "TestDialog",
  "spriteSheets": ["dialog.plist"],
  "children": [
    {"kind": "LayerColor", "tag": 1, "color": [0, 0, 0], "opacity": 100},
    {"kind": "Sprite", "member": "logo", "picture": "logo.png", "anchorTo": "top", "position": [0, -50],
     "flippedX": true},
    {"kind": "Label", "member": "lbTitle", "text": "title_key", "anchorTo": "center",
     "font": {"type": "charmap", "file": "share/fnt_level.png", "glyphWidth": 15, "glyphHeight": 18,
              "startChar": "0"}},
    {"kind": "Label", "tag": 2, "text": "Hello", "font": {"type": "system", "name": "DejaVu Sans", "size": 14},
     "dimensions": [200, 40], "alignment": "center", "verticalAlignment": "bottom"},
    {"kind": "Layer", "member": "layerButtons", "children": [
      {"kind": "ControlButton", "tag": 0, "title": "game_btn_next", "handler": "onButtonClicked",
       "anchorTo": "bottom", "position": [0, 100], "titleColor": [10, 20, 30],
       "titleFont": {"type": "system", "size": 18},
       "backgrounds": {"normal": "images/btn.png", "highlighted": "images/btn_on.png"}},
      {"kind": "ControlButton", "tag": 1, "title": "game_btn_back", "handler": "onOther", "enabled": false,
       "size": [120, 50], "zoomOnTouchDown": false}
    ]},
    {"kind": "Menu", "member": "menu", "children": [
      {"kind": "MenuItemImage", "tag": 0, "handler": "onMenuClicked", "position": [40, 40],
       "pictures": {"normal": "logo.png", "selected": "images/btn_on.png"}},
      {"kind": "MenuItemImage", "tag": 1, "handler": "onNothing", "pictures": {"normal": "images/btn.png"}}
    ]},
    {"kind": "ScrollView", "member": "scroll", "size": [320, 300], "containerSize": [960, 300],
     "direction": "horizontal", "bounceable": false, "children": [
       {"kind": "Node", "tag": 5, "anchorTo": "right"}
    ]}
  ]
})";

class LayoutKindsTest : public LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    // The frame cache is shared by the whole process, so frames left by an earlier test could
    // otherwise answer for this sheet's names.
    SpriteFrameCache::getInstance().removeSpriteFrames();
    writeAsset("dialog.plist", kSheet);
    writeAsset("dialog.png", pngHeader(128, 64));
    writeAsset("logo.png", pngHeader(100, 60));
    library = NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
    auto* loader = new TestDialogLoader();
    library->registerNodeLoader("TestDialog", loader);
    // Gives up the reference that came with new. From here on the library's own reference has to
    // keep the loader alive.
    loader->release();
    reader = LayoutReader::create(library.get());
  }
  void TearDown() override {
    // The handler test leaves its scene running with the dialog inside; it goes before the frames
    // and the base fixture's state are cleaned up.
    Director::getInstance().reset();
    SpriteFrameCache::getInstance().removeSpriteFrames();
    LayoutTest::TearDown();
  }

  // Overwrites the same layout file on each call, so a loop can read one text after another. A
  // failed read and a root of another type both give null. The dialog is autoreleased and the
  // caller does not own it; a test that needs it for longer has to add it to a scene or retain it.
  TestDialog* readDialog(const std::string& json) {
    writeLayout("Dialog", json);
    return dynamic_cast<TestDialog*>(reader->readNodeGraphFromFile("Dialog", nullptr, &error));
  }

  RefPtr<NodeLoaderLibrary> library;
  RefPtr<LayoutReader> reader;
  std::string error;
};

TEST_F(LayoutKindsTest, EveryBuiltInKindReadsItsProperties) {
  TestDialog* dialog = readDialog(kDialog);
  ASSERT_NE(dialog, nullptr) << error;
  EXPECT_TRUE(assertionLines().empty());

  auto* dim = dynamic_cast<LayerColor*>(dialog->getChildByTag(1));
  ASSERT_NE(dim, nullptr);
  EXPECT_EQ(dim->getColor(), (Color3B{0, 0, 0}));
  EXPECT_EQ(dim->getOpacity(), 100);
  // The entry has no size, so the layer is expected to cover the full 320 x 480.
  EXPECT_EQ(dim->getContentSize(), Size(320, 480));

  ASSERT_TRUE(dialog->logo);
  EXPECT_EQ(dialog->logo->getContentSize(), Size(100, 60)) << "a picture file";
  // The position counts from the anchor point with y pointing up: the middle of the top edge is
  // (160, 480), and adding (0, -50) gives (160, 430).
  EXPECT_EQ(dialog->logo->getPosition(), Vec2(160, 430));
  EXPECT_TRUE(dialog->logo->isFlippedX());

  ASSERT_TRUE(dialog->lbTitle);
  EXPECT_EQ(dialog->lbTitle->getKind(), Label::Kind::CharMap);
  EXPECT_EQ(dialog->lbTitle->getString(), "title_key");
  // A character map label is as wide as its characters together: "title_key" has 9, each 15 wide,
  // which makes 135.
  EXPECT_EQ(dialog->lbTitle->getContentSize(), Size(9 * 15, 18));
  auto* hello = dynamic_cast<Label*>(dialog->getChildByTag(2));
  ASSERT_NE(hello, nullptr);
  EXPECT_EQ(hello->getKind(), Label::Kind::SystemFont);
  EXPECT_EQ(hello->getFontName(), "DejaVu Sans");
  EXPECT_EQ(hello->getFontSize(), 14);
  EXPECT_EQ(hello->getDimensions(), Size(200, 40));
  EXPECT_EQ(hello->getHorizontalAlignment(), TextAlign::Center);
  EXPECT_EQ(hello->getVerticalAlignment(), TextVAlign::Bottom);

  auto* next = dynamic_cast<ControlButton*>(dialog->layerButtons->getChildByTag(0));
  auto* back = dynamic_cast<ControlButton*>(dialog->layerButtons->getChildByTag(1));
  ASSERT_TRUE(next && back);
  using State = ControlButton::State;
  EXPECT_EQ(dialog->titlesAtLoad, (std::vector<std::string>{"game_btn_next", "game_btn_back"}))
      << "titles are kept as written";
  // Compares pointers: the button must use the very frame in the cache, not an equal copy.
  EXPECT_EQ(next->getBackgroundSpriteFrameForState(State::Normal),
            SpriteFrameCache::getInstance().findSpriteFrame("images/btn.png"))
      << "frames of the root's sprite sheets";
  EXPECT_EQ(next->getBackgroundSpriteFrameForState(State::Highlighted)->getRect().size, Size(84, 32));
  // Without a size in the layout the button takes that of its normal background, 80 x 30, although
  // the highlighted one is larger.
  EXPECT_EQ(next->getContentSize(), Size(80, 30));
  // The middle of the bottom edge is (160, 0), and the offset (0, 100) is added to it.
  EXPECT_EQ(next->getPosition(), Vec2(160, 100));
  EXPECT_EQ(next->getTitleColorForState(State::Normal), (Color3B{10, 20, 30}));
  // The title font in the layout gives a size but no name, so the name falls back to Helvetica.
  EXPECT_EQ(next->getTitleTTFForState(State::Normal), "Helvetica");
  EXPECT_EQ(next->getTitleTTFSizeForState(State::Normal), 18);
  EXPECT_FALSE(back->isEnabled());
  EXPECT_FALSE(back->getZoomOnTouchDown());
  // A size in the layout sets the preferred size, and with no background to consider the content
  // size follows it.
  EXPECT_EQ(back->getPreferredSize(), Size(120, 50));
  EXPECT_EQ(back->getContentSize(), Size(120, 50));

  ASSERT_TRUE(dialog->menu);
  EXPECT_EQ(dialog->menu->getPosition(), Vec2(0, 0)) << "placed by the file, not at the window's centre";
  auto* item = dynamic_cast<MenuItemImage*>(dialog->menu->getChildByTag(0));
  ASSERT_NE(item, nullptr);
  // The item takes its size from the normal picture, logo.png, and not from the 84 x 32 selected
  // one.
  EXPECT_EQ(item->getContentSize(), Size(100, 60));
  EXPECT_EQ(item->getPosition(), Vec2(40, 40));
  EXPECT_NE(item->getSelectedImage(), nullptr);
  EXPECT_EQ(item->getDisabledImage(), nullptr);

  ASSERT_TRUE(dialog->scroll);
  EXPECT_EQ(dialog->scroll->getViewSize(), Size(320, 300));
  EXPECT_EQ(dialog->scroll->getContainerSize(), Size(960, 300));
  EXPECT_EQ(dialog->scroll->getDirection(), ScrollView::Direction::Horizontal);
  EXPECT_FALSE(dialog->scroll->isBounceable());
  Node* content = dialog->scroll->getContainer()->getChildByTag(5);
  ASSERT_NE(content, nullptr) << "children go into the container";
  // The middle of the right edge of the 960 x 300 container is (960, 150); measured against the
  // 320 wide view it would be (320, 150).
  EXPECT_EQ(content->getPosition(), Vec2(960, 150)) << "anchored to the container's box";
}

TEST_F(LayoutKindsTest, HandlersAreBoundByNameAndFire) {
  TestDialog* dialog = readDialog(kDialog);
  ASSERT_NE(dialog, nullptr) << error;
  // Handlers are looked up in the order of the entries in the layout, once for each entry that
  // names one, whether or not the dialog knows the name.
  EXPECT_EQ(dialog->resolved, (std::vector<std::string>{"control onButtonClicked", "control onOther",
                                                        "menu onMenuClicked", "menu onNothing"}));

  // A real tap on the button, through the running scene's touch dispatch.
  Scene* scene = Scene::create();
  scene->addChild(dialog);
  // Touches reach only nodes of the running scene, so the dialog has to be inside it before the
  // tap.
  Director::getInstance().runWithScene(scene);
  auto* next = static_cast<ControlButton*>(dialog->layerButtons->getChildByTag(0));
  // The button is 80 x 30, so (40, 15) is its centre in its own coordinates; the dispatcher
  // expects world coordinates.
  Vec2 centre = next->convertToWorldSpace({40, 15});
  auto& touches = Director::getInstance().getEventDispatcher();
  touches.dispatchTouch(EventDispatcher::TouchPhase::Began, centre);
  EXPECT_TRUE(dialog->clicks.empty()) << "a touch down is not a click";
  // Ending at the point where the touch began counts as a touch up inside, the one event that the
  // handler accepts without a test failure.
  touches.dispatchTouch(EventDispatcher::TouchPhase::Ended, centre);
  EXPECT_EQ(dialog->clicks, std::vector<int>{0});

  // The menu items: the bound one calls back, the unbound one does nothing.
  static_cast<MenuItem*>(dialog->menu->getChildByTag(0))->activate();
  static_cast<MenuItem*>(dialog->menu->getChildByTag(1))->activate();
  // The 0 is still there from the button. Item 0 adds 100 + 0, and item 1 has no handler and adds
  // nothing.
  EXPECT_EQ(dialog->clicks, (std::vector<int>{0, 100}));
}

TEST_F(LayoutKindsTest, MissingAssetsLeaveEmptyNodesAndTheLayoutLoads) {
  // The empty button layer is needed although nothing checks it, since onNodeLoaded goes through
  // its children.
  TestDialog* dialog = readDialog(R"({"kind": "TestDialog", "children": [
    {"kind": "Sprite", "member": "logo", "picture": "missing_logo_for_layout_test.png"},
    {"kind": "Label", "member": "lbTitle", "text": "x", "font": {"type": "bmfont", "file": "missing_font.fnt"}},
    {"kind": "ParticleSystem", "tag": 3, "file": "missing_effect.plist", "autoRemoveOnFinish": true},
    {"kind": "Layer", "member": "layerButtons"}
  ]})");
  ASSERT_NE(dialog, nullptr) << error;
  EXPECT_EQ(dialog->logo->getContentSize(), Size());
  // The kind of the label follows the layout even when its font file cannot be found.
  EXPECT_EQ(dialog->lbTitle->getKind(), Label::Kind::BitmapFont);
  auto* effect = dynamic_cast<ParticleSystem*>(dialog->getChildByTag(3));
  ASSERT_NE(effect, nullptr);
  EXPECT_FALSE(effect->isActive());
  EXPECT_TRUE(effect->isAutoRemoveOnFinish());
  std::vector<std::string> lines = takeLogLines();
  for (const char* missing :
       {"missing_logo_for_layout_test.png", "missing_font.fnt", "missing_effect.plist"}) {
    bool logged = false;
    // Looks for the file name in any of the lines, so neither their order nor their wording
    // matters.
    for (const std::string& line : lines) logged = logged || line.find(missing) != std::string::npos;
    EXPECT_TRUE(logged) << missing;
  }
}

TEST_F(LayoutKindsTest, MalformedKindPropertiesFailCleanly) {
  struct Case {
    // The entry becomes the only child of a root, and the reason is the start of the expected
    // error: the path to the bad object, its kind in brackets, then the complaint. A nested object
    // lengthens the path, so a bad font is reported at root/children/0/font.
    std::string entry, reason;
  } cases[] = {
      {R"({"kind": "Label", "size": [10, 10]})", "root/children/0 (Label): \"size\" comes from the text"},
      {R"({"kind": "Label", "font": "Helvetica"})", "root/children/0 (Label): \"font\" must be an object"},
      {R"({"kind": "Label", "font": {"name": "Helvetica"}})",
       "root/children/0/font (Label): \"type\" is required"},
      {R"({"kind": "Label", "font": {"type": "ttf"}})",
       "root/children/0/font (Label): \"type\" must be system"},
      {R"({"kind": "Label", "font": {"type": "system", "size": 0}})",
       "root/children/0/font (Label): \"size\" must be above 0"},
      {R"({"kind": "Label", "font": {"type": "bmfont"}})",
       "root/children/0/font (Label): \"file\" is required for a bmfont font"},
      {R"({"kind": "Label", "font": {"type": "bmfont", "file": "a.fnt", "size": 3}})",
       "root/children/0/font (Label): unknown property \"size\""},
      {R"({"kind": "Label", "font": {"type": "charmap", "file": "a.png", "glyphWidth": 8}})",
       "root/children/0/font (Label): a charmap font needs"},
      {R"({"kind": "Label", "font": {"type": "charmap", "file": "a.png", "glyphWidth": 8, "glyphHeight": 8,
          "startChar": "01"}})",
       "root/children/0/font (Label): \"startChar\" must be one character"},
      {R"({"kind": "Label", "alignment": "middle"})",
       "root/children/0 (Label): \"alignment\" must be one of left, center, right"},
      {R"({"kind": "Label", "text": 5})", "root/children/0 (Label): \"text\" must be a string"},
      {R"({"kind": "ControlButton", "titleFont": {"type": "charmap"}})",
       "root/children/0/titleFont (ControlButton): \"type\" must be system or bmfont"},
      {R"({"kind": "ControlButton", "backgrounds": {"pressed": "a.png"}})",
       "root/children/0/backgrounds (ControlButton): unknown property \"pressed\""},
      {R"({"kind": "ControlButton", "handler": 3})",
       "root/children/0 (ControlButton): \"handler\" must be a string"},
      {R"({"kind": "Sprite", "handler": "onButtonClicked"})",
       "root/children/0 (Sprite): \"handler\" is only for buttons and menu items"},
      {R"({"kind": "Sprite", "picture": ["a.png"]})",
       "root/children/0 (Sprite): \"picture\" must be a string"},
      {R"({"kind": "MenuItemImage", "pictures": {"normal": 1}})",
       "root/children/0/pictures (MenuItemImage): \"normal\" must be a string"},
      {R"({"kind": "ScrollView", "direction": "diagonal"})",
       "root/children/0 (ScrollView): \"direction\" must be one of none, horizontal, vertical, both"},
      {R"({"kind": "ParticleSystem"})", "root/children/0 (ParticleSystem): \"file\" is required"},
      {R"({"kind": "Layer", "spriteSheets": ["a.plist"]})",
       "root/children/0 (Layer): \"spriteSheets\" belongs to the root entry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    // These layouts have no layerButtons, so the read must fail before onNodeLoaded is called on
    // the dialog.
    EXPECT_EQ(readDialog(R"({"kind": "TestDialog", "children": [)" + c.entry + "]}"), nullptr);
    EXPECT_TRUE(error.starts_with(c.reason)) << error;
  }
  // This property belongs to the root, so the case needs a layout of its own instead of the
  // wrapper used in the loop. Here the whole error text is compared, not just its start.
  EXPECT_EQ(readDialog(R"({"kind": "TestDialog", "spriteSheets": "a.plist"})"), nullptr);
  EXPECT_EQ(error, "root (TestDialog): \"spriteSheets\" must be a list of texts");
}

}  // namespace
