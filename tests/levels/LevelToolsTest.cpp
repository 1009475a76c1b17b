// The level tools: the generator is reproducible and writes maps in the level format, its plan
// keeps the curve's promises, its boards are mirror images without stray patches, and the
// contact sheet of a few levels is a PNG.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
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

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct TempDir {
  fs::path path;
  TempDir() {
    char pattern[] = "/tmp/level-tools-test-XXXXXX";
    if (mkdtemp(pattern)) path = pattern;
  }
  ~TempDir() {
    if (!path.empty()) fs::remove_all(path);
  }
};

// The generator rewrites the maps and stage rows of an asset folder it is given: a copy of the
// shipped one (the stage table's head and placeholder row come from it).
bool generateInto(const fs::path& folder) {
  fs::path assets = fs::path(BUBBLE_SOURCE_DIR) / "assets";
  fs::create_directories(folder);
  fs::copy(assets / "maps", folder / "maps", fs::copy_options::recursive);
  fs::copy_file(assets / "stage.xml", folder / "stage.xml");
  std::string command = "python3 " + (fs::path(BUBBLE_SOURCE_DIR) / "tools/levelgen/levelgen.py").string() +
                        " --seed 2026 --assets " + folder.string() + " --plan " +
                        (folder / "plan.csv").string();
  return std::system(command.c_str()) == 0;
}

TEST(LevelTools, GeneratorWritesTheSameFilesFromTheSameSeedAndTheyFollowTheLevelFormat) {
  TempDir temp;
  ASSERT_FALSE(temp.path.empty());
  ASSERT_TRUE(generateInto(temp.path / "a"));
  ASSERT_TRUE(generateInto(temp.path / "b"));
  int compared = 0;
  for (const auto& entry : fs::recursive_directory_iterator(temp.path / "a")) {
    if (!entry.is_regular_file()) continue;
    fs::path relative = fs::relative(entry.path(), temp.path / "a");
    SCOPED_TRACE(relative.string());
    EXPECT_EQ(readFile(entry.path()), readFile(temp.path / "b" / relative));
    ++compared;
  }
  EXPECT_GT(compared, 440);
  // The generated plan is the committed one: the limits the level check judges by are its own.
  EXPECT_EQ(readFile(temp.path / "a" / "plan.csv"),
            readFile(fs::path(BUBBLE_SOURCE_DIR) / "tools/levelgen/plan.csv"));
  // The content tests' map and stage checks, on the generated folder.
  fs::path content = fs::path(BUBBLE_BINARY_DIR) / "bin" / "test_content";
  ASSERT_TRUE(fs::exists(content)) << content;
  std::string command = "BUBBLE_CONTENT_ASSETS=" + (temp.path / "a").string() + " " + content.string() +
                        " --gtest_filter='LevelMaps.*:StageTable.*' > " +
                        (temp.path / "content.txt").string() + " 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << readFile(temp.path / "content.txt");
}

// Calibration on a few levels of a copy of the sources: it rewrites their rows only, and the full
// check, playing the same seeds, finds every limit of the plan and every star rule kept.
TEST(LevelTools, CalibrateSetsShotsAndStarsThatTheCheckAccepts) {
  TempDir temp;
  ASSERT_FALSE(temp.path.empty());
  fs::path assets = fs::path(BUBBLE_SOURCE_DIR) / "assets";
  fs::copy(assets / "maps", temp.path / "maps", fs::copy_options::recursive);
  fs::copy_file(assets / "stage.xml", temp.path / "stage.xml");
  std::string tool = (fs::path(BUBBLE_BINARY_DIR) / "bin" / "bubble-levels").string();
#if defined(__SANITIZE_ADDRESS__)
  const char* levels = "31,42";  // the longer level takes a minute more under the sanitizers
  const size_t count = 2;
#else
  const char* levels = "31,42,88";
  const size_t count = 3;
#endif
  std::string range = std::string(" --levels ") + levels + " --seeds 8 --jobs 4 --source " + temp.path.string();
  std::string log = (temp.path / "log.txt").string();
  ASSERT_EQ(std::system((tool + " calibrate" + range + " > " + log + " 2>&1").c_str()), 0) << readFile(log);
  std::string before = readFile(assets / "stage.xml"), after = readFile(temp.path / "stage.xml");
  std::istringstream a(before), b(after);
  int changed = 0;
  for (std::string x, y; std::getline(a, x) && std::getline(b, y);) {
    if (x == y) continue;
    ++changed;
    EXPECT_TRUE(x.find("<stageid>31<") != std::string::npos || x.find("<stageid>42<") != std::string::npos ||
                x.find("<stageid>88<") != std::string::npos)
        << y;
  }
  EXPECT_LE(changed, static_cast<int>(count));
  std::string check = tool + " check --population" + range + " --report " + (temp.path / "check").string();
  EXPECT_EQ(std::system((check + " > " + log + " 2>&1").c_str()), 0) << readFile(log);
  std::string reach = "reachable (2%) on " + std::to_string(count) + " of " + std::to_string(count) + " levels";
  EXPECT_NE(readFile(temp.path / "check-stars.txt").find(reach), std::string::npos)
      << readFile(temp.path / "check-stars.txt");
}

struct PlanRow {
  int level = 0;
  std::string band, intro;
  double target = 0, floor = 0, ceiling = 0, weak = 0;
};

std::vector<PlanRow> readPlan() {
  std::vector<PlanRow> plan;
  std::istringstream in(readFile(fs::path(BUBBLE_SOURCE_DIR) / "tools/levelgen/plan.csv"));
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] < '0' || line[0] > '9') continue;
    std::istringstream fields(line);
    std::string f[7];
    for (std::string& field : f) std::getline(fields, field, ',');
    plan.push_back(
        {std::stoi(f[0]), f[1], f[3], std::stod(f[2]), std::stod(f[4]), std::stod(f[5]), std::stod(f[6])});
  }
  return plan;
}

// What the level check and calibration read: a target inside its limits, the easy start, hard
// levels that are hard, every kind introduced once, and a curve that falls band by band.
TEST(LevelTools, ThePlanKeepsTheCurveAndItsLimits) {
  std::vector<PlanRow> plan = readPlan();
  ASSERT_EQ(plan.size(), 440u);
  std::set<std::string> kinds;
  std::vector<double> bandSums(9, 0), bandCounts(9, 0);
  for (const PlanRow& row : plan) {
    SCOPED_TRACE("level " + std::to_string(row.level));
    EXPECT_EQ(row.level, static_cast<int>(&row - plan.data()) + 1);
    EXPECT_LE(row.floor, row.target);
    EXPECT_LE(row.target, row.ceiling);
    EXPECT_GE(row.weak, 0.40);
    if (row.level <= 30) {
      EXPECT_GE(row.floor, 0.90);
    }
    if (row.band == "hard") {
      EXPECT_LE(row.ceiling, 0.70);
    }
    if (!row.intro.empty()) {
      EXPECT_TRUE(kinds.insert(row.intro).second) << row.intro << " introduced twice";
    }
    bandSums[static_cast<size_t>((row.level - 1) / 50)] += row.target;
    bandCounts[static_cast<size_t>((row.level - 1) / 50)] += 1;
  }
  EXPECT_EQ(kinds.size(), 21u);
  for (size_t band = 1; band < bandSums.size(); ++band) {
    EXPECT_LE(bandSums[band] / bandCounts[band], bandSums[band - 1] / bandCounts[band - 1] - 0.02)
        << "levels " << band * 50 + 1 << " on";
  }
}

// The colour a tile matches in, or -1 for a special without one.
int tileColour(unsigned gid) {
  if (gid >= 1 && gid <= 7) return static_cast<int>(gid) - 1;
  if (gid >= 8 && gid <= 14) return static_cast<int>(gid) - 8;
  for (unsigned first : {22u, 29u, 50u, 57u}) {
    if (gid >= first && gid <= first + 6) return static_cast<int>(gid - first);
  }
  return -1;
}

// Left and right halves alike, and no colour left in a patch of one or two bubbles among other
// colours (walled in by specials it may be).
TEST(LevelTools, BoardsAreMirrorImagesWithoutStrayPatches) {
  const std::regex data("<data encoding=\"csv\">([^<]*)</data>");
  for (int level = 1; level <= 440; ++level) {
    SCOPED_TRACE("m" + std::to_string(level));
    std::string xml =
        readFile(fs::path(BUBBLE_SOURCE_DIR) / "assets/maps" / ("m" + std::to_string(level) + ".tmx"));
    std::smatch match;
    ASSERT_TRUE(std::regex_search(xml, match, data));
    std::vector<std::vector<unsigned>> rows;
    std::istringstream lines(match[1].str());
    for (std::string line; std::getline(lines, line);) {
      std::vector<unsigned> row;
      std::istringstream cells(line);
      for (std::string cell; std::getline(cells, cell, ',');) {
        if (cell.find_first_of("0123456789") != std::string::npos)
          row.push_back(static_cast<unsigned>(std::stoul(cell)));
      }
      if (!row.empty()) rows.push_back(row);
    }
    int height = static_cast<int>(rows.size());
    auto at = [&](int r, int c) {
      return r >= 0 && r < height && c >= 0 && c < columnsInRow(r)
                 ? rows[static_cast<size_t>(r)][static_cast<size_t>(c)]
                 : 0u;
    };
    std::set<std::pair<int, int>> seen;
    for (int r = 0; r < height; ++r) {
      for (int c = 0; c < columnsInRow(r); ++c) {
        EXPECT_EQ(at(r, c), at(r, columnsInRow(r) - 1 - c)) << "row " << r << " column " << c;
        int colour = tileColour(at(r, c));
        if (colour < 0 || seen.count({r, c})) continue;
        std::vector<RowCol> patch = {{r, c}};
        seen.insert({r, c});
        bool otherColours = false;
        for (size_t i = 0; i < patch.size(); ++i) {
          for (RowCol n : neighbourCells(patch[i].row, patch[i].column)) {
            int other = tileColour(at(n.row, n.column));
            if (other == colour && seen.insert({n.row, n.column}).second) patch.push_back(n);
            if (other >= 0 && other != colour) otherColours = true;
          }
        }
        if (patch.size() <= 2) {
          EXPECT_FALSE(otherColours) << "a patch of " << patch.size() << " at row " << r << " column " << c;
        }
      }
    }
  }
}

TEST(LevelTools, PreviewDrawsAContactSheetOfARange) {
  TempDir temp;
  ASSERT_FALSE(temp.path.empty());
  fs::path sheet = temp.path / "sheet.png";
  std::string command = (fs::path(BUBBLE_BINARY_DIR) / "bin" / "bubble-levels").string() +
                        " preview --levels 24-27 --columns 2 --out " + sheet.string() + " > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::string png = readFile(sheet);
  ASSERT_GT(png.size(), 100u);
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

}  // namespace
