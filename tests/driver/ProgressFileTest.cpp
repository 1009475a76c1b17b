// Progress files through the driver: moved between two data folders, and a damaged one refused
// by name with the store left as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/driver/DriverRun.h"
#include "tests/support/TempDir.h"
#include "tests/support/Prerequisite.h"

namespace {

std::string runSim(const std::string& options, const std::string& commands) {
  TempDir io;
  std::string input = io.write("in.txt", commands);
  FILE* pipe = popen((kSim + " " + options + " < " + input + " 2>/dev/null").c_str(), "r");
  std::string out;
  char buffer[4096];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
  if (pipe) pclose(pipe);
  return out;
}

TEST(ProgressFile, MovesBetweenDataFoldersAndADamagedOneChangesNothing) {
  BUBBLE_NEEDS(std::filesystem::exists(kSim), "bubble-sim is not built");
  TempDir a, b, files;
  std::string file = files / "progress.json";
  runSim("--data " + a.path(), "store set coins 77\nstore set score2 3000\nprogress export " + file + "\n");
  std::string moved = runSim("--data " + b.path(), "progress import " + file + "\nprogress\n");
  EXPECT_NE(moved.find("{\"ok\":true}"), std::string::npos) << moved;
  EXPECT_NE(moved.find("\"coins\":77"), std::string::npos) << moved;
  EXPECT_NE(moved.find("\"score2\":3000"), std::string::npos) << moved;

  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  std::string damaged = text.str();
  damaged.replace(damaged.find("\"coins\": 77"), 11, "\"coins\": 78");
  files.write("damaged.json", damaged);
  std::string refused =
      runSim("--data " + b.path(), "store set coins 5\nprogress import " + (files / "damaged.json") + "\nprogress\n");
  EXPECT_NE(refused.find("progress import: the checksum does not match"), std::string::npos) << refused;
  EXPECT_NE(refused.find("\"coins\":5,"), std::string::npos) << refused;
}

// The host cannot take coins below 0 (a negative credit is refused and a grant key stays unused),
// nor a price the balance cannot pay: whatever the host did, our own export imports again.
TEST(ProgressFile, CoinsNeverGoBelowZeroSoThatTheExportImportsAgain) {
  BUBBLE_NEEDS(std::filesystem::exists(kSim), "bubble-sim is not built");
  struct Case {
    const char* what;
    std::string commands;
    const char* coins;
  };
  const Case cases[] = {
      {"a negative credit", "host coins -100\n", "\"coins\":50,"},
      {"the lowest credit", "host coins -2147483648\n", "\"coins\":50,"},
      {"a negative grant, then the same key granted", "host award k -5\nhost award k 5\n", "\"coins\":55,"},
      {"a credit after a refused one", "host coins -100\nhost coins 20\n", "\"coins\":70,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir data, files;
    std::string file = files / "progress.json";
    std::string out = runSim("--data " + data.path(), c.commands + "progress\nprogress export " + file +
                                                          "\nprogress import " + file + "\n");
    EXPECT_NE(out.find(c.coins), std::string::npos) << out;
    EXPECT_EQ(out.find("error"), std::string::npos) << out;
  }
}

}  // namespace
