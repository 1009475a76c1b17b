// The asset tree read from inside an application package: the same answers as from the folder,
// and clear refusals for packages that are damaged.
#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Classes/services/EncryptedAsset.h"
#include "Classes/services/SearchPaths.h"
#include "engine/backends/android/JniAudio.h"
#include "engine/backends/android/PackageAssets.h"
#include "engine/base/Log.h"
#include "engine/sprite/TextureCache.h"
#include "engine/storage/FileUtils.h"
#include "tests/support/TempDir.h"

using engine::FileUtils;
using engine::PackageAssets;

namespace {

struct ZipEntry {
  std::string name, data;
  bool deflated;
};

// A zip written with minizip, as any packager would write it.
void writeZip(const std::string& path, const std::vector<ZipEntry>& entries) {
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(zip, nullptr);
  for (const ZipEntry& e : entries) {
    zip_fileinfo info{};
    ASSERT_EQ(zipOpenNewFileInZip64(zip, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                    e.deflated ? Z_DEFLATED : 0, Z_DEFAULT_COMPRESSION, 0),
              ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(zip, e.data.data(), static_cast<unsigned>(e.data.size())), ZIP_OK);
    ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
  }
  ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void writeAll(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

bool logMentions(const std::string& text) {
  for (const std::string& line : engine::takeLogLines())
    if (line.find(text) != std::string::npos) return true;
  return false;
}

class PackageAssetsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    files->setAssetArchive(nullptr);
    files->setFilenameLookupDictionary({});
    files->setSearchPaths({"./"});
    files->setAssetRoot("");
  }
  // Opens the package as the asset root; false with the reason when it does not open.
  bool useZip(const std::string& path, std::string* error) {
    auto package = PackageAssets::open(path, error);
    if (!package) return false;
    files->setAssetArchive(std::move(package));
    return true;
  }
  TempDir dir;
  FileUtils* files = FileUtils::getInstance();
};

TEST_F(PackageAssetsTest, StoredAndDeflatedEntriesReadThroughTheSearchPaths) {
  std::string big(100000, 'x');
  for (size_t i = 0; i < big.size(); i += 7) big[i] = static_cast<char>('a' + i % 26);
  writeZip(dir / "app.apk", {{"AndroidManifest.xml", "<manifest/>", true},
                             {"assets/a.txt", "top", false},
                             {"assets/share/Localized_zh/title.txt", "zh title", true},
                             {"assets/share/Localized_en/title.txt", "en title", false},
                             {"assets/share/Localized_en/only_en.txt", big, true},
                             {"assets/share/", "", false}});
  std::string error;
  ASSERT_TRUE(useZip(dir / "app.apk", &error)) << error;
  struct Case {
    const char* language;
    const char* name;
    std::string expected;  // empty: not found
  } cases[] = {
      {"zh", "a.txt", "top"},
      {"zh", "title.txt", "zh title"},
      {"en", "title.txt", "en title"},
      {"zh", "only_en.txt", big},
      {"en", "AndroidManifest.xml", ""},  // outside assets/: not the game's
      {"en", "share", ""},                // a folder is not a file
      {"en", "../AndroidManifest.xml", ""},
      {"en", "missing.txt", ""},
  };
  for (const Case& c : cases) {
    installLanguageSearchPaths(c.language);
    EXPECT_EQ(files->isFileExist(c.name), !c.expected.empty()) << c.language << " " << c.name;
    EXPECT_EQ(files->getStringFromFile(c.name), c.expected) << c.language << " " << c.name;
  }
  // Absolute names stay the disk's.
  std::string onDisk = dir.write("disk.txt", "disk");
  EXPECT_EQ(files->getStringFromFile(onDisk), "disk");
  // Full paths inside the package are answered as they are, but only under assets/, and never as
  // the lookup dictionary's rename.
  std::string full = files->fullPathForFilename("a.txt");
  EXPECT_EQ(full, dir / "app.apk!/assets/a.txt");
  EXPECT_EQ(files->getStringFromFile(full), "top");
  EXPECT_EQ(files->getStringFromFile(dir / "app.apk!/AndroidManifest.xml"), "");
  files->setFilenameLookupDictionary({{"renamed.txt", full}});
  EXPECT_EQ(files->fullPathForFilename("renamed.txt"), "");
}

// The built tree and its package answer every kind of lookup the game makes alike: the lookup
// dictionary's renames, the language folders, picture sizes, the encrypted stage table and maps,
// and the sounds' names for the Java players.
TEST_F(PackageAssetsTest, PackedTreeAnswersAsTheFolderDoes) {
  const std::string tree = std::string(BUBBLE_BINARY_DIR) + "/assets";
  const std::string package = std::string(BUBBLE_BINARY_DIR) + "/assets.apk";
  const char* names[] = {"sounds/bg1.mp3", "text/text_left_10_bubbles.png", "share/local/Localized_zh", "bubbles.plist", "share/stage", "share/map/m1", "bubbles.png"};
  for (const char* language : {"en", "zh"}) {
    std::map<std::string, std::string> fromFolder;
    files->setAssetArchive(nullptr);
    files->setAssetRoot(tree);
    installLanguageSearchPaths(language);
    for (const char* name : names) fromFolder[name] = files->getStringFromFile(name);
    std::string stage, error;
    ASSERT_TRUE(readEncryptedAsset("share/stage", 204800, &stage, &error)) << error;

    // Named as the working folder sees it, which a host may well do.
    ASSERT_TRUE(useZip(std::filesystem::relative(package).string(), &error)) << error;
    installLanguageSearchPaths(language);
    for (const char* name : names) {
      EXPECT_FALSE(fromFolder[name].empty()) << name;
      EXPECT_EQ(files->getStringFromFile(name), fromFolder[name]) << language << " " << name;
      // What the renderer and the fonts do: read again by the full path found.
      EXPECT_EQ(files->getStringFromFile(files->fullPathForFilename(name)), fromFolder[name]) << name;
    }
    std::string packedStage;
    ASSERT_TRUE(readEncryptedAsset("share/stage", 204800, &packedStage, &error)) << error;
    EXPECT_EQ(packedStage, stage);
    engine::Size size;
    EXPECT_TRUE(engine::readImageFileSize(files->fullPathForFilename("bubbles.png"), &size));
    EXPECT_GT(size.width, 0);
    EXPECT_EQ(engine::JniAudio::playerPath("sounds/bg1.mp3"), "sounds/bg1.wav");
  }
}

TEST_F(PackageAssetsTest, DamagedPackagesAreRefusedWithTheirReason) {
  writeZip(dir / "good.apk", {{"assets/a.txt", std::string(5000, 'a'), true}, {"assets/b.txt", "bbbb", false}});
  std::string good = readAll(dir / "good.apk");
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"missing", ""},
      {"truncated", good.substr(0, good.size() / 2)},
      {"with bytes missing from its directory", good.substr(0, good.size() - 40) + good.substr(good.size() - 22)},
      {"garbage", std::string(4096, '\x5a')},
      {"empty", std::string()},
  };
  for (const Case& c : cases) {
    std::string path = dir / (std::string(c.what) + ".apk");
    if (std::string(c.what) != "missing") writeAll(path, c.bytes);
    std::string error;
    EXPECT_EQ(PackageAssets::open(path, &error), nullptr) << c.what;
    EXPECT_NE(error.find(path), std::string::npos) << c.what << ": " << error;
  }
}

TEST_F(PackageAssetsTest, ADamagedEntryIsLoggedAndNotRead) {
  const std::string text = "the entry's own bytes, long enough to find again in the file";
  writeZip(dir / "app.apk", {{"assets/stored.txt", text, false}, {"assets/fine.txt", "fine", false}});
  std::string bytes = readAll(dir / "app.apk");
  size_t at = bytes.find(text);
  ASSERT_NE(at, std::string::npos);
  bytes[at + 3] ^= 0x20;  // the data changes, its checksum does not
  writeAll(dir / "app.apk", bytes);
  std::string error;
  ASSERT_TRUE(useZip(dir / "app.apk", &error)) << error;
  engine::takeLogLines();
  EXPECT_EQ(files->getStringFromFile("stored.txt"), "");
  EXPECT_TRUE(logMentions("stored.txt cannot be read: its checksum does not match"));
  EXPECT_EQ(files->getStringFromFile("fine.txt"), "fine");
}

}  // namespace
