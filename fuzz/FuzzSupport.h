// What the fuzz targets share: a scratch folder for inputs that only a file can carry, the built
// asset tree for targets that build whole screens, and the bytes of an input as text.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/backends/headless/HeadlessPlatform.h"
#include "engine/base/Director.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"

namespace fuzz {

inline std::string text(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// A folder of this process's own, removed at exit; ends in '/'.
inline const std::string& scratchFolder() {
  static const std::string folder = [] {
    std::string base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string pattern = base + "/bubble-fuzz-XXXXXX";
    std::string made = mkdtemp(pattern.data()) ? pattern + "/" : std::string("./");
    static const std::string removeAtExit = made;
    std::atexit([] {
      std::error_code ignored;
      if (removeAtExit != "./") std::filesystem::remove_all(removeAtExit, ignored);
    });
    return made;
  }();
  return folder;
}

// Writes the bytes to `name` in the scratch folder and answers the file's full path.
inline std::string writeScratch(const std::string& name, const uint8_t* data, size_t size) {
  std::string path = scratchFolder() + name;
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                              static_cast<std::streamsize>(size));
  return path;
}

// The runtime asset tree: $BUBBLE_FUZZ_ASSETS, else the one built beside the target
// (bin/../assets), else the normal build's.
inline std::string assetTree() {
  if (const char* set = std::getenv("BUBBLE_FUZZ_ASSETS"); set && *set) return set;
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    auto beside = exe.parent_path().parent_path() / "assets";
    if (std::filesystem::exists(beside / "layout")) return beside.string();
    auto normal = exe.parent_path().parent_path().parent_path() / "build" / "assets";
    if (std::filesystem::exists(normal / "layout")) return normal.string();
  }
  return "build/assets";
}

// The game as the headless driver runs it, once per process: a platform on a fixed clock, the
// built assets in English, the progress store in the scratch folder, the design resolution.
inline void setUpHeadlessGame() {
  static engine::HeadlessPlatform platform(1700000000);
  static bool ready = [] {
    engine::setPlatform(&platform);
    auto* files = engine::FileUtils::getInstance();
    files->setAssetRoot(assetTree());
    files->setSearchPaths({"./", "share/Localized_en"});
    files->setWritablePath(scratchFolder());
    engine::UserDefault::reset();
    engine::Director::getInstance().setDesignResolution(320, 480);
    engine::Director::getInstance().setVisibleHeight(480);
    return true;
  }();
  (void)ready;
}

}  // namespace fuzz
