/*
 * Checks how a file name is turned into a full path and how its bytes are read, against a small
 * asset tree built on disk for each test. The files that SetUp puts under assets/ hold their own
 * relative path as content, so reading one back shows which copy was picked. The FileUtils object
 * is shared by the whole process, so the fixture sets its asset root, front folders, search paths
 * and lookup dictionary before a test and resets them after it. Expected paths are relative to the
 * temporary folder, and an empty string means not found.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/support/TempDir.h"
#include "engine/storage/FileUtils.h"

using engine::FileUtils;

namespace {

// The order decides: with these paths a.png is taken from the top folder although both language
// folders have one, and only_en.png is reached through the last entry.
const std::vector<std::string> kChinesePaths = {"./", "share/Localized_zh", "share/Localized_en"};
const std::vector<std::string> kEnglishPaths = {"./", "share/Localized_en"};

// An asset tree where some names exist at the top and in both language folders, some in one only.
class FileUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* file :
         {"a.png", "share/Localized_zh/a.png", "share/Localized_en/a.png", "share/Localized_zh/title.png",
          "share/Localized_en/title.png", "share/Localized_en/only_en.png", "share/Localized_zh/only_zh.png",
          "share/Localized_en/title_v2.png", "..dots.png"}) {
      tree.write(std::string("assets/") + file, file);
    }
    // Lies beside the asset root, so "../secret.txt" seen from assets/ would name a real file. The
    // tests below rely on that.
    tree.write("secret.txt", "outside the assets");
    tree.write("overlay/a.png", "overlay");
    files->setAssetRoot(tree / "assets");
    // Front folders survive setSearchPaths, so they need a clearing of their own.
    files->clearSearchPathsFront();
    files->setFilenameLookupDictionary({});
    files->setSearchPaths(kChinesePaths);
  }
  void TearDown() override {
    files->clearSearchPathsFront();
    files->setFilenameLookupDictionary({});
    files->setSearchPaths({"./"});
    files->setAssetRoot("");
  }

  // The path below the temporary folder, so expectations read like the tree above.
  std::string found(const std::string& name) {
    // A path outside the temporary folder comes back whole, and an empty answer stays empty, so
    // neither can pass for a file of the tree.
    std::string full = files->fullPathForFilename(name);
    return full.starts_with(tree.path() + "/") ? full.substr(tree.path().size() + 1) : full;
  }

  TempDir tree;
  FileUtils* files = FileUtils::getInstance();
};

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrder) {
  struct Case {
    const std::vector<std::string>* paths;
    std::string name, expected;
  } cases[] = {
      {&kChinesePaths, "a.png", "assets/a.png"},
      {&kChinesePaths, "title.png", "assets/share/Localized_zh/title.png"},
      {&kChinesePaths, "only_en.png", "assets/share/Localized_en/only_en.png"},
      {&kEnglishPaths, "title.png", "assets/share/Localized_en/title.png"},
      {&kEnglishPaths, "only_zh.png", ""},
      {&kEnglishPaths, "missing.png", ""},
      {&kEnglishPaths, "share", ""},  // a folder is not a file
  };
  for (const Case& c : cases) {
    // Changing the paths must also change earlier answers: title.png resolves to the Chinese copy
    // first and to the English one two cases later.
    files->setSearchPaths(*c.paths);
    EXPECT_EQ(found(c.name), c.expected) << c.name << " with " << c.paths->size() << " paths";
  }
  // The last case left the English paths set, so this reads the English copy.
  EXPECT_EQ(files->getStringFromFile("title.png"), "share/Localized_en/title.png");
}

TEST_F(FileUtilsTest, LookupDictionaryRenamesBeforeSearching) {
  EXPECT_EQ(found("title.png"), "assets/share/Localized_zh/title.png");  // fills the cache
  tree.write("assets/fileLookup.plist",
             "<plist><dict><key>filenames</key><dict>"
             "<key>title.png</key><string>title_v2.png</string>"
             "<key>escape.txt</key><string>../secret.txt</string>"
             "<key>absolute.txt</key><string>" + tree / "secret.txt" + "</string>"
             "</dict></dict></plist>");
  tree.write("secret.txt", "outside the asset tree");
  ASSERT_TRUE(files->loadFilenameLookupDictionaryFromFile("fileLookup.plist"));
  // The rename has to win over the answer given before the load. title_v2.png exists only in the
  // English folder, so the new name still goes through all the search paths.
  EXPECT_EQ(found("title.png"), "assets/share/Localized_en/title_v2.png");
  // The target exists, so an empty answer shows a refusal and not a missing file.
  EXPECT_EQ(found("escape.txt"), "");
  EXPECT_EQ(found("absolute.txt"), "") << "the dictionary renames within the tree only";
  EXPECT_EQ(found("a.png"), "assets/a.png");

  tree.write("assets/broken.plist", "<plist><dict>");
  EXPECT_FALSE(files->loadFilenameLookupDictionaryFromFile("broken.plist"));
  EXPECT_FALSE(files->loadFilenameLookupDictionaryFromFile("missing.plist"));
  EXPECT_EQ(found("title.png"), "assets/share/Localized_en/title_v2.png")
      << "a failed load keeps the old one";
}

TEST_F(FileUtilsTest, FrontFolderWinsAndOutlivesSetSearchPaths) {
  EXPECT_EQ(found("a.png"), "assets/a.png");
  files->addSearchPathFront(tree / "overlay");
  EXPECT_EQ(found("a.png"), "overlay/a.png");
  // Only the ordinary paths are replaced. The front folder stays first in the list, as
  // getSearchPaths shows below.
  files->setSearchPaths(kEnglishPaths);
  EXPECT_EQ(found("a.png"), "overlay/a.png");
  EXPECT_EQ(found("title.png"), "assets/share/Localized_en/title.png");
  EXPECT_EQ(files->getSearchPaths(),
            (std::vector<std::string>{tree / "overlay", "./", "share/Localized_en"}));
  // A full path given directly skips the search paths and is answered as it is when the file
  // exists, unlike one that comes from the dictionary.
  EXPECT_EQ(files->fullPathForFilename(tree / "secret.txt"), tree / "secret.txt");
  EXPECT_EQ(files->fullPathForFilename(tree / "nothing.txt"), "");
}

TEST_F(FileUtilsTest, NamesWithParentComponentsAreFoundNowhere) {
  // Several of these would reach a real file if they were resolved: "share/../a.png" would be
  // assets/a.png.
  for (const char* name : {"../secret.txt", "share/../a.png", "share/Localized_en/../../a.png", "..",
                           "a.png/..", "../assets/a.png"}) {
    EXPECT_EQ(found(name), "") << name;
    EXPECT_FALSE(files->isFileExist(name)) << name;
    EXPECT_TRUE(files->getDataFromFile(name).empty()) << name;
  }
  EXPECT_EQ(found("..dots.png"), "assets/..dots.png") << "only a whole '..' component is refused";
}

TEST_F(FileUtilsTest, ReadsBytesAndRefusesHugeFiles) {
  // The length is passed because the text starts with a zero byte; without it the string would be
  // empty.
  tree.write("assets/bytes.bin", std::string("\x00\xff\x01", 3));
  EXPECT_EQ(files->getDataFromFile("bytes.bin"), (std::vector<uint8_t>{0x00, 0xff, 0x01}));
  EXPECT_TRUE(files->getDataFromFile("missing.bin").empty());

  std::string huge = tree.write("assets/huge.bin", "");
  // Grows the empty file to one byte over the limit. It still counts as existing, but reading it
  // gives no bytes, just as for a missing file.
  ASSERT_EQ(truncate(huge.c_str(), FileUtils::kMaxFileSize + 1), 0);  // sparse: costs no disk
  EXPECT_TRUE(files->isFileExist("huge.bin"));
  EXPECT_TRUE(files->getDataFromFile("huge.bin").empty());
}

}  // namespace
