// The level tools: the generator is reproducible and writes maps in the level format, and the
// contact sheet of a few levels is a PNG.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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
                        " --seed 2026 --assets " + folder.string() + " --plan " + (folder / "plan.csv").string();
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
                        " --gtest_filter='LevelMaps.*:StageTable.*' > " + (temp.path / "content.txt").string() +
                        " 2>&1";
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
