// Every layout file the game ships, broken the three ways an edit breaks one: a member missing, a
// member of the wrong kind, a picture that does not exist. No break crashes the screen: a missing
// or mistyped member is named in the assertion log (the game screen then refuses to start, with a
// reason, and leaves the running screen alone), and a bad picture leaves a screen that builds and
// plays. Layout files of screens this table cannot open yet are still read and bound.
#include <gtest/gtest.h>
#include <jansson.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/layout/LayoutBinding.h"
#include "engine/layout/LayoutReader.h"
#include "tests/support/GameFixture.h"

namespace {

namespace fs = std::filesystem;

struct Variant {
  std::string description;
  std::string json;
  bool breaksAMember;  // a member is missing or of the wrong kind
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
      if (removeNode(copy, copied[n])) variants.push_back({"without member " + name, dump(copy), true});
      json_decref(copy);

      copy = json_deep_copy(original);
      copied.clear();
      collectNodes(copy, &copied);
      std::string kind = json_string_value(json_object_get(copied[n], "kind"));
      json_object_set_new(copied[n], "kind", json_string(kind == "Sprite" ? "Node" : "Sprite"));
      json_object_del(copied[n], "children");
      variants.push_back({"member " + name + " of the wrong kind", dump(copy), true});
      json_decref(copy);
    }
    if (json_is_string(picture)) {
      json_t* copy = json_deep_copy(original);
      std::vector<json_t*> copied;
      collectNodes(copy, &copied);
      json_object_set_new(copied[n], "picture", json_string("images/no_such_picture.png"));
      variants.push_back({"picture " + std::string(json_string_value(picture)) + " missing", dump(copy), false});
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
      // A member of a kind the reader cannot make is missing for the screen; either way, a reason.
      EXPECT_TRUE(named || !GameScene::lastBuildError().empty()) << v.description;
      if (!game) {
        EXPECT_FALSE(GameScene::lastBuildError().empty()) << v.description;
      }
    } else {
      ASSERT_NE(game, nullptr) << v.description << ": " << GameScene::lastBuildError();
    }
    if (game) {
      shoot(game, 80);
      settle(game);
      EXPECT_GT(game->shotCount + game->leftBubbleCount, 0) << v.description;
    }
    engine::Director::getInstance().reset();
  }
};

TEST_F(MalformedLayoutTest, NoBreakOfAnyLayoutFileCrashesItsScreen) {
  const fs::path folder = fs::path(BUBBLE_SOURCE_DIR) / "assets/layout";
  const std::map<std::string, std::function<void(MalformedLayoutTest*, const Variant&)>> openers = {
      {"GameScene", [](MalformedLayoutTest* t, const Variant& v) { t->openGameScene(v); }},
  };
  int files = 0, variants = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".json") continue;
    ++files;
    const std::string name = entry.path().stem().string();
    for (const Variant& v : variantsOf(readFile(entry.path()))) {
      SCOPED_TRACE(name + ": " + v.description);
      ++variants;
      env.assets().write("layout/" + name + ".json", v.json);
      if (auto opener = openers.find(name); opener != openers.end()) {
        opener->second(this, v);
        continue;
      }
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
