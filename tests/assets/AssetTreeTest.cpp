// The runtime asset tree that the build makes (build/assets): every frame, picture, glyph sheet,
// font, particle effect and sound the game asks for is there, in the form (sprite frame or file)
// and at the size it is asked for, and is found the way the game finds it: through the engine's
// file utilities with the language search paths and the file-name lookup dictionary.
//
// The tables below list names as the game code spells them; add a row when the game asks for a
// new one.
#include <gtest/gtest.h>
#include <jansson.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/board/BoardRules.h"
#include "Classes/game/Bubble.h"
#include "engine/base/Plist.h"
#include "engine/base/Ref.h"
#include "engine/node/ParticleSystem.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/storage/FileUtils.h"
#include "engine/ui/BitmapFont.h"

#include "tests/support/Prerequisite.h"

namespace {

namespace fs = std::filesystem;
using engine::FileUtils;
using engine::Size;
using engine::SpriteFrameCache;

const std::string kTree = std::string(BUBBLE_BINARY_DIR) + "/assets";

enum class Language { English, Chinese };

// The search paths the application installs for a language.
void useLanguage(Language language) {
  FileUtils* files = FileUtils::getInstance();
  files->setAssetRoot(kTree);
  files->clearSearchPathsFront();
  if (language == Language::Chinese) {
    files->setSearchPaths({"./", "share/Localized_zh", "share/Localized_en"});
  } else {
    files->setSearchPaths({"./", "share/Localized_en"});
  }
}

std::string readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

unsigned bigEndian32(const std::string& b, size_t at) {
  unsigned v = 0;
  for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
  return v;
}

// The size in a PNG's header (signature, then the IHDR chunk), or (0, 0) when the file is missing
// or not a PNG.
Size pngSize(const std::string& path) {
  std::string b = readWhole(path);
  if (b.size() < 24 || b.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || b.compare(12, 4, "IHDR") != 0) return {};
  return Size(static_cast<float>(bigEndian32(b, 16)), static_cast<float>(bigEndian32(b, 20)));
}

std::string resolve(const std::string& name) { return FileUtils::getInstance()->fullPathForFilename(name); }

class AssetTree : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(fs::is_directory(kTree)) << kTree << " is missing: build the target 'assets'";
    useLanguage(Language::English);
    SpriteFrameCache::getInstance().removeSpriteFrames();
  }
  void SetUp() override { useLanguage(Language::English); }
  // Frames are autoreleased, as in a frame of the game: end that frame.
  void TearDown() override {
    SpriteFrameCache::getInstance().removeSpriteFrames();
    engine::AutoreleasePool::getInstance().clear();
  }

  // The frame as the game would get it after loading `sheet` alone.
  static engine::SpriteFrame* frameIn(const std::string& sheet, const std::string& name) {
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    cache.removeSpriteFrames();
    if (!cache.addSpriteFramesWithFile(sheet)) return nullptr;
    return cache.findSpriteFrame(name);
  }
};

// --- sprite sheets ---

TEST_F(AssetTree, SheetsAreFormatTwoAndTheirFramesLieInsideTheirTexture) {
  for (std::string sheet : {"bubbles.plist", "level.plist"}) {
    SCOPED_TRACE(sheet);
    std::string error;
    engine::PlistValue plist = engine::parsePlist(readWhole(kTree + "/" + sheet), &error);
    ASSERT_TRUE(plist.isDict()) << error;
    EXPECT_EQ(plist["metadata"]["format"].asInt(), 2);
    std::string texture = plist["metadata"]["textureFileName"].asString();
    Size textureSize = pngSize(kTree + "/" + texture);
    ASSERT_GT(textureSize.width, 0) << texture;
    Size declared;
    ASSERT_TRUE(engine::parsePlistSize(plist["metadata"]["size"].asString(), &declared));
    EXPECT_EQ(declared, textureSize);
    ASSERT_GT(plist["frames"].size(), 0u);
    for (const auto& [name, frame] : plist["frames"].dict()) {
      engine::Rect rect;
      Size source;
      ASSERT_TRUE(engine::parsePlistRect(frame["frame"].asString(), &rect)) << name;
      ASSERT_TRUE(engine::parsePlistSize(frame["sourceSize"].asString(), &source)) << name;
      EXPECT_FALSE(frame["rotated"].asBool(true)) << name;
      EXPECT_EQ(frame["offset"].asString(), "{0,0}") << name;
      EXPECT_EQ(rect.size, source) << name;
      EXPECT_TRUE(rect.minX() >= 0 && rect.minY() >= 0 && rect.maxX() <= textureSize.width &&
                  rect.maxY() <= textureSize.height)
          << name;
    }
  }
}

// Every picture a bubble can show: all colours with every type (the rules recolour bubbles with
// any shooter colour a stage may list, and keep their type), and everything the tile table makes.
TEST_F(AssetTree, EveryBubblePictureIsAFrameOfTheBubbleSheet) {
  SpriteFrameCache& cache = SpriteFrameCache::getInstance();
  cache.removeSpriteFrames();
  ASSERT_TRUE(cache.addSpriteFramesWithFile("bubbles.plist"));
  std::set<std::string> names = {"bubbles/bubble_box_open.png", "bubbles/star_happy.png"};
  for (int color = COLOR_0; color < COLOR_NONE; ++color) {
    for (int type = TYPE_NORMAL; type <= TYPE_SHIELDED; ++type)
      names.insert(Bubble::pictureName(static_cast<BUBBLE_COLOR>(color), static_cast<BUBBLE_TYPE>(type)));
  }
  for (unsigned gid = 1; gid <= 64; ++gid) {  // the tile table; no level uses the numbers above
    GidBubble made = bubbleForGid(gid);
    if (made.empty || made.randomShooterColor) continue;
    names.insert(Bubble::pictureName(made.color, made.type));
  }
  for (const std::string& name : names) {
    engine::SpriteFrame* frame = cache.findSpriteFrame(name);
    ASSERT_NE(frame, nullptr) << name;
    if (name.rfind("bubbles/bubble_", 0) == 0) {
      // One size for all bubbles: the board, the shooter and the overlay line up.
      EXPECT_EQ(frame->getRect().size, Size(30, 30)) << name;
    }
  }
}

struct FrameCase {
  std::string sheet, name;
};

TEST_F(AssetTree, ScreensFindTheirFramesInTheSheetTheyLoad) {
  std::vector<FrameCase> cases = {
      // The game screen loads the bubble sheet: guide dots, star icons, and the dialogs over it.
      {"bubbles.plist", "images/small_ball_silver.png"},
      {"bubbles.plist", "images/xxx1.png"},
      {"bubbles.plist", "images/xxx2.png"},
      {"bubbles.plist", "images/dxx2.png"},
      {"bubbles.plist", "images/toggle_on.png"},
      {"bubbles.plist", "images/toggle_off.png"},
      // The maps load the level sheet: icons, stars, page balls, hearts, and the dialogs over them.
      {"level.plist", "level/level_2.png"},
      {"level.plist", "level/level_disable.png"},
      {"level.plist", "level/sel.png"},
      {"level.plist", "level/ball_sel.png"},
      {"level.plist", "level/ball_unsel.png"},
      {"level.plist", "images/heart_full.png"},
      {"level.plist", "images/heart_empty.png"},
      {"level.plist", "images/dxx2.png"},
      {"level.plist", "images/toggle_on.png"},
      {"level.plist", "images/toggle_off.png"},
  };
  for (int color = 0; color < 7; ++color)
    cases.push_back({"bubbles.plist", "images/small_ball_" + std::to_string(color) + ".png"});
  for (int stars = 0; stars <= 3; ++stars)
    cases.push_back({"level.plist", "level/x" + std::to_string(stars) + ".png"});

  for (const FrameCase& c : cases) EXPECT_NE(frameIn(c.sheet, c.name), nullptr) << c.sheet << ": " << c.name;
}

// --- pictures loaded as files ---

TEST_F(AssetTree, PicturesLoadedAsFilesAreFoundInBothLanguages) {
  const char* pictures[] = {
      "share/die.png",      "share/minus3.png",
      "share/add3.png",     "share/badbubble.png",
      "share/hand.png",     "share/yd/yd_bg.png",
      "share/yd/0.png",     "share/yd/4.png",
      "share/yd/6.png",     "share/yd/8.png",
      "title_bg.png",       "level_current_light.png",
      "images/shooter.png", "text/text_left_10_bubbles.png",
  };
  for (Language language : {Language::English, Language::Chinese}) {
    useLanguage(language);
    for (const char* name : pictures) {
      std::string path = resolve(name);
      ASSERT_FALSE(path.empty()) << name;
      EXPECT_GT(pngSize(path).width, 0) << path;
    }
  }
}

TEST_F(AssetTree, TheTenBubblesBannerSpeaksTheDeviceLanguage) {
  useLanguage(Language::Chinese);
  EXPECT_NE(resolve("text/text_left_10_bubbles.png").find("share/Localized_zh/"), std::string::npos);
  useLanguage(Language::English);
  EXPECT_NE(resolve("text/text_left_10_bubbles.png").find("share/Localized_en/"), std::string::npos);
}

// The tutorial card's text box is 180 wide at x 165 and its picture is centred on (38.5, 58.5): the
// frame holds both, and the picture fits its well without covering the text.
TEST_F(AssetTree, TutorialCardsFitTheirFrame) {
  Size frame = pngSize(resolve("share/yd/yd_bg.png"));
  EXPECT_GE(frame.width, 165 + 90);
  EXPECT_GE(frame.height, 42 + 32);
  for (int card : {0, 4, 6, 8}) {
    Size picture = pngSize(resolve("share/yd/" + std::to_string(card) + ".png"));
    EXPECT_LE(38.5 + picture.width / 2, 165 - 90) << card;
    EXPECT_LE(58.5 + picture.height / 2, frame.height) << card;
  }
}

// --- glyphs and fonts ---

struct GlyphSheetCase {
  const char* file;
  int glyphWidth, glyphHeight;
};

TEST_F(AssetTree, GlyphSheetsHoldTenDigitCellsOfTheExactSize) {
  const GlyphSheetCase cases[] = {
      {"share/fnt_left_bubble.png", 13, 15}, {"share/fnt_level.png", 15, 18},
      {"share/fnt_score.png", 12, 14},       {"share/fnt_coins.png", 8, 10},
      {"share/fnt_prop_coins.png", 16, 20},  {"share/fnt_bonus.png", 14, 18},
  };
  for (const GlyphSheetCase& c : cases) {
    EXPECT_EQ(pngSize(resolve(c.file)), Size(static_cast<float>(c.glyphWidth) * 10.f, static_cast<float>(c.glyphHeight)))
        << c.file;
  }
}

TEST_F(AssetTree, TheLevelNumberFontHasEveryPrintableAsciiGlyphOnItsPage) {
  std::string fnt = resolve("share/prim30.fnt");
  ASSERT_FALSE(fnt.empty());
  engine::RefPtr<engine::BitmapFont> font(new engine::BitmapFont());
  font->release();  // the RefPtr holds the only reference
  std::string error;
  ASSERT_TRUE(font->parse(readWhole(fnt), "share/", &error)) << error;
  EXPECT_GE(font->getLineHeight(), 26);
  EXPECT_LE(font->getLineHeight(), 36);
  Size page = pngSize(resolve(font->getPageFile()));
  ASSERT_GT(page.width, 0) << font->getPageFile();
  for (uint32_t code = 32; code <= 126; ++code) {
    const engine::BitmapGlyph* glyph = font->findGlyph(code);
    ASSERT_NE(glyph, nullptr) << code;
    EXPECT_GT(glyph->xAdvance, 0) << code;
    EXPECT_LE(glyph->rect.maxX(), page.width) << code;
    EXPECT_LE(glyph->rect.maxY(), page.height) << code;
    if (code >= '0' && code <= '9') {
      EXPECT_GT(glyph->rect.size.width, 0) << code;
    }
  }
}

// --- particles ---

// All three effects are created with auto-remove somewhere, so each must end by itself.
TEST_F(AssetTree, ParticleEffectsParseEndAndFindTheirTexture) {
  for (std::string name : {"share/particle/shengyukuang.plist", "share/particle/caiseguanghuan.plist",
                           "share/particle/shanliang.plist"}) {
    SCOPED_TRACE(name);
    std::string path = resolve(name);
    ASSERT_FALSE(path.empty());
    engine::ParticleConfig config;
    std::string error;
    ASSERT_TRUE(engine::parseParticleConfig(readWhole(path), &config, &error)) << error;
    EXPECT_GT(config.duration, 0);
    ASSERT_FALSE(config.textureFile.empty());
    EXPECT_GT(pngSize(fs::path(path).parent_path() / config.textureFile).width, 0) << config.textureFile;
  }
}

// --- sounds ---

struct WavInfo {
  bool valid = false;
  unsigned rate = 0, channels = 0, bits = 0, dataBytes = 0;
};

unsigned little(const std::string& b, size_t at, size_t bytes) {
  unsigned v = 0;
  for (size_t i = bytes; i-- > 0;) v = v << 8 | static_cast<unsigned char>(b[at + i]);
  return v;
}

WavInfo readWav(const std::string& path) {
  std::string b = readWhole(path);
  WavInfo info;
  if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return info;
  if (b.compare(12, 4, "fmt ") != 0 || little(b, 20, 2) != 1 || b.compare(36, 4, "data") != 0) return info;
  info.channels = little(b, 22, 2);
  info.rate = little(b, 24, 4);
  info.bits = little(b, 34, 2);
  info.dataBytes = little(b, 40, 4);
  info.valid = info.dataBytes > 0 && 44 + info.dataBytes <= b.size();
  return info;
}

TEST_F(AssetTree, EverySoundTheGamePlaysResolvesThroughTheLookupToAWav) {
  const char* sounds[] = {
      "sounds/bg1.mp3",           "sounds/bg2.mp3",          "sounds/button_click.wav",
      "sounds/bubble_pop_03.mp3", "sounds/bubble_stick.mp3", "sounds/powerup_star.mp3",
      "sounds/star.mp3",          "sounds/star.wav",         "sounds/fail.wav",
      "sounds/add_step.wav",      "sounds/remove_step.wav",  "sounds/add_time.wav",
  };
  FileUtils* files = FileUtils::getInstance();
  ASSERT_TRUE(files->loadFilenameLookupDictionaryFromFile("fileLookup.plist"));
  for (const char* name : sounds) {
    std::string path = resolve(name);
    ASSERT_FALSE(path.empty()) << name;
    WavInfo wav = readWav(path);
    EXPECT_TRUE(wav.valid) << path;
    EXPECT_EQ(wav.rate, 44100u) << path;
    EXPECT_EQ(wav.channels, 1u) << path;
    EXPECT_EQ(wav.bits, 16u) << path;
  }
  files->setFilenameLookupDictionary({});
}

// --- layouts ---

// Every picture, font and effect a layout file names: a frame of a sheet the layout loads, or a
// file found through the search paths.
void collectLayoutAssets(json_t* node, const std::string& key, std::vector<std::string>* pictures,
                         std::vector<std::string>* files, std::vector<std::string>* sheets) {
  if (json_is_string(node)) {
    std::string value = json_string_value(node);
    if (key == "picture" || key == "backgrounds" || key == "pictures") pictures->push_back(value);
    if (key == "file") files->push_back(value);
    if (key == "spriteSheets") sheets->push_back(value);
    return;
  }
  if (json_is_array(node)) {
    size_t i;
    json_t* item;
    json_array_foreach(node, i, item) collectLayoutAssets(item, key, pictures, files, sheets);
    return;
  }
  if (json_is_object(node)) {
    const char* name;
    json_t* value;
    bool states = key == "backgrounds" || key == "pictures";
    json_object_foreach(node, name, value)
        collectLayoutAssets(value, states ? key : name, pictures, files, sheets);
  }
}

TEST_F(AssetTree, EveryAssetALayoutNamesExists) {
  std::vector<fs::path> layouts;
  if (fs::is_directory(kTree + "/layout")) {
    for (const auto& entry : fs::directory_iterator(kTree + "/layout"))
      if (entry.path().extension() == ".json") layouts.push_back(entry.path());
  }
  BUBBLE_NEEDS(!layouts.empty(), "no layout files in the tree yet");
  for (const fs::path& layout : layouts) {
    SCOPED_TRACE(layout.filename().string());
    json_error_t error;
    json_t* root = json_load_file(layout.c_str(), 0, &error);
    ASSERT_NE(root, nullptr) << error.text;
    std::vector<std::string> pictures, files, sheets;
    collectLayoutAssets(root, "", &pictures, &files, &sheets);
    json_decref(root);

    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    cache.removeSpriteFrames();
    for (const std::string& sheet : sheets) EXPECT_TRUE(cache.addSpriteFramesWithFile(sheet)) << sheet;
    for (const std::string& picture : pictures) {
      bool found = cache.findSpriteFrame(picture) != nullptr || !resolve(picture).empty();
      EXPECT_TRUE(found) << picture;
    }
    for (const std::string& file : files) EXPECT_FALSE(resolve(file).empty()) << file;
  }
}

}  // namespace
