// The shipped content as the game reads it: the level maps, the stage table and the two text
// files under assets/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/board/BoardRules.h"
#include "Classes/services/LocalizedString.h"
#include "Classes/services/StageTable.h"
#include "engine/base/Ref.h"
#include "engine/tmx/TMXTiledMap.h"

namespace {

namespace fs = std::filesystem;

// BUBBLE_CONTENT_ASSETS points the checks at another asset folder: the level tools' test runs
// them on what the level generator writes.
fs::path contentAssets() {
  const char* other = std::getenv("BUBBLE_CONTENT_ASSETS");
  return other && *other ? fs::path(other) : fs::path(BUBBLE_SOURCE_DIR) / "assets";
}
const fs::path kAssets = contentAssets();
constexpr int kLevels = 440;
constexpr unsigned kHighestGid = 64;
// The game decrypts a map into 10 240 bytes and appends a terminating zero.
constexpr size_t kMaxMapBytes = 10239;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Stars: the basic colours with a star, and the star forms of COLOR_7, pierceable and absorbing.
bool isStarGid(unsigned gid) { return (gid >= 8 && gid <= 14) || (gid >= 19 && gid <= 21); }
constexpr unsigned kAnchorGid = 36;
// Tiles whose bubbles draw colours from the stage's list without turning 9 into a basic colour:
// mystery, spawner and changing.
bool drawsFromReadyList(unsigned gid) { return gid == 43 || gid == 46 || gid == 48; }

struct LevelMap {
  int level = 0;
  size_t bytes = 0;
  int width = 0;
  std::vector<std::vector<unsigned>> rows;  // rows[r][c], as the board reads them
};

// Every assets/maps/m<N>.tmx, by level number. A map that does not load fails the test here.
std::map<int, LevelMap> loadMaps() {
  std::map<int, LevelMap> maps;
  const std::regex name("m([1-9][0-9]*)\\.tmx");
  for (const auto& entry : fs::directory_iterator(kAssets / "maps")) {
    std::smatch match;
    std::string file = entry.path().filename().string();
    if (!std::regex_match(file, match, name)) continue;
    SCOPED_TRACE(file);
    std::string xml = readFile(entry.path());
    std::string error;
    engine::TMXTiledMap* map = engine::TMXTiledMap::createWithXML(xml, "share/map", &error);
    EXPECT_NE(map, nullptr) << error;
    if (!map) continue;
    engine::TMXLayer* layer = map->getLayer("bubble");
    EXPECT_NE(layer, nullptr);
    if (!layer) continue;
    LevelMap level;
    level.level = std::stoi(match[1]);
    level.bytes = xml.size();
    level.width = static_cast<int>(map->getMapSize().width);
    int height = static_cast<int>(map->getMapSize().height);
    for (int r = 0; r < height; ++r) {
      std::vector<unsigned> row;
      for (int c = 0; c < std::min(level.width, 11); ++c) row.push_back(layer->getTileGIDAt(c, r));
      level.rows.push_back(row);
    }
    maps[level.level] = level;
  }
  // The maps were only read; release them now that their tiles are copied.
  engine::AutoreleasePool::getInstance().clear();
  return maps;
}

const std::map<int, LevelMap>& maps() {
  static const std::map<int, LevelMap> loaded = loadMaps();
  return loaded;
}

TEST(LevelMaps, OneMapPerLevelInTheLevelFormat) {
  for (int level = 1; level <= kLevels; ++level) EXPECT_TRUE(maps().count(level)) << "no m" << level;
  for (const auto& [level, map] : maps()) {
    SCOPED_TRACE("m" + std::to_string(level));
    EXPECT_LE(map.bytes, kMaxMapBytes);
    EXPECT_GE(map.width, 11);
    EXPECT_GE(map.rows.size(), 1u);
    EXPECT_LE(map.rows.size(), static_cast<size_t>(BOARD_ROWS));
    int stars = 0;
    for (size_t r = 0; r < map.rows.size(); ++r) {
      for (size_t c = 0; c < map.rows[r].size(); ++c) {
        unsigned gid = map.rows[r][c];
        EXPECT_LE(gid, kHighestGid) << "row " << r << " column " << c;
        if (r % 2 == 1 && c == 10) {
          EXPECT_EQ(gid, 0u) << "row " << r << ": column 10 of an odd row is never read";
        }
        if (isStarGid(gid)) ++stars;
      }
    }
    EXPECT_GT(stars, 0) << "a level is won when its stars are gone, so it needs one";
  }
}

// A bubble that neither touches the top row through others nor an anchor falls at the first shot.
TEST(LevelMaps, EveryBubbleHangsFromTheTopOrAnAnchor) {
  for (const auto& [level, levelMap] : maps()) {
    SCOPED_TRACE("m" + std::to_string(level));
    const auto& map = levelMap;  // clang 14 lets no lambda capture a structured binding
    auto occupied = [&](int r, int c) {
      return r >= 0 && r < static_cast<int>(map.rows.size()) && c < columnsInRow(r) && map.rows[static_cast<size_t>(r)][static_cast<size_t>(c)] != 0;
    };
    std::vector<RowCol> reached;
    std::set<std::pair<int, int>> seen;
    for (int r = 0; r < static_cast<int>(map.rows.size()); ++r) {
      for (int c = 0; c < columnsInRow(r); ++c) {
        if (occupied(r, c) && (r == 0 || map.rows[static_cast<size_t>(r)][static_cast<size_t>(c)] == kAnchorGid)) {
          reached.push_back({r, c});
          seen.insert({r, c});
        }
      }
    }
    for (size_t i = 0; i < reached.size(); ++i) {
      for (RowCol n : neighbourCells(reached[i].row, reached[i].column)) {
        if (occupied(n.row, n.column) && seen.insert({n.row, n.column}).second) reached.push_back(n);
      }
    }
    for (int r = 0; r < static_cast<int>(map.rows.size()); ++r) {
      for (int c = 0; c < columnsInRow(r); ++c) {
        if (occupied(r, c)) {
          EXPECT_TRUE(seen.count({r, c})) << "row " << r << " column " << c << " floats";
        }
      }
    }
  }
}

TEST(LevelMaps, TogetherUseEveryTile) {
  std::set<unsigned> used;
  for (const auto& [level, map] : maps()) {
    for (const auto& row : map.rows) used.insert(row.begin(), row.end());
  }
  for (unsigned gid = 1; gid <= kHighestGid; ++gid) EXPECT_TRUE(used.count(gid)) << "no map uses GID " << gid;
}

std::vector<StageInfo> loadStages() {
  std::vector<StageInfo> stages;
  std::string error;
  EXPECT_TRUE(parseStageTable(readFile(kAssets / "stage.xml"), &stages, &error)) << error;
  return stages;
}

std::vector<int> readyEntries(const std::string& ready) {
  std::vector<int> entries;
  std::stringstream in(ready);
  for (std::string piece; std::getline(in, piece, ',');) entries.push_back(parseLenientInt(piece.c_str()));
  return entries;
}

TEST(StageTable, HoldsThePlaceholderThenEveryLevelInOrder) {
  std::vector<StageInfo> stages = loadStages();
  ASSERT_EQ(stages.size(), static_cast<size_t>(kLevels + 1));
  EXPECT_EQ(stages[0].stageid, 0);
  for (int level = 1; level <= kLevels; ++level) {
    const StageInfo& stage = stages[static_cast<size_t>(level)];
    SCOPED_TRACE("stage " + std::to_string(level));
    EXPECT_EQ(stage.stageid, level);
    EXPECT_GT(stage.move, 0);
    EXPECT_GT(stage.onestar, 0);
    EXPECT_LT(stage.onestar, stage.twostar);
    EXPECT_LT(stage.twostar, stage.threestar);
    ASSERT_FALSE(stage.ready.empty());
    for (int entry : readyEntries(stage.ready)) {
      // Basic colours, COLOR_7 or 9 (a random basic colour): anything else would hand out specials.
      EXPECT_TRUE((entry >= 0 && entry <= 7) || entry == 9) << "ready entry " << entry;
    }
  }
}

// Every map has its stage row and every row below 441 its map: the map screen offers 440 levels.
TEST(StageTable, NamesOnlyLevelsThatHaveMaps) {
  std::vector<StageInfo> stages = loadStages();
  for (const auto& [level, map] : maps()) EXPECT_LT(level, static_cast<int>(stages.size())) << "m" << level;
  for (size_t level = 1; level < stages.size(); ++level) EXPECT_TRUE(maps().count(static_cast<int>(level))) << level;
}

// The Up mode plays stage min(r + 11, 440) for r below the frontier; a frontier runs up to 441
// once level 440 is won.
TEST(StageTable, UpModeDrawsOnlyStagesThatExist) {
  std::vector<StageInfo> stages = loadStages();
  for (int frontier = 1; frontier <= kLevels + 1; ++frontier) {
    for (int r : {0, frontier - 1}) {
      int position = std::min(r + 11, kLevels);
      ASSERT_LT(position, static_cast<int>(stages.size())) << "frontier " << frontier;
      EXPECT_EQ(stages[static_cast<size_t>(position)].stageid, position) << "frontier " << frontier;
      EXPECT_TRUE(maps().count(position)) << "frontier " << frontier;
    }
  }
}

// Mystery, spawner and changing bubbles take a ready entry as it is: a 9 there would make them
// absorbing bubbles.
TEST(StageTable, NoRandomEntryWhereBubblesDrawFromTheList) {
  std::vector<StageInfo> stages = loadStages();
  for (const auto& [level, map] : maps()) {
    if (level >= static_cast<int>(stages.size())) continue;
    bool draws = false;
    for (const auto& row : map.rows) draws = draws || std::any_of(row.begin(), row.end(), drawsFromReadyList);
    if (!draws) continue;
    std::vector<int> entries = readyEntries(stages[static_cast<size_t>(level)].ready);
    EXPECT_EQ(std::count(entries.begin(), entries.end(), 9), 0) << "stage " << level;
  }
}

// A printf conversion, as the texts used as formats carry them.
std::vector<std::string> conversions(const std::string& text) {
  static const std::regex conversion(
      "%[-+ #0]*[0-9*]*(\\.[0-9*]+)?(hh|h|ll|l|j|z|t|L)?[diouxXfFeEgGaAcspn%]");
  std::vector<std::string> found;
  for (std::sregex_iterator it(text.begin(), text.end(), conversion), end; it != end; ++it) {
    found.push_back(it->str());
  }
  return found;
}

std::map<std::string, std::string> loadTexts(const char* language) {
  std::map<std::string, std::string> texts;
  for (auto& [key, text] : parseLocalizedText(readFile(kAssets / "share/local" / language))) {
    texts[key] = text;
  }
  return texts;
}

TEST(LocalizedTexts, FilesKeepTheLineRules) {
  const std::regex definition("\"[^\"]+\" = \"[^\"]*\";");
  for (const char* language : {"Localized_en", "Localized_zh"}) {
    SCOPED_TRACE(language);
    std::string bytes = readFile(kAssets / "share/local" / language);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.back(), '\n') << "the last byte is never read";
    EXPECT_EQ(bytes.find('\r'), std::string::npos) << "carriage returns would end up in the texts";
    std::stringstream in(bytes);
    for (std::string line; std::getline(in, line);) {
      if (line.empty() || line.find("/*") != std::string::npos) continue;
      EXPECT_TRUE(std::regex_match(line, definition)) << line;
      EXPECT_EQ(line.find("////"), std::string::npos) << line;
    }
  }
}

TEST(LocalizedTexts, BothLanguagesDefineEveryKeyTheGameAsksFor) {
  auto english = loadTexts("Localized_en");
  auto chinese = loadTexts("Localized_zh");
  std::set<std::string> englishKeys, chineseKeys;
  for (const auto& [key, text] : english) englishKeys.insert(key);
  for (const auto& [key, text] : chinese) chineseKeys.insert(key);
  EXPECT_EQ(englishKeys, chineseKeys);

  std::vector<std::string> required = {
      "START", "feedback", "more", "app_version", "level_btn_up", "level_not_open", "level_not_open_up",
      "level_up_limit", "heart_full", "target_socre", "level_number", "target_score_complete",
      "up_level_fail_info", "up_level_start", "up_level_title", "up_level_up_limit", "up_win_level",
      "up_win_title", "up_fail_title", "up_fail_level", "game_win_level", "game_fail_level", "game_score",
      "game_get_coins", "game_win_play_again", "game_unfinish", "game_continue_coins", "game_continue",
      "game_sure_quit", "game_target_score", "game_setting", "game_sound", "game_music", "game_notify",
      "game_check_on", "get_heart", "heart_info", "no_coins", "get_coins", "buy_info", "buy_feedback",
      "shop_nav_info", "shop_btn_try_free", "shop_btn_try", "shop_buy_success", "reward_coins_info",
      "reward_coins_ad_loading", "reward_coins_unavailable", "reward_coins_limit_hour", "reward_confirm_info",
      "task_everyday",
      // Button titles of the layouts.
      "btn_close", "btn_play", "btn_ok", "btn_cancel", "btn_map", "btn_continue", "btn_get_coins",
      "btn_go_up", "game_btn_next", "game_btn_retry", "game_btn_give_up", "game_btn_video", "game_btn_leave",
      "game_btn_to_map", "game_btn_back_to_game",
      "heart_btn_full", "heart_btn_one", "shop_btn_buy", "reward_btn_watch", "checkin_btn_claim"};
  for (int pack = 1; pack <= 4; ++pack) {
    required.push_back("buy_coins_" + std::to_string(pack));
    required.push_back("buy_coins_" + std::to_string(pack) + "_price");
  }
  // The general hint and the three levels that introduce a prop.
  for (int card : {0, 4, 6, 8}) required.push_back("guide_" + std::to_string(card));
  for (const auto& key : required) {
    EXPECT_FALSE(english[key].empty()) << key;
    EXPECT_FALSE(chinese[key].empty()) << key;
  }
}

TEST(LocalizedTexts, FormatsKeepTheirConversionsInBothLanguages) {
  // The texts the game fills in with numbers or text; every other text is shown as it is and
  // holds no conversion at all.
  const std::map<std::string, std::vector<std::string>> formats = {
      {"app_version", {"%s"}},        {"level_up_limit", {"%d"}}, {"level_number", {"%d"}},
      {"up_level_title", {"%d"}},     {"up_win_level", {"%d"}},   {"game_win_level", {"%d"}},
      {"game_fail_level", {"%d"}},
      {"game_continue_coins", {"%d"}}};
  auto english = loadTexts("Localized_en");
  auto chinese = loadTexts("Localized_zh");
  for (const auto& [key, text] : english) {
    SCOPED_TRACE(key);
    auto it = formats.find(key);
    std::vector<std::string> expected = it == formats.end() ? std::vector<std::string>{} : it->second;
    EXPECT_EQ(conversions(text), expected) << text;
    EXPECT_EQ(conversions(chinese[key]), expected) << chinese[key];
  }
}

}  // namespace
