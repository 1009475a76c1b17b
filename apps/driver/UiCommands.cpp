#include "apps/driver/UiCommands.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "Classes/dialogs/BaseLayer.h"
#include "Classes/screens/LsTouch.h"
#include "apps/driver/Driver.h"
#include "apps/shared/HeadlessSession.h"
#include "engine/base/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/node/Node.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Label.h"

namespace sim {
namespace {

using engine::ControlButton;
using engine::Director;
using engine::Node;
using Phase = engine::EventDispatcher::TouchPhase;

// Where screens and dialogs keep their buttons; a single tag is looked up in these too.
const char* const kButtonMembers[] = {"layerButtons", "levels", "nodes", "layerBottom"};

Node* runningScreen() {
  engine::Scene* scene = Director::getInstance().getRunningScene();
  if (!scene) return nullptr;
  return scene->getChildrenCount() ? scene->getChildren().front() : scene;
}

// Every open dialog of the running scene, wherever it was added, topmost first.
std::vector<BaseLayer*> openDialogs() {
  std::vector<BaseLayer*> dialogs;
  engine::Scene* scene = Director::getInstance().getRunningScene();
  if (!scene) return dialogs;
  std::vector<const Node*> order;
  scene->collectInDrawingOrder(order);
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    auto* dialog = dynamic_cast<BaseLayer*>(const_cast<Node*>(*it));
    if (dialog && dialog->isRunning()) dialogs.push_back(dialog);
  }
  return dialogs;
}

// The topmost dialog, else the screen.
Node* topmostRoot() {
  auto dialogs = openDialogs();
  return dialogs.empty() ? runningScreen() : dialogs.front();
}

bool shownOnScreen(const Node* node) {
  for (; node; node = node->getParent()) {
    if (!node->isVisible()) return false;
  }
  return true;
}

json_t* point(engine::Vec2 p) {
  json_t* array = json_array();
  json_array_append_new(array, json_real(std::round(p.x * 100) / 100));
  json_array_append_new(array, json_real(std::round(p.y * 100) / 100));
  return array;
}

engine::Vec2 worldPosition(const Node* node) {
  return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

// The node's content rectangle in window coordinates: [x, y, width, height] of its bounding box.
json_t* worldBox(const Node* node) {
  engine::Size size = node->getContentSize();
  float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  for (engine::Vec2 corner : {engine::Vec2{0, 0}, engine::Vec2{size.width, 0}, engine::Vec2{0, size.height},
                              engine::Vec2{size.width, size.height}}) {
    engine::Vec2 p = node->convertToWorldSpace(corner);
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  json_t* box = point({minX, minY});
  json_t* extent = point({maxX - minX, maxY - minY});
  json_array_extend(box, extent);
  json_decref(extent);
  return box;
}

engine::Vec2 worldCentre(const Node* node) {
  engine::Size size = node->getContentSize();
  return node->convertToWorldSpace({size.width / 2, size.height / 2});
}

json_t* describe(const Node* node) {
  json_t* o = json_object();
  json_object_set_new(o, "class", json_string(className(node).c_str()));
  if (!node->getName().empty()) json_object_set_new(o, "name", json_string(node->getName().c_str()));
  if (node->getTag() != Node::kInvalidTag) json_object_set_new(o, "tag", json_integer(node->getTag()));
  json_object_set_new(o, "visible", json_boolean(node->isVisible()));
  if (auto* label = dynamic_cast<const engine::Label*>(node)) {
    json_object_set_new(o, "text", json_string(label->getString().c_str()));
  } else if (auto* button = dynamic_cast<const ControlButton*>(node)) {
    json_object_set_new(o, "enabled", json_boolean(button->isEnabled()));
    json_object_set_new(o, "title", json_string(button->getTitleForState(button->getState()).c_str()));
  } else if (auto* sprite = dynamic_cast<const engine::Sprite*>(node); sprite && sprite->getSpriteFrame()) {
    std::string frame = engine::SpriteFrameCache::getInstance().nameOf(sprite->getSpriteFrame());
    if (frame.empty()) {
      json_object_set_new(o, "picture", json_string(sprite->getSpriteFrame()->getTextureFile().c_str()));
    } else {
      json_object_set_new(o, "frame", json_string(frame.c_str()));
    }
  }
  json_object_set_new(o, "position", point(worldPosition(node)));
  json_object_set_new(o, "z", json_integer(node->getLocalZOrder()));
  engine::Size size = node->getContentSize();
  if (size.width > 0 && size.height > 0) json_object_set_new(o, "box", worldBox(node));
  // As drawn, with the parents' opacity; left out when fully opaque.
  float opacity = 255;
  for (const Node* n = node; n; n = n->getParent()) opacity *= static_cast<float>(n->getOpacity()) / 255;
  if (opacity < 255) json_object_set_new(o, "opacity", json_integer(std::lround(opacity)));
  // Buttons draw their title and background as children of their own: the fields above say it.
  if (node->getChildrenCount() && !dynamic_cast<const ControlButton*>(node)) {
    json_t* children = json_array();
    for (const Node* child : node->getChildren()) json_array_append_new(children, describe(child));
    json_object_set_new(o, "children", children);
  }
  return o;
}

Node* findByName(Node* root, const std::string& name) {
  std::deque<Node*> queue{root};
  while (!queue.empty()) {
    Node* node = queue.front();
    queue.pop_front();
    if (node != root && node->getName() == name) return node;
    for (Node* child : node->getChildren()) queue.push_back(child);
  }
  return nullptr;
}

// The child tagged `tag`; with `lookThrough`, also one reached through untagged nodes (the
// container of a scroll view, a layer that only groups).
Node* childByTag(Node* parent, int tag, bool lookThrough) {
  if (Node* child = parent->getChildByTag(tag)) return child;
  if (!lookThrough) return nullptr;
  std::deque<Node*> queue(parent->getChildren().begin(), parent->getChildren().end());
  while (!queue.empty()) {
    Node* node = queue.front();
    queue.pop_front();
    if (node->getTag() == tag) return node;
    if (node->getTag() == Node::kInvalidTag) {
      for (Node* child : node->getChildren()) queue.push_back(child);
    }
  }
  return nullptr;
}

Node* follow(Node* from, const std::vector<int>& tags, bool lookThrough) {
  Node* node = from;
  for (int tag : tags) {
    if (!node || !(node = childByTag(node, tag, lookThrough))) return nullptr;
  }
  return node;
}

bool holdsButtons(const Node* node) {
  for (const Node* child : node->getChildren()) {
    if (dynamic_cast<const ControlButton*>(child) || holdsButtons(child)) return true;
  }
  return false;
}

// A tag path from the root; else from each member that keeps buttons; else from the root looking
// through untagged nodes. The first match that can be pressed (a button, a level icon) wins; a
// plain node comes next and a node that only groups buttons last. Tags repeat across a screen:
// on the level map "0" is the group of the lives button in "layerButtons" and the first level
// icon in "levels"; on the Up-mode map "2" is the climber's sprite at the root and the settings
// button in "layerButtons".
Node* resolve(Node* root, const std::vector<int>& tags) {
  std::vector<Node*> found;
  found.push_back(follow(root, tags, false));
  for (const char* member : kButtonMembers) {
    if (Node* holder = findByName(root, member)) found.push_back(follow(holder, tags, true));
  }
  found.push_back(follow(root, tags, true));
  Node *plain = nullptr, *group = nullptr;
  for (Node* node : found) {
    if (!node) continue;
    if (dynamic_cast<ControlButton*>(node) || dynamic_cast<LsTouch*>(node)) return node;
    Node*& slot = holdsButtons(node) ? group : plain;
    if (!slot) slot = node;
  }
  return plain ? plain : group;
}

// The path that `resolve` takes back to `node`: the tags from its nearest button member (or the
// root) down, untagged nodes left out.
std::string pathTo(const Node* node, const Node* root) {
  std::string path;
  for (const Node* n = node; n && n != root; n = n->getParent()) {
    bool member = false;
    for (const char* name : kButtonMembers) member |= n != node && n->getName() == name;
    if (member) break;
    if (n->getTag() == Node::kInvalidTag) continue;
    path = std::to_string(n->getTag()) + (path.empty() ? "" : "/" + path);
  }
  return path;
}

bool parsePath(const std::string& text, std::vector<int>* tags) {
  size_t start = 0;
  while (true) {
    size_t slash = text.find('/', start);
    std::string part = text.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    double value = 0;
    if (!parseNumber(part, &value) || value != std::floor(value) || std::fabs(value) > 1e9) return false;
    tags->push_back(static_cast<int>(value));
    if (slash == std::string::npos) return true;
    start = slash + 1;
  }
}

bool isSelfOrAncestor(const Node* candidate, const Node* node) {
  for (; node; node = node->getParent()) {
    if (node == candidate) return true;
  }
  return false;
}

// The shown, enabled button (or level icon) that `button PATH` names in the topmost dialog or
// screen; null with the reason.
Node* findButton(const std::vector<std::string>& args, const char* usage, std::string* where, std::string* error) {
  std::vector<int> tags;
  if (args.size() != 1 || !parsePath(args[0], &tags)) {
    *error = std::string("usage: ") + usage + " PATH  (tags from the dialog's or screen's root, such as 1 or 1/0)";
    return nullptr;
  }
  const std::string& path = args[0];
  Node* root = topmostRoot();
  if (!root) {
    *error = "no screen is running";
    return nullptr;
  }
  Node* target = resolve(root, tags);
  *where = " in " + className(root);
  if (!target) {
    *error = "no button " + path + *where;
    return nullptr;
  }
  auto* button = dynamic_cast<ControlButton*>(target);
  if (!button && holdsButtons(target)) {
    *error = "node " + path + *where + " is not a button but holds buttons: name one by its path, such as " + path + "/0";
    return nullptr;
  }
  if (!shownOnScreen(target)) {
    *error = "button " + path + *where + " is hidden";
    return nullptr;
  }
  if (button && !button->isEnabled()) {
    *error = "button " + path + *where + " is disabled";
    return nullptr;
  }
  return target;
}

json_t* pressButton(const std::vector<std::string>& args, std::string* error) {
  auto& dispatcher = Director::getInstance().getEventDispatcher();
  if (dispatcher.isTouchActive() && args.size() == 1) {
    *error = "a touch is already down";
    return nullptr;
  }
  if (dispatcher.isHoldingNewTouches()) {
    *error = headless::kHeldTouch;
    return nullptr;
  }
  std::string where;
  Node* target = findButton(args, "button", &where, error);
  if (!target) return nullptr;
  const std::string& path = args[0];
  auto* button = dynamic_cast<ControlButton*>(target);
  engine::RefPtr<Node> keep(target);  // the press may close the dialog that holds it
  engine::Vec2 centre = worldCentre(target);
  dispatcher.dispatchTouch(Phase::Began, centre);
  bool reached = false;
  // Held: the node that took the touch may have closed itself on it, and the cancel below lets go
  // of the dispatcher's hold.
  std::vector<engine::RefPtr<Node>> claimers = dispatcher.claimingNodes();
  for (const auto& claimer : claimers) {
    const Node* node = claimer.get();
    // A button must take the touch itself; another node (a level icon) through an owner above it.
    reached |= button ? (node == button && button->isHighlighted()) : (node && isSelfOrAncestor(node, target));
  }
  if (!reached) {
    if (dispatcher.isTouchActive()) dispatcher.dispatchTouch(Phase::Cancelled, centre);
    auto named = std::find_if(claimers.begin(), claimers.end(), [](const auto& c) { return c.get() != nullptr; });
    const Node* claimer = named == claimers.end() ? nullptr : named->get();
    *error = "button " + path + where + " is covered" +
             (claimer ? " by " + className(claimer) : std::string(" (nothing took the touch)"));
    return nullptr;
  }
  dispatcher.dispatchTouch(Phase::Ended, centre);
  json_t* result = json_object();
  json_object_set_new(result, "pressed", json_string(path.c_str()));
  json_object_set_new(result, "class", json_string(className(target).c_str()));
  json_object_set_new(result, "at", point(centre));
  return result;
}

void collectTexts(const Node* root, const Node* node, json_t* labels, json_t* buttons) {
  for (const Node* child : node->getChildren()) {
    if (auto* label = dynamic_cast<const engine::Label*>(child); label && !label->getName().empty()) {
      json_t* o = json_object();
      json_object_set_new(o, "member", json_string(label->getName().c_str()));
      json_object_set_new(o, "text", json_string(label->getString().c_str()));
      json_object_set_new(o, "visible", json_boolean(shownOnScreen(label)));
      json_array_append_new(labels, o);
    } else if (auto* button = dynamic_cast<const ControlButton*>(child)) {
      json_t* o = json_object();
      json_object_set_new(o, "path", json_string(pathTo(button, root).c_str()));
      if (!button->getName().empty()) json_object_set_new(o, "member", json_string(button->getName().c_str()));
      json_object_set_new(o, "title", json_string(button->getTitleForState(button->getState()).c_str()));
      json_object_set_new(o, "visible", json_boolean(shownOnScreen(button)));
      json_object_set_new(o, "enabled", json_boolean(button->isEnabled()));
      json_array_append_new(buttons, o);
      continue;
    }
    collectTexts(root, child, labels, buttons);
  }
}

}  // namespace

void addUiCommands(Driver& driver) {
  driver.addCommand("ui", [](const std::vector<std::string>& args, std::string* error) -> json_t* {
    engine::Scene* scene = Director::getInstance().getRunningScene();
    if (!args.empty() || !scene) {
      *error = scene ? "usage: ui" : "no scene is running";
      return nullptr;
    }
    json_t* result = json_object();
    json_object_set_new(result, "ui", describe(scene));
    return result;
  });
  driver.addCommand("texts", [](const std::vector<std::string>& args, std::string* error) -> json_t* {
    Node* root = topmostRoot();
    if (!args.empty() || !root) {
      *error = root ? "usage: texts" : "no screen is running";
      return nullptr;
    }
    json_t* labels = json_array();
    json_t* buttons = json_array();
    collectTexts(root, root, labels, buttons);
    json_t* result = json_object();
    json_object_set_new(result, "class", json_string(className(root).c_str()));
    json_object_set_new(result, "labels", labels);
    json_object_set_new(result, "buttons", buttons);
    return result;
  });
  driver.addCommand("button", pressButton);
  driver.addCommand("where", [](const std::vector<std::string>& args, std::string* error) -> json_t* {
    std::string where;
    Node* target = findButton(args, "where", &where, error);
    if (!target) return nullptr;
    json_t* result = json_object();
    json_object_set_new(result, "at", point(worldCentre(target)));
    return result;
  });
  driver.addStateSection([](json_t* state) {
    json_t* dialogs = json_array();
    for (BaseLayer* dialog : openDialogs()) {
      json_t* o = json_object();
      dialog->inspect(o);
      json_array_append_new(dialogs, o);
    }
    json_object_set_new(state, "dialogs", dialogs);
  });
}

}  // namespace sim
