// Every asset name written literally in the game's code exists in the built tree, found as the
// game finds it: a sprite frame of the sheets it loads, or a file through the search paths and the
// file-name lookup dictionary. Names with a number format are covered by the tables of
// AssetTreeTest; this walk catches a name added to the code and forgotten in the pipeline.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "engine/base/Ref.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/storage/FileUtils.h"

#include "tests/support/Prerequisite.h"

namespace {

namespace fs = std::filesystem;

std::set<std::string> literalAssetNames() {
  std::set<std::string> names;
  const std::regex literal(R"re("((?:bubbles|images|share|level|text|sounds)/[^"%]*\.(?:png|plist|wav|mp3|fnt))")re");
  for (const auto& entry : fs::recursive_directory_iterator(std::string(BUBBLE_SOURCE_DIR) + "/Classes")) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    std::string source = text.str();
    for (std::sregex_iterator it(source.begin(), source.end(), literal), end; it != end; ++it) {
      names.insert((*it)[1]);
    }
  }
  return names;
}

TEST(CodeNames, EveryLiteralAssetNameResolves) {
  std::string tree = std::string(BUBBLE_BINARY_DIR) + "/assets";
  BUBBLE_NEEDS(fs::exists(tree + "/bubbles.plist"), "the asset tree is not built");
  auto* files = engine::FileUtils::getInstance();
  files->setAssetRoot(tree);
  files->clearSearchPathsFront();
  files->setSearchPaths({"./", "share/Localized_en"});
  files->loadFilenameLookupDictionaryFromFile("fileLookup.plist");
  auto& frames = engine::SpriteFrameCache::getInstance();
  frames.addSpriteFramesWithFile("bubbles.plist");
  frames.addSpriteFramesWithFile("level.plist");
  std::set<std::string> names = literalAssetNames();
  EXPECT_GT(names.size(), 10u);
  for (const auto& name : names) {
    EXPECT_TRUE(frames.findSpriteFrame(name) || files->isFileExist(name)) << name;
  }
  files->setFilenameLookupDictionary({});
  frames.removeSpriteFrames();
  engine::AutoreleasePool::getInstance().clear();  // as the end of a frame would
}

}  // namespace
