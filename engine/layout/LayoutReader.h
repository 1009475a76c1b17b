// Reads a layout file into a node tree and lets the screen or dialog it describes bind to it.
//
// "layout/<Name>.json" is found through FileUtils; docs/layout-format.md describes the format. A
// read builds the whole tree first; a missing file, bad JSON, an unknown kind, a property of the
// wrong type or too deep a nesting makes it answer null with the reason (also written to the system
// log under "layout"), and then nothing has been bound. Only a complete tree is bound:
//   1. member binding, once per entry with a "member", in document order;
//   2. handler binding, once per button or menu item with a "handler", right after its member;
//   3. the loaded notification, once per node made by a custom loader (see NodeLoaderLibrary),
//      inner ones first, so the document's root hears last.
// Steps 1 and 2 ask the owner (when one is given) and then the custom-class nodes above the entry,
// nearest first, until one accepts. Main thread only.
#pragma once
#include <string>

#include "engine/base/Ref.h"
#include "engine/layout/LayoutBinding.h"
#include "engine/layout/NodeLoader.h"

namespace engine {

class Node;

class LayoutReader : public Ref {
 public:
  // Entries nest at most this deep (the root is level 1).
  static constexpr int kMaxDepth = 32;

  // A new autoreleased reader over the library (retained).
  static LayoutReader* create(NodeLoaderLibrary* library);
  LayoutReader() = default;
  // Retains the library.
  explicit LayoutReader(NodeLoaderLibrary* library);
  bool init(NodeLoaderLibrary* library);

  // The root of the tree read from "layout/<layoutName>.json", autoreleased; null on failure, with
  // the reason in `error` (which is cleared on success).
  Node* readNodeGraphFromFile(const std::string& layoutName, Ref* owner = nullptr,
                              std::string* error = nullptr);
  // The same from a document in memory; `layoutName` names it in messages.
  Node* readNodeGraphFromString(const std::string& json, const std::string& layoutName, Ref* owner = nullptr,
                                std::string* error = nullptr);

  NodeLoaderLibrary* getNodeLoaderLibrary() const { return library_.get(); }

 private:
  Node* fail(const std::string& layoutName, const std::string& reason, std::string* error);

  RefPtr<NodeLoaderLibrary> library_;
};

}  // namespace engine
