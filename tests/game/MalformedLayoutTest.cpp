// Every layout file the game ships, broken the three ways an edit breaks one: a member missing, a
// member of the wrong kind, a picture that does not exist. No break crashes its screen or dialog:
// a dialog still opens and names a broken member in the assertion log; the game screen starts or
// refuses with a reason; the title and the map start or refuse with a log line; each then runs,
// takes a tap and the back key. Layout files this table cannot open yet are still read and bound.
#include <gtest/gtest.h>
#include <jansson.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <typeinfo>
#include <set>
#include <string>
#include <vector>

#include "Classes/dialogs/AddHeartLayer.h"
#include "Classes/dialogs/CheckinLayer.h"
#include "Classes/dialogs/GameBackLayer.h"
#include "Classes/dialogs/GameFailLayer.h"
#include "Classes/dialogs/GameFailUpLayer.h"
#include "Classes/dialogs/PauseLayer.h"
#include "Classes/dialogs/GameWinLayer.h"
#include "Classes/dialogs/GameWinUpLayer.h"
#include "Classes/dialogs/LevelDetailLayer.h"
#include "Classes/dialogs/LevelDetailUpLayer.h"
#include "Classes/dialogs/NoMoreLevelLayer.h"
#include "Classes/screens/LevelLayer.h"
#include "Classes/screens/UpLevelLayer.h"
#include "Classes/screens/MainScene.h"
#include "Classes/dialogs/GetCoinsLayout.h"
#include "Classes/dialogs/NoCoinsLayout.h"
#include "Classes/dialogs/RewardCoinsLayer.h"
#include "Classes/dialogs/ShopLayer.h"
#include "Classes/dialogs/UpModeLockLayer.h"
#include "engine/layout/LayoutBinding.h"
#include "engine/layout/LayoutReader.h"
#include "tests/support/GameFixture.h"

namespace {

namespace fs = std::filesystem;

struct Variant {
  std::string description;
  std::string json;
  bool breaksAMember;  // a member is missing or of the wrong kind
  std::string member;
};

// Every node object of the tree, depth first.
void collectNodes(json_t* node, std::vector<json_t*>* out) {
  if (!json_is_object(node)) return;
  out->push_back(node);
  json_t* children = json_object_get(node, "children");
  size_t i;
  json_t* child;
  json_array_foreach(children, i, child) collectNodes(child, out);
}

bool removeNode(json_t* parent, json_t* target) {
  json_t* children = json_object_get(parent, "children");
  size_t i;
  json_t* child;
  json_array_foreach(children, i, child) {
    if (child == target) return json_array_remove(children, i) == 0;
    if (removeNode(child, target)) return true;
  }
  return false;
}

std::string dump(json_t* root) {
  char* text = json_dumps(root, JSON_INDENT(1));
  std::string out = text ? text : "";
  std::free(text);
  return out;
}

// For each member: one layout without it and one where it is of another kind; for each picture:
// one where the picture is missing.
std::vector<Variant> variantsOf(const std::string& source) {
  std::vector<Variant> variants;
  json_t* original = json_loads(source.c_str(), 0, nullptr);
  if (!original) return variants;
  std::vector<json_t*> nodes;
  collectNodes(original, &nodes);
  for (size_t n = 0; n < nodes.size(); ++n) {
    json_t* member = json_object_get(nodes[n], "member");
    json_t* picture = json_object_get(nodes[n], "picture");
    if (!json_is_string(member) && !json_is_string(picture)) continue;
    if (json_is_string(member)) {
      std::string name = json_string_value(member);
      json_t* copy = json_deep_copy(original);
      std::vector<json_t*> copied;
      collectNodes(copy, &copied);
      if (removeNode(copy, copied[n])) variants.push_back({"without member " + name, dump(copy), true, name});
      json_decref(copy);

      // A plain node where something more was expected (a node is what nothing else can be).
      const char* kind = json_string_value(json_object_get(nodes[n], "kind"));
      if (kind && std::string(kind) != "Node") {
        copy = json_deep_copy(original);
        copied.clear();
        collectNodes(copy, &copied);
        json_object_set_new(copied[n], "kind", json_string("Node"));
        // Only what a plain node has: the reader refuses a property its kind does not know.
        std::vector<std::string> drop;
        const char* key;
        json_t* value;
        json_object_foreach(copied[n], key, value) {
          static const std::set<std::string> generic = {"kind",     "member",  "tag",   "position", "anchorTo",
                                                        "z",        "name",    "visible", "size",   "anchorPoint",
                                                        "children", "scale",   "rotation", "_note"};
          if (!generic.count(key)) drop.push_back(key);
        }
        for (const std::string& k : drop) json_object_del(copied[n], k.c_str());
        variants.push_back({"member " + name + " of the wrong kind", dump(copy), true, name});
        json_decref(copy);
      }
    }
    if (json_is_string(picture)) {
      json_t* copy = json_deep_copy(original);
      std::vector<json_t*> copied;
      collectNodes(copy, &copied);
      json_object_set_new(copied[n], "picture", json_string("images/no_such_picture.png"));
      variants.push_back({"picture " + std::string(json_string_value(picture)) + " missing", dump(copy), false, ""});
      json_decref(copy);
    }
  }
  json_decref(original);
  return variants;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A root that binds whatever it is given, for layout files of screens this table cannot open.
class AnyScreen : public engine::Layer,
                  public engine::MemberVariableAssigner,
                  public engine::SelectorResolver {
 public:
  bool onAssignMember(engine::Ref*, const char*, engine::Node*) override { return true; }
  engine::ControlHandler onResolveControlSelector(engine::Ref*, const char*) override {
    return [](engine::Ref*, engine::ControlEvent) {};
  }
  engine::MenuHandler onResolveMenuItemSelector(engine::Ref*, const char*) override {
    return [](engine::Ref*) {};
  }
};
class AnyScreenLoader : public engine::LayerLoader {
 public:
  engine::Node* createNode() override { return engine::makeAutoreleased<AnyScreen>(); }
};

class MalformedLayoutTest : public GameFixture {
 public:
  // The game screen on a small level: it must start (and take a shot) or refuse with a reason.
  void openGameScene(const Variant& v) {
    writeStages({{1, 20, 1, 2, 3, "1,2"}});
    writeEncrypted("share/map/m1", csvMap({{1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2}}));
    GameScene* game = play(1);
    std::vector<std::string> lines = engine::takeLogLines();
    bool named = false;
    for (const auto& line : lines) named |= line.rfind("A Classes/GameScene function:onAssignMember", 0) == 0;
    if (v.breaksAMember) {
      // The screen starts without a member it can do without; otherwise it refuses with a reason.
      if (!game) {
        EXPECT_FALSE(GameScene::lastBuildError().empty()) << v.description;
      }
      (void)named;
    } else {
      ASSERT_NE(game, nullptr) << v.description << ": " << GameScene::lastBuildError();
    }
    if (game) {
      shoot(game, 80);
      settle(game);
      EXPECT_GT(game->state().shotCount + game->state().leftBubbleCount, 0) << v.description;
    }
    engine::Director::getInstance().reset();
  }

  // The stage table and the level a dialog or the map reads.
  void writeOneLevel() {
    writeStages({{1, 20, 1, 2, 3, "1,2"}, {2, 20, 1, 2, 3, "1,2"}});
    writeEncrypted("share/map/m1", csvMap({{1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2}}));
    GameData::getInstance()->clearStages();
    loadStageTableOnce();
    GameData::getInstance()->setCurrentMode(0);
    GameData::getInstance()->setCurrentLevel(1);
  }

  void tapAndGoBack() {
    auto& d = engine::Director::getInstance().getEventDispatcher();
    d.dispatchTouch(engine::EventDispatcher::TouchPhase::Began, {160, 240});
    d.dispatchTouch(engine::EventDispatcher::TouchPhase::Ended, {160, 240});
    frames(30);
    d.dispatchKey(engine::KeyCode::Back, true);
    d.dispatchKey(engine::KeyCode::Back, false);
    frames(60);
  }

  // A whole screen: built (or refused with a line in the log), then frames, a tap, the back key.
  void openScreen(const std::function<engine::Scene*()>& open, const Variant& v) {
    writeOneLevel();
    engine::takeLogLines();
    engine::Scene* scene = open();
    if (!scene) {
      EXPECT_FALSE(engine::takeLogLines().empty()) << v.description << ": refused without a word";
      return;
    }
    engine::Director::getInstance().runWithScene(scene);
    frames(60);
    tapAndGoBack();
    engine::Director::getInstance().reset();
  }

  // A dialog is still built, names a broken member in the assertion log, and keeps working on a
  // screen: frames, a tap at its middle, the back key.
  // The members a dialog binds from its sound layout that are more than a plain node: the ones a
  // break must name in the log.
  static std::set<std::string> typedMembers(const std::function<BaseLayer*()>& open,
                                            const std::vector<Variant>& variants) {
    std::set<std::string> typed;
    engine::RefPtr<BaseLayer> dialog(open());
    for (const Variant& v : variants) {
      engine::Node* node = dialog && !v.member.empty() ? dialog->memberNode(v.member) : nullptr;
      // A member declared as a plain node takes any kind; the layouts give those as layers or nodes.
      if (node && !dynamic_cast<engine::Layer*>(node) && typeid(*node) != typeid(engine::Node)) typed.insert(v.member);
    }
    engine::takeLogLines();
    return typed;
  }

  void openDialog(const std::string& name, const std::function<BaseLayer*()>& open, const Variant& v,
                  const std::set<std::string>& typed) {
    writeOneLevel();
    engine::takeLogLines();
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance().runWithScene(scene);
    BaseLayer* dialog = open();
    std::vector<std::string> lines = engine::takeLogLines();
    ASSERT_NE(dialog, nullptr) << v.description << (lines.empty() ? "" : ": " + lines.back());
    bool named = false;
    for (const auto& line : lines) named |= line.rfind("A Classes/" + name + " function:", 0) == 0;
    if (v.breaksAMember && typed.count(v.member)) {
      EXPECT_TRUE(named) << v.description << " " << lines.size() << (lines.empty() ? "" : ": " + lines.front());
    }
    scene->addChild(dialog, 50);
    frames(60);
    tapAndGoBack();
    engine::Director::getInstance().reset();
  }
};

TEST_F(MalformedLayoutTest, NoBreakOfAnyLayoutFileCrashesItsScreen) {
  const fs::path folder = fs::path(BUBBLE_SOURCE_DIR) / "assets/layout";
  const std::map<std::string, std::function<void(MalformedLayoutTest*, const Variant&)>> openers = {
      {"GameScene", [](MalformedLayoutTest* t, const Variant& v) { t->openGameScene(v); }},
      {"MainScene", [](MalformedLayoutTest* t, const Variant& v) { t->openScreen(&MainScene::scene, v); }},
      {"LevelLayer", [](MalformedLayoutTest* t, const Variant& v) { t->openScreen(&LevelLayer::scene, v); }},
      {"UpLevelLayer", [](MalformedLayoutTest* t, const Variant& v) { t->openScreen(&UpLevelLayer::scene, v); }},
  };
  const std::map<std::string, std::function<BaseLayer*()>> dialogs = {
      {"AddHeartLayer", [] { return AddHeartLayer::getLayer(); }},
      {"CheckinLayer", [] { return CheckinLayer::getLayer(); }},
      {"GetCoinsLayout", [] { return GetCoinsLayout::getLayer(); }},
      {"NoCoinsLayout", [] { return NoCoinsLayout::getLayer(); }},
      {"RewardCoinsLayer", [] { return RewardCoinsLayer::getLayer(); }},
      {"ShopLayer", [] { return ShopLayer::getLayer(); }},
      {"UpModeLockLayer", [] { return UpModeLockLayer::getLayer("locked"); }},
      {"GameWinLayer", [] { return GameWinLayer::getLayer(30, nullptr); }},
      {"GameFailLayer", [] { return GameFailLayer::getLayer(nullptr); }},
      {"LevelDetailLayer", [] { return LevelDetailLayer::getLayer(1); }},
      {"NoMoreLevelLayer", [] { return NoMoreLevelLayer::getLayer("invited"); }},
      {"LevelDetailUpLayer", [] { return LevelDetailUpLayer::getLayer(1); }},
      {"GameWinUpLayer", [] { return GameWinUpLayer::getLayer(3, 0, 1, 1, nullptr); }},
      {"GameFailUpLayer", [] { return GameFailUpLayer::getLayer(nullptr); }},
      {"GameBack", [] {
         static LevelState state;
         return GameBackLayer::getLayer(GameBackLayer::Kind::Quit, &state, nullptr);
       }},
      {"GameSetting", [] { return PauseLayer::getLayer(); }},
  };
  int files = 0, variants = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".json") continue;
    ++files;
    const std::string name = entry.path().stem().string();
    const std::vector<Variant> all = variantsOf(readFile(entry.path()));
    std::set<std::string> typed;
    if (auto dialog = dialogs.find(name); dialog != dialogs.end()) {
      // Through the overlay, where the broken variants go next (found paths are remembered).
      env.assets().write("layout/" + name + ".json", readFile(entry.path()));
      engine::FileUtils::getInstance()->setSearchPaths({"./", "share/Localized_en"});
      writeOneLevel();
      typed = typedMembers(dialog->second, all);
      typed.erase("contentLayer");  // optional by design: a missing one is not an error
    }
    for (const Variant& v : all) {
      SCOPED_TRACE(name + ": " + v.description);
      ++variants;
      env.assets().write("layout/" + name + ".json", v.json);
      // Found paths are remembered, and a dialog may have opened another from the shipped tree.
      engine::FileUtils::getInstance()->setSearchPaths({"./", "share/Localized_en"});
      if (auto opener = openers.find(name); opener != openers.end()) {
        opener->second(this, v);
        continue;
      }
      if (auto dialog = dialogs.find(name); dialog != dialogs.end()) {
        openDialog(name, dialog->second, v, typed);
        continue;
      }
      std::printf("%s: no screen opens it here; read and bound only\n", name.c_str());
      json_t* root = json_loads(v.json.c_str(), 0, nullptr);
      std::string kind = json_string_value(json_object_get(root, "kind")) ? json_string_value(json_object_get(root, "kind")) : "";
      json_decref(root);
      engine::RefPtr<engine::NodeLoaderLibrary> library(engine::NodeLoaderLibrary::newDefaultNodeLoaderLibrary());
      engine::RefPtr<engine::NodeLoader> loader(engine::makeAutoreleased<AnyScreenLoader>());
      library->registerNodeLoader(kind.c_str(), loader.get());
      engine::RefPtr<engine::LayoutReader> reader(engine::LayoutReader::create(library.get()));
      std::string error;
      engine::RefPtr<engine::Node> node(reader->readNodeGraphFromFile(name, nullptr, &error));
      EXPECT_TRUE(node || !error.empty());
      engine::AutoreleasePool::getInstance().clear();
      engine::takeLogLines();
    }
  }
  EXPECT_GT(files, 0);
  std::printf("%d layout files, %d broken variants\n", files, variants);
}

}  // namespace
