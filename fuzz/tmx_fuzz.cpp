// Feeds arbitrary text to the TMX loader: it must fail cleanly or build a map, never crash or leak.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/Ref.h"
#include "engine/tmx/TMXTiledMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string xml(reinterpret_cast<const char*>(data), size);
  std::string error;
  if (engine::TMXTiledMap* map = engine::TMXTiledMap::createWithXML(xml, "share/map", &error)) {
    if (engine::TMXLayer* layer = map->getLayer("bubble")) {
      engine::Size layerSize = layer->getLayerSize();
      for (int y = -1; y <= static_cast<int>(layerSize.height); ++y) layer->getTileGIDAt(0, y);
    }
  }
  // The map is autoreleased; draining the pool releases it as the end of a frame would.
  engine::AutoreleasePool::getInstance().clear();
  return 0;
}
