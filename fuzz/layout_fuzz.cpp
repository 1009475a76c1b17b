// Feeds arbitrary text to the layout reader: it must fail cleanly or build and bind a tree, never
// crash or leak. The root kind "Screen" is a custom class that binds every member and handler, so
// the binding paths run on whatever the input builds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/layout/LayoutBinding.h"
#include "engine/layout/LayoutReader.h"

namespace {

class Screen : public engine::Layer,
               public engine::MemberVariableAssigner,
               public engine::SelectorResolver,
               public engine::NodeLoaderListener {
 public:
  bool onAssignMember(engine::Ref*, const char* memberName, engine::Node* node) override {
    engine::bindMember(node, layer, "fuzz/Screen", "onAssignMember", 0);
    return memberName[0] != '\0';
  }
  engine::ControlHandler onResolveControlSelector(engine::Ref*, const char*) override {
    return [](engine::Ref*, engine::ControlEvent) {};
  }
  engine::MenuHandler onResolveMenuItemSelector(engine::Ref*, const char*) override {
    return [](engine::Ref*) {};
  }
  void onNodeLoaded(engine::Node*, engine::NodeLoader*) override {}

  engine::RefPtr<engine::Layer> layer;
};

class ScreenLoader : public engine::LayerLoader {
 public:
  engine::Node* createNode() override { return engine::makeAutoreleased<Screen>(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string json(reinterpret_cast<const char*>(data), size);
  {
    engine::RefPtr<engine::NodeLoaderLibrary> library(
        engine::NodeLoaderLibrary::newDefaultNodeLoaderLibrary());
    engine::RefPtr<engine::NodeLoader> loader(engine::makeAutoreleased<ScreenLoader>());
    library->registerNodeLoader("Screen", loader.get());
    engine::RefPtr<engine::LayoutReader> reader(engine::LayoutReader::create(library.get()));
    std::string error;
    reader->readNodeGraphFromString(json, "fuzz", nullptr, &error);
  }
  // Everything made is autoreleased; draining the pool releases it as the end of a frame would.
  engine::AutoreleasePool::getInstance().clear();
  engine::takeLogLines();
  return 0;
}
