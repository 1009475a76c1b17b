/*
 * Builds the title from its layout and hands over to the level map as soon as the title enters the
 * stage. scene() reads the node graph with a loader registered for the root; during that read the
 * callbacks bind the members, and onNodeLoaded loads the stage table and sets the texts, so both
 * are done before onEnter asks for the map. onEnter and the start item share showLevelMap(), where
 * leaving_ lets only one replacement through.
 */
#include "Classes/screens/MainScene.h"

#include "Classes/screens/LevelLayer.h"
#include "Classes/services/LocalizedString.h"
#include "Classes/services/StageTable.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/NodeLoader.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"

using namespace engine;

namespace {

constexpr const char* kMainSceneSource = "Classes/MainScene";

class MainSceneLoader : public LayerLoader {
 public:
  Node* createNode() override { return makeAutoreleased<MainScene>(); }
};

}  // namespace

Scene* MainScene::scene() {
  RefPtr<NodeLoaderLibrary> library(NodeLoaderLibrary::newDefaultNodeLoaderLibrary());
  RefPtr<NodeLoader> loader(makeAutoreleased<MainSceneLoader>());
  library->registerNodeLoader("MainScene", loader.get());
  RefPtr<LayoutReader> reader(LayoutReader::create(library.get()));
  std::string error;
  // The cast gives null both for a failed read and for a root of another class; an empty error
  // text tells the second case from the first in the log.
  auto* title = dynamic_cast<MainScene*>(reader->readNodeGraphFromFile("MainScene", nullptr, &error));
  if (!title) {
    logSystem("main", "title screen not built: %s", error.empty() ? "the root is not a MainScene" : error.c_str());
    return nullptr;
  }
  Scene* scene = Scene::create();
  scene->addChild(title);
  return scene;
}

void MainScene::initLevels() { loadStageTableOnce(); }

bool MainScene::onAssignMember(Ref*, const char* memberName, Node* node) {
  LAYOUT_BIND_MEMBER("menu", Menu, menu, kMainSceneSource);
  LAYOUT_BIND_MEMBER("lbStart", Label, lbStart, kMainSceneSource);
  LAYOUT_BIND_MEMBER("lbFeedback", Label, lbFeedback, kMainSceneSource);
  LAYOUT_BIND_MEMBER("lbMore", Label, lbMore, kMainSceneSource);
  LAYOUT_BIND_MEMBER("logo", Sprite, logo, kMainSceneSource);
  return false;
}

ControlHandler MainScene::onResolveControlSelector(Ref*, const char*) { return {}; }

MenuHandler MainScene::onResolveMenuItemSelector(Ref*, const char* selectorName) {
  if (std::strcmp(selectorName, "onMenuClicked") != 0) return {};
  return [this](Ref* sender) { onMenuClicked(sender); };
}

// A label or menu that the layout lacks stays null and is skipped, so a partial layout still
// yields a title.
void MainScene::onNodeLoaded(Node*, NodeLoader*) {
  initLevels();
  if (lbStart) lbStart->setString(LocalizedString("START", ""));
  if (lbFeedback) {
    lbFeedback->setString(LocalizedString("feedback", ""));
    lbFeedback->setVisible(false);
  }
  if (lbMore) {
    lbMore->setString(LocalizedString("more", ""));
    lbMore->setVisible(false);
  }
  if (menu) {
    for (int hidden : {1, 3}) {
      if (Node* item = menu->getChildByTag(hidden)) item->setVisible(false);
    }
  }
}

void MainScene::onEnter() {
  Layer::onEnter();
  showLevelMap();
}

// The start item leads where the title leads on its own: the map.
void MainScene::onMenuClicked(Ref* sender) {
  auto* item = dynamic_cast<Node*>(sender);
  if (item && item->getTag() == 0) showLevelMap();
}

void MainScene::showLevelMap() {
  if (leaving_) return;
  if (Scene* map = LevelLayer::scene()) {
    // Set only once a map exists: if LevelLayer::scene() returns null, the title stays and the
    // start item can try again.
    leaving_ = true;
    Director::getInstance().replaceScene(map);
  }
}
