// libFuzzer: an arbitrary AngelCode .fnt file. It parses or is refused, and a label set in it lays
// out any text (line breaks, wrapping, kerning, characters it lacks) without a crash.
#include <cstddef>
#include <cstdint>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/storage/FileUtils.h"
#include "engine/ui/BitmapFont.h"
#include "engine/ui/Label.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto* files = engine::FileUtils::getInstance();
  files->setAssetRoot(fuzz::scratchFolder());
  files->setSearchPaths({"./"});
  fuzz::writeScratch("font.fnt", data, size);
  engine::BitmapFont::removeAllCached();
  if (engine::BitmapFont::getOrLoad("font.fnt")) {
    const char* texts[] = {"Level 12", "a b c\nde  f", "\xe7\xac\xac 3 \xe5\x85\xb3", "WAVA To", ""};
    for (const char* text : texts) {
      engine::Label* label = engine::Label::createWithBMFont("font.fnt", text, engine::TextAlign::Center, 40);
      label->setString(std::string(text) + text);
      label->getContentSize();
    }
  }
  engine::BitmapFont::removeAllCached();
  engine::AutoreleasePool::getInstance().clear();
  engine::takeLogLines();
  return 0;
}
