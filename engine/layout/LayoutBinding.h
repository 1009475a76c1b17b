// What screens and dialogs implement to bind to the layout file they are read from, and the helper
// that checks a member's kind.
//
//   bool GameScene::onAssignMember(Ref* target, const char* memberName, Node* node) {
//     LAYOUT_BIND_MEMBER("lbScore", Label, lbScore_, "Classes/GameScene");
//     LAYOUT_BIND_MEMBER("layerBottom", Layer, layerBottom_, "Classes/GameScene");
//     return false;  // not ours: the reader may ask another binder
//   }
#pragma once
#include <cstring>
#include <functional>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/node/Node.h"
#include "engine/ui/ControlButton.h"

namespace engine {

class NodeLoader;

// A button's handler: the sender and the event. An empty function means "not bound".
using ControlHandler = std::function<void(Ref* sender, ControlEvent event)>;
// A menu item's handler: the sender. An empty function means "not bound".
using MenuHandler = std::function<void(Ref* sender)>;

class MemberVariableAssigner {
 public:
  virtual ~MemberVariableAssigner() = default;
  // Answers true when the name is one of this binder's members (even when the node turned out to
  // be of the wrong kind), false to let the reader ask the next binder.
  virtual bool onAssignMember(Ref* target, const char* memberName, Node* node) = 0;
};

class SelectorResolver {
 public:
  virtual ~SelectorResolver() = default;
  virtual ControlHandler onResolveControlSelector(Ref* target, const char* selectorName) = 0;
  virtual MenuHandler onResolveMenuItemSelector(Ref* target, const char* selectorName) = 0;
};

class NodeLoaderListener {
 public:
  virtual ~NodeLoaderListener() = default;
  // The node's whole tree is built and bound.
  virtual void onNodeLoaded(Node* node, NodeLoader* loader) = 0;
};

// Keeps `node` in `slot` when it is a T. Otherwise empties the slot and writes
// "<source> function:<function> line:<line>" to the assertion log. Answers whether it kept the node.
template <class T>
bool bindMember(Node* node, RefPtr<T>& slot, const char* source, const char* function, int line) {
  if (T* typed = dynamic_cast<T*>(node)) {
    slot.reset(typed);
    return true;
  }
  slot.reset();
  logAssertion(source, function, line);
  return false;
}

}  // namespace engine

// Inside onAssignMember(Ref* target, const char* memberName, Node* node): when memberName is exactly
// `name`, binds the node to `slot` as a `kind` (see bindMember) and claims the name.
#define LAYOUT_BIND_MEMBER(name, kind, slot, source)                      \
  do {                                                                    \
    if (std::strcmp(memberName, name) == 0) {                             \
      ::engine::bindMember<kind>(node, slot, source, __func__, __LINE__); \
      return true;                                                        \
    }                                                                     \
  } while (0)
