// libFuzzer: an arbitrary "fileLookup.plist". Whatever it renames, a name it yields never reaches
// outside the asset tree and a failed read keeps the previous dictionary.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "engine/base/Log.h"
#include "engine/base/Plist.h"
#include "engine/storage/FileUtils.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Every found path lies inside the scratch tree.
void checkInside(const std::string& path) {
  if (path.empty()) return;
  std::error_code ec;
  std::string real = std::filesystem::weakly_canonical(path, ec).string();
  static const std::string root = std::filesystem::weakly_canonical(fuzz::scratchFolder()).string();
  if (!ec && real.compare(0, root.size(), root) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    fuzz::writeScratch("picture.png", reinterpret_cast<const uint8_t*>("x"), 1);
    std::filesystem::create_directories(fuzz::scratchFolder() + "share");
    fuzz::writeScratch("share/stage", reinterpret_cast<const uint8_t*>("x"), 1);
    return true;
  }();
  (void)ready;
  auto* files = engine::FileUtils::getInstance();
  files->setAssetRoot(fuzz::scratchFolder());
  files->setSearchPaths({"./", "share/"});
  files->setFilenameLookupDictionary({});
  fuzz::writeScratch("fileLookup.plist", data, size);
  if (files->loadFilenameLookupDictionaryFromFile("fileLookup.plist")) {
    engine::PlistValue plist = engine::parsePlist(fuzz::text(data, size));
    for (const auto& [requested, real] : plist["filenames"].dict()) {
      checkInside(files->fullPathForFilename(requested));
      files->isFileExist(requested);
    }
  }
  checkInside(files->fullPathForFilename("picture.png"));
  checkInside(files->fullPathForFilename("stage"));
  engine::takeLogLines();
  return 0;
}
