// libFuzzer: sprite-sheet plists and their frame strings. The input is read as a sheet (every
// frame then makes a sprite) and as a lone "{{x,y},{w,h}}" string of each kind.
#include <cstddef>
#include <cstdint>

#include "engine/base/Log.h"
#include "engine/base/Plist.h"
#include "engine/base/Ref.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/storage/FileUtils.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = fuzz::text(data, size);
  engine::Vec2 point;
  engine::Size extent;
  engine::Rect rect;
  engine::parsePlistPoint(text, &point);
  engine::parsePlistSize(text, &extent);
  engine::parsePlistRect(text, &rect);

  auto* files = engine::FileUtils::getInstance();
  files->setAssetRoot(fuzz::scratchFolder());
  fuzz::writeScratch("sheet.plist", data, size);
  auto& cache = engine::SpriteFrameCache::getInstance();
  if (cache.addSpriteFramesWithFile("sheet.plist")) {
    engine::PlistValue sheet = engine::parsePlist(text);
    for (const auto& [name, entry] : sheet["frames"].dict()) {
      if (engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(name)) {
        sprite->getBoundingBox();
        sprite->setFlippedX(true);
      }
    }
  }
  cache.removeSpriteFrames();
  engine::AutoreleasePool::getInstance().clear();
  engine::takeLogLines();
  return 0;
}
