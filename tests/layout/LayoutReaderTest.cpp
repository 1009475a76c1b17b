/*
 * Layouts written as JSON are read into node trees, and the tests check the tree, the order in
 * which members are offered to binders, and the message for each broken file. TestScreen and
 * TestPanel write what they hear into the shared events list, which the fixture clears before each
 * test. The fixture registers loaders for both classes in a library and hands that library to the
 * reader. A read builds the whole tree first, then offers members in document order, then tells
 * the custom classes that they are loaded. The last test runs the layout files in the assets
 * folder through the same reader at two window heights.
 */
#include <gtest/gtest.h>
#include <jansson.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "LayoutTestSupport.h"
#include "engine/layout/LayoutBinding.h"
#include "engine/layout/LayoutReader.h"
#include "engine/node/Node.h"

#include "tests/support/Prerequisite.h"

using engine::Layer;
using engine::LayoutReader;
using engine::Node;
using engine::NodeLoader;
using engine::NodeLoaderLibrary;
using engine::Ref;
using engine::RefPtr;

namespace {

// What the binders heard, in order.
std::vector<std::string> events;
// The source line of the layerBottom binding below. The assertion text for a member of the wrong
// kind contains that line, so the expected text is built from this value instead of a fixed
// number.
int layerBottomLine = 0;

// Null is spelled out so that a member not yet bound shows in the event text instead of crashing
// the test.
std::string describe(Node* node) { return node ? node->getName() : "null"; }

// A screen as the game writes them: binds a few members by name and hears when its tree is done.
class TestScreen : public Layer, public engine::MemberVariableAssigner, public engine::NodeLoaderListener {
 public:
  // Records the name before trying to bind it, so that the events also show names the screen does
  // not know. For those it returns false, which lets the search go on to another binder.
  bool onAssignMember(Ref* target, const char* memberName, Node* node) override {
    EXPECT_EQ(target, this);
    events.push_back(std::string("screen member ") + memberName);
    LAYOUT_BIND_MEMBER("layerTop", Layer, layerTop, "Classes/Test");
    LAYOUT_BIND_MEMBER("plainNode", Node, plainNode, "Classes/Test");
    LAYOUT_BIND_MEMBER("forScreen", Node, forScreen, "Classes/Test");
    // The binding must stay on the line directly after this one: a line put between them makes the
    // expected assertion line wrong. Control gets here only for names that none of the bindings
    // above took.
    layerBottomLine = __LINE__ + 1;
    LAYOUT_BIND_MEMBER("layerBottom", Layer, layerBottom, "Classes/Test");
    return false;
  }
  // The text includes the members bound so far, which proves that binding was finished before this
  // call: had it come earlier, the names would read "null".
  void onNodeLoaded(Node* node, NodeLoader*) override {
    events.push_back("screen loaded: " + std::to_string(node->getChildrenCount()) + " children, layerTop " +
                     describe(layerTop.get()) + ", plainNode " + describe(plainNode.get()));
  }

  RefPtr<Layer> layerTop, layerBottom;
  RefPtr<Node> plainNode, forScreen;
};

// A custom class inside a document: binds what it knows, lets the rest go to the screen around it.
class TestPanel : public Node, public engine::MemberVariableAssigner, public engine::NodeLoaderListener {
 public:
  // A name other than panelPart is recorded and answered with false; that is how forScreen travels
  // on from the panel to the screen.
  bool onAssignMember(Ref*, const char* memberName, Node* node) override {
    events.push_back(std::string("panel member ") + memberName);
    LAYOUT_BIND_MEMBER("panelPart", Node, part, "Classes/TestPanel");
    return false;
  }
  void onNodeLoaded(Node*, NodeLoader*) override { events.push_back("panel loaded"); }

  RefPtr<Node> part;
};

class TestScreenLoader : public engine::LayerLoader {
 public:
  // The node is handed out autoreleased, so whoever wants to keep it beyond the pool's next
  // clearing must hold a reference.
  Node* createNode() override { return engine::makeAutoreleased<TestScreen>(); }
};
class TestPanelLoader : public NodeLoader {
 public:
  Node* createNode() override { return engine::makeAutoreleased<TestPanel>(); }
};

class LayoutReaderTest : public LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    // The list is global and outlives each test, so events left by an earlier test would otherwise
    // be compared in this one.
    events.clear();
    library = NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
    for (auto [name, loader] : {std::pair<const char*, NodeLoader*>{"TestScreen", new TestScreenLoader()},
                                {"TestPanel", new TestPanelLoader()}}) {
      library->registerNodeLoader(name, loader);
      // Gives up the reference that new created; from here on the library's own reference keeps
      // the loader alive.
      loader->release();
    }
    reader = RefPtr<LayoutReader>(new LayoutReader(library.get()));
    reader->release();  // the RefPtr holds the only reference
  }

  Node* read(const std::string& name, Ref* owner = nullptr) {
    // A value no reader would write, so that a successful read is seen to clear the error and a
    // failed one to replace it.
    error = "stale";
    return reader->readNodeGraphFromFile(name, owner, &error);
  }

  RefPtr<NodeLoaderLibrary> library;
  RefPtr<LayoutReader> reader;
  std::string error;
};

// The entries are chosen so that orders differ: layerTop comes first in the file but has z 2,
// while layerBottom has z -1 and must end up first among the children. forScreen lies inside the
// panel, which does not bind it, and nobodysMember is bound by nobody.
const char* kScreen = R"({
  "kind": "TestScreen",
  "_comment": "names starting with an underscore are notes for people",
  "children": [
    {"kind": "Layer", "member": "layerTop", "size": [320, 80], "anchorTo": "top", "position": [0, -80],
     "tag": 7, "z": 2,
     "children": [
       {"kind": "Node", "member": "plainNode", "tag": 1, "position": [10, 20], "anchorPoint": [0.5, 1],
        "scale": [2, 3], "rotation": 90, "visible": false, "opacity": 128, "color": [1, 2, 3], "size": [5, 6]}
     ]},
    {"kind": "Layer", "member": "layerBottom", "z": -1, "ignoreAnchorPoint": false, "scale": 0.5},
    {"kind": "TestPanel", "member": "panel", "children": [
      {"kind": "Node", "member": "panelPart"},
      {"kind": "Node", "member": "forScreen"}
    ]},
    {"kind": "Node", "member": "nobodysMember", "tag": 9}
  ]
})";

TEST_F(LayoutReaderTest, BuildsTheTreeThenBindsMembersInDocumentOrder) {
  writeLayout("Screen", kScreen);
  // The cast turns both a failed read and a root of the wrong class into null, so the next check
  // catches either.
  auto* screen = dynamic_cast<TestScreen*>(read("Screen"));
  ASSERT_NE(screen, nullptr) << error;
  EXPECT_EQ(error, "");
  EXPECT_TRUE(engine::AutoreleasePool::getInstance().contains(screen)) << "handed out autoreleased";

  // Members are offered parent before child, in file order and not in z-order. Inside the panel
  // the panel is asked first, and only what it declines goes to the screen: panelPart stops there,
  // forScreen is heard twice. The load calls follow after all members, the inner panel before the
  // screen.
  EXPECT_EQ(events, (std::vector<std::string>{
                        "screen member layerTop",
                        "screen member plainNode",
                        "screen member layerBottom",
                        "screen member panel",
                        "panel member panelPart",
                        "panel member forScreen",
                        "screen member forScreen",
                        "screen member nobodysMember",
                        "panel loaded",
                        "screen loaded: 4 children, layerTop layerTop, plainNode plainNode",
                    }));
  // The names panel and nobodysMember were taken by no binder, and that alone must not raise an
  // assertion.
  EXPECT_TRUE(assertionLines().empty());

  // Children keep document order within a z-order; tags and names come from the file.
  ASSERT_EQ(screen->getChildrenCount(), 4u);
  // With z -1 layerBottom is sorted ahead of its siblings, though it is second in the file.
  EXPECT_EQ(screen->getChildren()[0], screen->layerBottom.get());
  EXPECT_EQ(screen->getChildByTag(7), screen->layerTop.get());
  EXPECT_EQ(screen->getChildByTag(9)->getName(), "nobodysMember");
  // Bound by the screen, yet still a child of the panel: binding does not move a node in the tree.
  EXPECT_EQ(screen->forScreen->getParent()->getName(), "panel");

  Layer* top = screen->layerTop.get();
  EXPECT_EQ(top->getLocalZOrder(), 2);
  EXPECT_EQ(top->getContentSize(), engine::Size(320, 80));
  // The anchor point at the top is (320 / 2, 480), and the offset (0, -80) brings it to (160,
  // 400).
  EXPECT_EQ(top->getPosition(), engine::Vec2(160, 400)) << "top centre of the window, 80 down";
  // A single number for "scale" applies to both axes; the pair [2, 3] on plainNode below sets them
  // separately.
  EXPECT_EQ(screen->layerBottom->getScaleX(), 0.5f);
  EXPECT_EQ(screen->layerBottom->getScaleY(), 0.5f);
  EXPECT_FALSE(screen->layerBottom->isIgnoreAnchorPointForPosition());

  Node* plain = screen->plainNode.get();
  EXPECT_EQ(plain->getParent(), top);
  EXPECT_EQ(plain->getTag(), 1);
  EXPECT_EQ(plain->getPosition(), engine::Vec2(10, 20));
  EXPECT_EQ(plain->getAnchorPoint(), engine::Vec2(0.5f, 1));
  EXPECT_EQ(plain->getScaleX(), 2);
  EXPECT_EQ(plain->getScaleY(), 3);
  EXPECT_EQ(plain->getRotation(), 90);
  EXPECT_FALSE(plain->isVisible());
  EXPECT_EQ(plain->getOpacity(), 128);
  EXPECT_EQ(plain->getColor(), (engine::Color3B{1, 2, 3}));
  EXPECT_EQ(plain->getContentSize(), engine::Size(5, 6));
}

// The file itself is well formed, so the read succeeds; only the one binding fails, with an
// assertion line and an empty member.
TEST_F(LayoutReaderTest, MemberOfTheWrongKindIsReportedAndLeftEmpty) {
  // A plain Node is given for a member declared as Layer. The faulty entry comes first, so the
  // good one after it shows that binding carries on.
  writeLayout("Screen", R"({"kind": "TestScreen", "children": [
    {"kind": "Node", "member": "layerBottom"},
    {"kind": "Layer", "member": "layerTop"}
  ]})");
  auto* screen = dynamic_cast<TestScreen*>(read("Screen"));
  ASSERT_NE(screen, nullptr) << error;
  EXPECT_EQ(screen->layerBottom.get(), nullptr);
  EXPECT_NE(screen->layerTop.get(), nullptr) << "the rest of the file is still bound";
  // The node that could not be bound still stays in the tree.
  EXPECT_EQ(screen->getChildrenCount(), 2u);
  EXPECT_EQ(assertionLines(), std::vector<std::string>{"A Classes/Test function:onAssignMember line:" +
                                                       std::to_string(layerBottomLine)});
}

TEST_F(LayoutReaderTest, OwnerIsAskedFirstAndOnlyTheDocumentsOwnClassesHearTheLoad) {
  writeLayout("Part", R"({"kind": "Layer", "children": [
    {"kind": "Layer", "member": "layerTop"},
    {"kind": "TestPanel", "children": [{"kind": "Node", "member": "panelPart"}]}
  ]})");
  // The owner is not part of the tree that is read, so the test must hold its own reference to it.
  RefPtr<TestScreen> owner(engine::makeAutoreleased<TestScreen>());
  Node* root = read("Part", owner.get());
  ASSERT_NE(root, nullptr) << error;
  EXPECT_EQ(owner->layerTop.get(), root->getChildren()[0]);
  // With an owner given, panelPart is offered to the owner before the panel around it, the reverse
  // of a read without one. There is no "screen loaded" event, because the owner was not built from
  // this document.
  EXPECT_EQ(events, (std::vector<std::string>{"screen member layerTop", "screen member panelPart",
                                              "panel member panelPart", "panel loaded"}));
}

TEST_F(LayoutReaderTest, AnchoredPositionsFollowTheWindowHeight) {
  // Each entry is a child of a root layer, which is as large as the window.
  struct Case {
    const char* anchorTo;
    // The position is the offset written in the file; the other two are the expected results at
    // each window height. For "center", (0, -40) gives (160, 240 - 40) at 480 and (160, 350 - 40)
    // at 700.
    engine::Vec2 position, at480, at700;
  } cases[] = {
      {nullptr, {10, 20}, {10, 20}, {10, 20}},
      {"bottomLeft", {10, 20}, {10, 20}, {10, 20}},
      {"bottom", {0, 74.75f}, {160, 74.75f}, {160, 74.75f}},
      {"bottomRight", {-10, 5}, {310, 5}, {310, 5}},
      {"left", {0, 0}, {0, 240}, {0, 350}},
      {"center", {0, -40}, {160, 200}, {160, 310}},
      {"right", {-20, 10}, {300, 250}, {300, 360}},
      {"topLeft", {5, -30}, {5, 450}, {5, 670}},
      {"top", {0, -60}, {160, 420}, {160, 640}},
      {"topRight", {0, 0}, {320, 480}, {320, 700}},
  };
  for (float height : {480.0f, 700.0f}) {
    // The height has to be set before reading, since the file's anchors are turned into plain
    // positions during the read.
    engine::Director::getInstance().setVisibleHeight(height);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.anchorTo ? c.anchorTo : "(none)") + " at height " + std::to_string(height));
      // Without an anchor name the property is left out altogether, which must give the same
      // result as "bottomLeft".
      std::string entry = R"({"kind": "Node", "position": [)" + std::to_string(c.position.x) + ", " +
                          std::to_string(c.position.y) + "]" +
                          (c.anchorTo ? std::string(R"(, "anchorTo": ")") + c.anchorTo + "\"" : "") + "}";
      Node* root = reader->readNodeGraphFromString(R"({"kind": "Layer", "children": [)" + entry + "]}",
                                                   "Anchors", nullptr, &error);
      ASSERT_NE(root, nullptr) << error;
      // The root names no size and still gets the window's, which is what its children anchor to.
      EXPECT_EQ(root->getContentSize(), engine::Size(320, height));
      EXPECT_EQ(root->getChildren()[0]->getPosition(), height == 480 ? c.at480 : c.at700);
    }
  }

  // A nested box anchors to its parent's size, and "window" sizes follow the window.
  const char* nested = R"({"kind": "Layer", "children": [
    {"kind": "Layer", "size": "window", "anchorTo": "bottomLeft", "children": [
      {"kind": "Layer", "size": [200, 100], "anchorTo": "top", "position": [-100, -100], "children": [
        {"kind": "Node", "anchorTo": "topRight"}]}]}]})";
  engine::Director::getInstance().setVisibleHeight(700);
  Node* root = reader->readNodeGraphFromString(nested, "Nested", nullptr, &error);
  ASSERT_NE(root, nullptr) << error;
  Node* box = root->getChildren()[0]->getChildren()[0];
  EXPECT_EQ(root->getChildren()[0]->getContentSize(), engine::Size(320, 700));
  // The top of the 320 by 700 parent is (160, 700); less 100 each way that is (60, 600).
  EXPECT_EQ(box->getPosition(), engine::Vec2(60, 600));
  // The innermost node anchors to the 200 by 100 box and not to the window, so its top right
  // corner is (200, 100).
  EXPECT_EQ(box->getChildren()[0]->getPosition(), engine::Vec2(200, 100));
}

TEST_F(LayoutReaderTest, MalformedFilesFailCleanlyWithTheirReason) {
  // The root is opened here and the loop nests kMaxDepth more nodes in it, one level beyond the
  // cap. The second loop closes each child with its list, and the last brace closes the root.
  std::string deep = R"({"kind": "Node")";
  for (int i = 1; i < LayoutReader::kMaxDepth + 1; ++i) deep += R"(, "children": [{"kind": "Node")";
  for (int i = 1; i < LayoutReader::kMaxDepth + 1; ++i) deep += "}]";
  deep += "}";

  struct Case {
    // Also the name of the layout file, so it turns up in the "not found" reason and in the log
    // line.
    const char* name;
    std::string json;  // empty: no file at all
    // A part of the expected message. Most reasons begin with the path to the faulty node, such as
    // root/children/0 for the first child, followed by its kind in brackets once that is known.
    std::string reason;
  } cases[] = {
      {"Missing", "", "layout/Missing.json not found"},
      {"Empty", " ", "line 1, column 1: '[' or '{' expected near end of file"},
      {"Truncated", R"({"kind": "Layer", "children": [)", "line 1, column 31: "},
      {"Duplicate", R"({"kind": "Layer", "tag": 1, "tag": 2})", "duplicate object key"},
      {"NotAnObject", "[]", "the document must be one node object"},
      {"NoKind", R"({"tag": 1})", "root: \"kind\" must name the node's kind"},
      {"KindNotText", R"({"kind": 5})", "root: \"kind\" must name the node's kind"},
      {"UnknownKind", R"({"kind": "Layer", "children": [{"kind": "Gizmo"}]})",
       "root/children/0: unknown kind \"Gizmo\""},
      {"PositionText", R"({"kind": "Layer", "position": "10, 20"})",
       "root (Layer): \"position\" must be [x, y]"},
      {"PositionShort", R"({"kind": "Layer", "position": [10]})",
       "root (Layer): \"position\" must be [x, y]"},
      {"PositionHuge", R"({"kind": "Layer", "position": [1e300, 0]})",
       "root (Layer): \"position\" must be [x, y]"},
      {"TagReal", R"({"kind": "Layer", "tag": 1.5})", "root (Layer): \"tag\" must be an integer from"},
      {"TagHuge", R"({"kind": "Layer", "tag": 4294967296})", "root (Layer): \"tag\" must be an integer from"},
      {"Opacity", R"({"kind": "Layer", "opacity": 256})",
       "root (Layer): \"opacity\" must be an integer from 0 to 255"},
      {"Color", R"({"kind": "Layer", "color": [255, 0, -1]})", "root (Layer): \"color\" must be [r, g, b]"},
      {"Visible", R"({"kind": "Layer", "visible": 1})", "root (Layer): \"visible\" must be true or false"},
      {"Scale", R"({"kind": "Layer", "scale": "big"})", "root (Layer): \"scale\" must be a number or [x, y]"},
      {"Size", R"({"kind": "Layer", "size": [-1, 10]})", "root (Layer): \"size\" must be [width, height]"},
      {"SizeWord", R"({"kind": "Layer", "size": "screen"})",
       "root (Layer): \"size\" must be [width, height]"},
      {"AnchorTo", R"({"kind": "Layer", "anchorTo": "middle"})", "root (Layer): \"anchorTo\" must be one of"},
      {"Member", R"({"kind": "Layer", "member": ["a"]})", "root (Layer): \"member\" must be a string"},
      {"MemberEmpty", R"({"kind": "Layer", "member": ""})", "root (Layer): \"member\" must not be empty"},
      {"Misspelt", R"({"kind": "Layer", "children": [{"kind": "Node", "postion": [1, 2]}]})",
       "root/children/0 (Node): unknown property \"postion\""},
      {"HandlerOnLayer", R"({"kind": "Layer", "handler": "onButtonClicked"})",
       "root (Layer): \"handler\" is only for buttons and menu items"},
      {"ChildrenObject", R"({"kind": "Layer", "children": {"kind": "Node"}})",
       "root (Layer): \"children\" must be a list of nodes"},
      {"ChildText", R"({"kind": "Layer", "children": ["Node"]})",
       "root/children/0: a node must be an object"},
      {"TooDeep", deep,
       "root" +
           [] {
             // One step for each level below the root: with a cap of 32 the path has 32 steps and
             // names the 33rd node, the first that is too deep.
             std::string path;
             for (int i = 1; i < LayoutReader::kMaxDepth + 1; ++i) path += "/children/0";
             return path;
           }() +
           ": nodes nest deeper than 32 levels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case "Empty" holds a single space, so its file is written and fails in the parser, while
    // "Missing" has no text and never gets a file.
    if (!c.json.empty()) writeLayout(c.name, c.json);
    // A bad member further down must not be bound either: nothing is bound from a broken file.
    events.clear();
    EXPECT_EQ(read(c.name), nullptr);
    // Finding the text anywhere is enough, as some reasons stop before the end of the message,
    // like "must be an integer from".
    EXPECT_TRUE(error.starts_with(c.reason) || error.find(c.reason) != std::string::npos) << error;
    // Each failure logs exactly one line, made of the layout's name and the same error the caller
    // receives.
    EXPECT_EQ(engine::takeLogLines(),
              std::vector<std::string>{"layout: " + std::string(c.name) + ": " + error});
    EXPECT_TRUE(events.empty());
  }

  // One level less than the cap is fine.
  std::string deepest = R"({"kind": "Node")";
  // One round fewer than above: the root and kMaxDepth - 1 nested nodes make exactly kMaxDepth
  // levels. The root's closing brace is added in the call.
  for (int i = 1; i < LayoutReader::kMaxDepth; ++i) deepest += R"(, "children": [{"kind": "Node")";
  for (int i = 1; i < LayoutReader::kMaxDepth; ++i) deepest += "}]";
  EXPECT_NE(reader->readNodeGraphFromString(deepest + "}", "Deepest", nullptr, &error), nullptr) << error;
}

TEST_F(LayoutReaderTest, BrokenFileBindsNothing) {
  // The error comes after a member that would have been bound and inside the custom root.
  writeLayout("Screen", R"({"kind": "TestScreen", "children": [
    {"kind": "Layer", "member": "layerTop"},
    {"kind": "Node", "member": "plainNode", "opacity": -1}
  ]})");
  EXPECT_EQ(read("Screen"), nullptr);
  EXPECT_EQ(error, "root/children/1 (Node): \"opacity\" must be an integer from 0 to 255");
  // layerTop is valid and stands before the faulty entry, yet the screen never heard of it: no
  // member is offered until the whole file has been read without an error.
  EXPECT_TRUE(events.empty());
}

// Covers the exact spelling of names, a built-in name being replaced, and a class being taken out
// again.
TEST_F(LayoutReaderTest, LibraryRegistrationIsByExactClassName) {
  EXPECT_FALSE(library->isCustomClass("Layer"));
  EXPECT_TRUE(library->isCustomClass("TestScreen"));
  // Names differ by case, and one that is not registered gives null instead of a fallback loader.
  EXPECT_EQ(library->getNodeLoader("testscreen"), nullptr);
  // A built-in name taken over by the game counts as the game's own class.
  auto* loader = new TestScreenLoader();
  library->registerNodeLoader("Layer", loader);
  loader->release();
  EXPECT_TRUE(library->isCustomClass("Layer"));
  // The reader shares this library, so the same document that other tests read now fails at its
  // root.
  library->unregisterNodeLoader("TestScreen");
  writeLayout("Screen", kScreen);
  EXPECT_EQ(read("Screen"), nullptr);
  EXPECT_EQ(error, "root: unknown kind \"TestScreen\"");
}

}  // namespace

namespace {

// Every class a document names that the engine does not know, as the game would register them.
void collectKinds(json_t* entry, std::set<std::string>* kinds) {
  // An entry that is not an object, or whose kind is not text, adds nothing here; jansson's
  // getters return null for it, and the reader is left to report the mistake.
  if (json_t* kind = json_object_get(entry, "kind"); json_is_string(kind))
    kinds->insert(json_string_value(kind));
  json_t* children = json_object_get(entry, "children");
  // The array check sits in the loop condition, so a missing or malformed list of children ends
  // the walk at this node.
  for (size_t i = 0; json_is_array(children) && i < json_array_size(children); ++i)
    collectKinds(json_array_get(children, i), kinds);
}

TEST_F(LayoutTest, ShippedLayoutFilesAreWellFormed) {
  const std::filesystem::path folder = std::filesystem::path(BUBBLE_SOURCE_DIR) / "assets/layout";
  // The folder may be absent, and then there is nothing to read.
  BUBBLE_NEEDS(std::filesystem::exists(folder), "no layout files yet");
  for (const auto& file : std::filesystem::directory_iterator(folder)) {
    if (file.path().extension() != ".json") continue;
    SCOPED_TRACE(file.path().filename().string());
    std::ifstream in(file.path(), std::ios::binary);
    // The extra brackets around the first iterator keep this from being parsed as the declaration
    // of a function.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    RefPtr<NodeLoaderLibrary> library(NodeLoaderLibrary::newDefaultNodeLoaderLibrary());
    std::set<std::string> kinds;
    // Text that does not parse leaves the set empty, and the read below then fails with the
    // parser's message. The kinds are copied into the set, so the document can be dropped straight
    // after collecting.
    if (json_t* document = json_loads(text.c_str(), 0, nullptr)) {
      collectKinds(document, &kinds);
      json_decref(document);
    }
    for (const std::string& kind : kinds) {
      // Kinds the engine has a loader for keep it. The others get a plain layer loader, so this
      // test judges the form of the files without needing the game's classes.
      if (library->getNodeLoader(kind)) continue;
      auto* loader = new engine::LayerLoader();
      library->registerNodeLoader(kind, loader);
      loader->release();
    }
    RefPtr<LayoutReader> reader(LayoutReader::create(library.get()));
    std::string error;
    // Each file must read at both heights, as anchors and "window" sizes are worked out anew from
    // the window on each read.
    for (float height : {480.0f, 700.0f}) {
      engine::Director::getInstance().setVisibleHeight(height);
      EXPECT_NE(reader->readNodeGraphFromString(text, file.path().stem().string(), nullptr, &error), nullptr)
          << error;
    }
  }
}

}  // namespace
