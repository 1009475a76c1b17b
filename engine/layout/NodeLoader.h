// Loaders make the nodes of one kind for the layout reader, and a library maps kind names to them.
//
// A game class built from a layout file ("GameScene", "GameWinLayer", ...) has a loader derived from
// LayerLoader (or NodeLoader) that overrides createNode() alone; it is registered under the class
// name, which is the "kind" of the file's root entry. The loader it derives from reads the
// properties of its kind, so a custom layer understands every property of a "Layer".
#pragma once
#include <map>
#include <set>
#include <string>

#include "engine/base/Ref.h"

namespace engine {

class LayoutProperties;
class Node;
class SelectorResolver;

// The loader of the plain "Node" kind and the base of every other loader.
class NodeLoader : public Ref {
 public:
  // Loaders need no set-up; this lets makeAutoreleased<SomeLoader>() make one.
  bool init() { return true; }

  // A new autoreleased node of this loader's class; null when it cannot be made (the read fails).
  virtual Node* createNode();
  // What the reader calls to make the node of one entry. Kinds whose construction depends on the
  // entry (a label's font) override this one; the default is createNode().
  virtual Node* createNodeForEntry(LayoutProperties& properties);
  // Reads the entry's properties of this kind into the node; NodeLoader reads the common ones
  // (position and anchoring, size, scale, rotation, visibility, opacity, colour, tag, z).
  virtual void readProperties(Node* node, LayoutProperties& properties);

  // Where the entry's "children" go: the node itself, or a part of it (a scroll view's container).
  virtual Node* parentForChildren(Node* node);

  // Kinds whose entries may name a "handler" (buttons, menu items) answer true and connect it:
  // ask `resolver` (on behalf of `target`) for the named handler, answer whether it was bound.
  virtual bool takesHandler() const { return false; }
  virtual bool bindHandler(Node* node, const std::string& handlerName, Ref* target,
                           SelectorResolver* resolver);
};

class LayerLoader : public NodeLoader {
 public:
  Node* createNode() override;
};

class NodeLoaderLibrary : public Ref {
 public:
  // A fresh autoreleased library with every built-in kind registered: Node, Layer, LayerColor,
  // Sprite, Label, ControlButton, Menu, MenuItemImage, ScrollView, ParticleSystem.
  static NodeLoaderLibrary* newDefaultNodeLoaderLibrary();
  // A fresh autoreleased library without any kind.
  static NodeLoaderLibrary* create();

  // Retains the loader (the caller keeps and releases its own reference); replaces an earlier one.
  void registerNodeLoader(const std::string& className, NodeLoader* loader);
  void unregisterNodeLoader(const std::string& className);
  // Null when nothing is registered under that name.
  NodeLoader* getNodeLoader(const std::string& className) const;
  // Whether the name was registered by the caller rather than as one of the built-in kinds; nodes
  // made by such loaders are the ones that the reader asks to bind members and handlers.
  bool isCustomClass(const std::string& className) const;

 private:
  void registerBuiltIn(const std::string& className, NodeLoader* loader);

  std::map<std::string, RefPtr<NodeLoader>> loaders_;
  std::set<std::string> builtIn_;
};

}  // namespace engine
