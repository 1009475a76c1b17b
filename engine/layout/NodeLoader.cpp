/*
 * Applies the common node properties and keeps the table from kind name to loader. The base
 * NodeLoader makes a plain node, and other loaders change single steps by overriding its methods.
 * The library also remembers which names are built in, which decides whether a kind's nodes act as
 * binders for the entries below them.
 */
#include "engine/layout/NodeLoader.h"

#include "engine/layout/BuiltInLoaders.h"
#include "engine/layout/LayoutProperties.h"
#include "engine/node/Node.h"

namespace engine {
namespace {

// Where an anchored position is measured from, as fractions of the parent's box.
struct EdgeAnchor {
  const char* name;
  Vec2 fraction;
};
constexpr EdgeAnchor kEdgeAnchors[] = {
    {"bottomLeft", {0, 0}}, {"bottom", {0.5f, 0}},    {"bottomRight", {1, 0}},
    {"left", {0, 0.5f}},    {"center", {0.5f, 0.5f}}, {"right", {1, 0.5f}},
    {"topLeft", {0, 1}},    {"top", {0.5f, 1}},       {"topRight", {1, 1}},
};

bool readEdgeAnchor(LayoutProperties& properties, Vec2* fraction) {
  std::string name;
  // An absent name is fine and leaves the fraction as it was. failed() tells that from a wrong
  // type; an error recorded earlier also ends in false.
  if (!properties.getString("anchorTo", &name)) return !properties.failed();
  for (const EdgeAnchor& anchor : kEdgeAnchors) {
    if (name == anchor.name) {
      *fraction = anchor.fraction;
      return true;
    }
  }
  properties.fail(
      "anchorTo",
      "must be one of bottomLeft, bottom, bottomRight, left, center, right, topLeft, top, topRight");
  return false;
}

}  // namespace

Node* NodeLoader::createNode() { return Node::create(); }

Node* NodeLoader::createNodeForEntry(LayoutProperties&) { return createNode(); }

void NodeLoader::readProperties(Node* node, LayoutProperties& properties) {
  Size size;
  if (properties.getSize("size", &size)) node->setContentSize(size);

  Vec2 vec;
  if (properties.getVec2("anchorPoint", &vec)) node->setAnchorPoint(vec);
  bool flag;
  if (properties.getBool("ignoreAnchorPoint", &flag)) node->setIgnoreAnchorPointForPosition(flag);

  Vec2 fraction;
  // The names below stay unasked after this return, but the recorded error comes first, so they
  // are not reported as unknown in its place.
  if (!readEdgeAnchor(properties, &fraction)) return;
  // Every entry is placed by the file, even a kind that would sit elsewhere by itself (a menu).
  Vec2 offset;
  properties.getVec2("position", &offset);
  Size box = properties.getParentSize();
  // Fractions count from the bottom left. In a 480 by 320 parent, "topRight" with position [-10,
  // -20] gives (480 - 10, 320 - 20) = (470, 300).
  node->setPosition(Vec2(fraction.x * box.width, fraction.y * box.height) + offset);

  Vec2 scale;
  if (properties.getScale("scale", &scale)) node->setScale(scale.x, scale.y);
  float number;
  if (properties.getFloat("rotation", &number)) node->setRotation(number);
  if (properties.getBool("visible", &flag)) node->setVisible(flag);
  int integer;
  if (properties.getInt("opacity", &integer, 0, 255)) node->setOpacity(static_cast<uint8_t>(integer));
  Color3B color;
  if (properties.getColor("color", &color)) node->setColor(color);
  if (properties.getInt("tag", &integer)) node->setTag(integer);
  if (properties.getInt("z", &integer)) node->setLocalZOrder(integer);
}

Node* NodeLoader::parentForChildren(Node* node) { return node; }

// False sends the reader on to the next binder, so a loader that takes handlers has to override
// this to get one bound.
bool NodeLoader::bindHandler(Node*, const std::string&, Ref*, SelectorResolver*) { return false; }

Node* LayerLoader::createNode() { return Layer::create(); }

NodeLoaderLibrary* NodeLoaderLibrary::create() {
  auto* library = new NodeLoaderLibrary();
  library->autorelease();
  return library;
}

NodeLoaderLibrary* NodeLoaderLibrary::newDefaultNodeLoaderLibrary() {
  NodeLoaderLibrary* library = create();
  library->registerBuiltIn("Node", new NodeLoader());
  library->registerBuiltIn("Layer", new LayerLoader());
  for (const BuiltInKind& kind : builtInKinds()) library->registerBuiltIn(kind.name, kind.makeLoader());
  return library;
}

void NodeLoaderLibrary::registerBuiltIn(const std::string& className, NodeLoader* loader) {
  // The map takes its own reference before the one from `new` is given up; the other way round the
  // loader would be destroyed before it is stored.
  loaders_[className] = loader;
  loader->release();
  builtIn_.insert(className);
}

void NodeLoaderLibrary::registerNodeLoader(const std::string& className, NodeLoader* loader) {
  if (!loader) return;
  loaders_[className] = loader;
  // Registering over a built-in name such as "Layer" makes it custom: its nodes then act as
  // binders and can get the loaded notice. Unlike registerBuiltIn, this leaves the caller's
  // reference alone.
  builtIn_.erase(className);
}

// Removes a built-in kind too, with no fallback: entries that name it then fail as unknown.
void NodeLoaderLibrary::unregisterNodeLoader(const std::string& className) {
  loaders_.erase(className);
  builtIn_.erase(className);
}

NodeLoader* NodeLoaderLibrary::getNodeLoader(const std::string& className) const {
  auto it = loaders_.find(className);
  return it == loaders_.end() ? nullptr : it->second.get();
}

bool NodeLoaderLibrary::isCustomClass(const std::string& className) const {
  return loaders_.count(className) && !builtIn_.count(className);
}

}  // namespace engine
