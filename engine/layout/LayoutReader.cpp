/*
 * Parses a JSON document, builds its node tree depth first, then binds names and sends notices in
 * a second pass. TreeBuilder does one read: readEntry gets the node from makeNode, attaches it to
 * its parent, queues its binding and goes down into its children. The first error in the shared
 * LayoutReadState unwinds the recursion, and build gives up the tree before bind has run. The
 * queues hold references, because the code called from bind may take nodes out of the tree.
 */
#include "engine/layout/LayoutReader.h"

#include <jansson.h>

#include <memory>
#include <vector>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutProperties.h"
#include "engine/layout/LayoutReadState.h"
#include "engine/node/Node.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/storage/FileUtils.h"

namespace engine {
namespace {

struct JsonDeleter {
  void operator()(json_t* value) const { json_decref(value); }
};
using JsonPtr = std::unique_ptr<json_t, JsonDeleter>;

// An entry's member or handler, bound once the whole tree stands.
struct PendingBinding {
  RefPtr<Node> node;
  // Held so that a binder which unregisters the kind while it is being called does not take the
  // loader away.
  RefPtr<NodeLoader> loader;
  std::string member, handler;
  std::vector<RefPtr<Ref>> binders;  // asked in this order
};

struct LoadedNotice {
  RefPtr<Node> node;
  RefPtr<NodeLoader> loader;
};

// One read of one document.
class TreeBuilder {
 public:
  TreeBuilder(NodeLoaderLibrary* library, Ref* owner) : library_(library), owner_(owner) {
    state_.windowSize = Director::getInstance().getWinSize();
  }

  RefPtr<Node> build(json_t* document) {
    if (!json_is_object(document)) {
      state_.fail("the document must be one node object");
      return {};
    }
    RefPtr<Node> root(readEntry(document, "root", nullptr, state_.windowSize, 1));
    if (!state_.error.empty()) return {};
    bind();
    return root;
  }

  const std::string& error() const { return state_.error; }

 private:
  Node* readEntry(json_t* entry, const std::string& path, Node* parent, Size parentSize, int depth) {
    // Tested before the entry is looked at, which bounds the recursion: depth 32 is read, a child
    // at 33 fails the document.
    if (depth > LayoutReader::kMaxDepth) {
      state_.fail(path + ": nodes nest deeper than " + std::to_string(LayoutReader::kMaxDepth) + " levels");
      return nullptr;
    }
    if (!json_is_object(entry)) {
      state_.fail(path + ": a node must be an object");
      return nullptr;
    }
    json_t* kindValue = json_object_get(entry, "kind");
    if (!json_is_string(kindValue)) {
      state_.fail(path + ": \"kind\" must name the node's kind");
      return nullptr;
    }
    const std::string kind = json_string_value(kindValue);
    NodeLoader* loader = library_->getNodeLoader(kind);
    if (!loader) {
      state_.fail(path + ": unknown kind \"" + kind + "\"");
      return nullptr;
    }

    // The record covers one entry at a time. Without this, the report of unknown names would go
    // over earlier entries again, and front() below would not be this entry.
    state_.visited.clear();
    LayoutProperties properties(entry, path, kind, parentSize, &state_);
    // The reader takes these two straight from the JSON, past take(), so they are marked by hand
    // to keep them from being reported as unknown.
    state_.visited.front().read = {"kind", "children"};
    std::string member, handler;
    RefPtr<Node> node = makeNode(entry, loader, properties, depth, &member, &handler);
    if (!node) return nullptr;

    if (!member.empty()) node->setName(member);  // lets tools find members by name
    if (parent) parent->addChild(node.get());
    // Queued before the children are read, which gives document order. The binders are the owner
    // and then the custom nodes from the innermost outwards.
    if (!member.empty() || !handler.empty()) {
      PendingBinding binding{node, loader, member, handler, {}};
      if (owner_) binding.binders.emplace_back(owner_);
      for (auto it = customAncestors_.rbegin(); it != customAncestors_.rend(); ++it)
        binding.binders.emplace_back(*it);
      pending_.push_back(std::move(binding));
    }

    const bool custom = library_->isCustomClass(kind);
    // Pushed only after the node's own binding was queued and popped after its last child, so it
    // is a binder for the entries below it but not for itself.
    if (custom) customAncestors_.push_back(node.get());
    json_t* children = json_object_get(entry, "children");
    // A loader may put children into an inner node; null means the node itself. The chosen node's
    // content size becomes the children's parent size, so anchors refer to the box that really
    // holds them.
    Node* childParent = children ? loader->parentForChildren(node.get()) : nullptr;
    if (!childParent) childParent = node.get();
    for (size_t i = 0; children && i < json_array_size(children); ++i) {
      readEntry(json_array_get(children, i), path + "/children/" + std::to_string(i), childParent,
                childParent->getContentSize(), depth + 1);
      if (!state_.error.empty()) return nullptr;
    }
    if (custom) {
      customAncestors_.pop_back();
      // Added after the children, so a custom node inside another one is queued ahead of it.
      notices_.push_back({node, loader});
    }
    return node.get();  // alive: autoreleased, and held by its parent
  }

  // The entry's node with its own properties read (not its children); null when the entry is wrong.
  RefPtr<Node> makeNode(json_t* entry, NodeLoader* loader, LayoutProperties& properties, int depth,
                        std::string* member, std::string* handler) {
    if (depth == 1) {
      // The root's sheets come first, so that the pictures of every entry may name their frames.
      std::vector<std::string> sheets;
      properties.getStringList("spriteSheets", &sheets);
      for (const std::string& sheet : sheets) SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
    } else if (properties.has("spriteSheets")) {
      properties.fail("spriteSheets", "belongs to the root entry");
    }
    if (properties.failed()) return {};
    RefPtr<Node> node(loader->createNodeForEntry(properties));
    if (properties.failed()) return {};
    if (!node) {
      properties.fail("its loader made no node");
      return {};
    }
    loader->readProperties(node.get(), properties);

    // An empty name is refused because readEntry and bind take an empty member as none at all.
    if (properties.getString("member", member) && member->empty())
      properties.fail("member", "must not be empty");
    if (loader->takesHandler()) {
      if (properties.getString("handler", handler) && handler->empty())
        properties.fail("handler", "must not be empty");
    } else if (properties.has("handler")) {
      properties.fail("handler", "is only for buttons and menu items");
    }
    json_t* children = json_object_get(entry, "children");
    if (children && !json_is_array(children)) properties.fail("children", "must be a list of nodes");
    // Has to come after the last look-up, since a name counts as known once it was asked for, and
    // before the children, which reset the record.
    reportUnknownProperties(properties.getKind());
    if (properties.failed()) return {};
    return node;
  }

  // Stops at the first unknown name, as the state keeps one error. Names are matched per object,
  // so a name read in the entry does not excuse the same name inside its nested object.
  void reportUnknownProperties(const std::string& kind) {
    for (const LayoutReadState::Visited& visited : state_.visited) {
      const char* name;
      json_t* value;
      json_object_foreach(visited.object, name, value) {
        if (name[0] != '_' && !visited.read.count(name)) {
          state_.fail(visited.path + " (" + kind + "): unknown property \"" + name + "\"");
          return;
        }
      }
    }
  }

  // Each name goes down its list of binders until one accepts. A binder without the interface is
  // skipped, so an owner may implement just one of the two. A name that nobody accepts does not
  // fail the read. Notices wait for the second loop, so a listener runs after the members and
  // handlers of the whole document have been offered.
  void bind() {
    for (PendingBinding& binding : pending_) {
      if (!binding.member.empty()) {
        for (const RefPtr<Ref>& binder : binding.binders) {
          auto* assigner = dynamic_cast<MemberVariableAssigner*>(binder.get());
          if (assigner && assigner->onAssignMember(binder.get(), binding.member.c_str(), binding.node.get()))
            break;
        }
      }
      if (!binding.handler.empty()) {
        for (const RefPtr<Ref>& binder : binding.binders) {
          auto* resolver = dynamic_cast<SelectorResolver*>(binder.get());
          if (resolver &&
              binding.loader->bindHandler(binding.node.get(), binding.handler, binder.get(), resolver))
            break;
        }
      }
    }
    for (LoadedNotice& notice : notices_) {
      if (auto* listener = dynamic_cast<NodeLoaderListener*>(notice.node.get()))
        listener->onNodeLoaded(notice.node.get(), notice.loader.get());
    }
  }

  NodeLoaderLibrary* library_;
  Ref* owner_;
  LayoutReadState state_;
  std::vector<Node*> customAncestors_;
  std::vector<PendingBinding> pending_;
  std::vector<LoadedNotice> notices_;
};

}  // namespace

LayoutReader* LayoutReader::create(NodeLoaderLibrary* library) {
  return makeAutoreleased<LayoutReader>(library);
}

LayoutReader::LayoutReader(NodeLoaderLibrary* library) : library_(library) {}

bool LayoutReader::init(NodeLoaderLibrary* library) {
  library_.reset(library);
  return library != nullptr;
}

Node* LayoutReader::fail(const std::string& layoutName, const std::string& reason, std::string* error) {
  logSystem("layout", "%s: %s", layoutName.c_str(), reason.c_str());
  if (error) *error = reason;
  return nullptr;
}

Node* LayoutReader::readNodeGraphFromFile(const std::string& layoutName, Ref* owner, std::string* error) {
  if (layoutName.empty()) return fail(layoutName, "no layout name given", error);
  const std::string fileName = "layout/" + layoutName + ".json";
  FileUtils* files = FileUtils::getInstance();
  // Looked up separately from the reading, so that a missing file and an empty one give different
  // reasons.
  if (files->fullPathForFilename(fileName).empty()) return fail(layoutName, fileName + " not found", error);
  std::string text = files->getStringFromFile(fileName);
  if (text.empty()) return fail(layoutName, fileName + " is empty or cannot be read", error);
  return readNodeGraphFromString(text, layoutName, owner, error);
}

Node* LayoutReader::readNodeGraphFromString(const std::string& json, const std::string& layoutName,
                                            Ref* owner, std::string* error) {
  if (!library_) return fail(layoutName, "the reader has no loader library", error);
  json_error_t parseError;
  // A repeated key is a parse error here; otherwise Jansson would keep the last value and drop the
  // earlier one unseen. The length is passed, so the text needs no terminating zero.
  JsonPtr document(json_loadb(json.data(), json.size(), JSON_REJECT_DUPLICATES, &parseError));
  if (!document) {
    return fail(layoutName,
                "line " + std::to_string(parseError.line) + ", column " + std::to_string(parseError.column) +
                    ": " + parseError.text,
                error);
  }
  RefPtr<NodeLoaderLibrary> library = library_;  // a binder may drop the reader's library
  TreeBuilder builder(library.get(), owner);
  RefPtr<Node> root = builder.build(document.get());
  if (!root) return fail(layoutName, builder.error(), error);
  if (error) error->clear();
  return root.get();
}

}  // namespace engine
