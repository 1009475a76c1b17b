// Replays as their users run them: a recorded run plays back shot for shot, an edited outcome
// is named by its level and shot, and a damaged or foreign file is refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "tests/driver/DriverRun.h"
#include "tests/support/TempDir.h"
#include "tests/support/Prerequisite.h"

namespace {

// Exit status and standard output of a shell command.
int shell(const std::string& command, std::string* out) {
  out->clear();
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out->append(buffer, n);
  int status = pclose(pipe);
  // A command ended by a signal has no exit status and gives -1, as does a pipe that could not be
  // opened.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string readAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class Replay : public ::testing::Test {
 protected:
  void SetUp() override {
    BUBBLE_NEEDS(std::filesystem::exists(kSim), "bubble-sim is not built");
    std::string input = dir_.write("in.txt",
                                   "play 1\nstate\nshoot 80\nsettle\nshoot 100\nsettle\nshoot 10\nframes 30\n"
                                   "shoot 60\nsettle\nquit\n");
    std::string out;
    ASSERT_EQ(shell(kSim + " --seed 5 --record " + file() + " < " + input, &out), 0) << out;
    recording_ = readAll(file());
  }
  std::string file() const { return dir_ / "run.replay"; }
  int replay(const std::string& text, std::string* out) {
    std::string path = dir_.write("edited.replay", text);
    return shell(kSim + " replay " + path, out);
  }
  TempDir dir_;
  std::string recording_;
};

TEST_F(Replay, PlaysBackShotForShot) {
  EXPECT_NE(recording_.find("{\"frame\":0,\"input\":\"play 1\"}"), std::string::npos) << recording_;
  EXPECT_EQ(recording_.find("\"input\":\"state\""), std::string::npos) << "reads are not inputs";
  EXPECT_NE(recording_.find("\"input\":\"shoot 10\",\"refused\":"), std::string::npos) << "refusals are kept";
  EXPECT_NE(recording_.find("\"shot\":3"), std::string::npos);
  std::string out;
  EXPECT_EQ(shell(kSim + " replay " + file(), &out), 0) << out;
  EXPECT_NE(out.find("all match"), std::string::npos) << out;
  // The same run as version 1 wrote it: game and level in every check, the end check repeated.
  std::string v1 = std::regex_replace(recording_, std::regex("\"version\":2"), "\"version\":1");
  // Turns {"frame":40,"shot":2 into {"frame":40,"game":1,"level":1,"shot":2 and leaves input lines
  // alone.
  v1 = std::regex_replace(v1, std::regex("\\{(\"frame\":[0-9]+,)\"shot\""), "{$1\"game\":1,\"level\":1,\"shot\"");
  size_t end = v1.rfind("{\"end\"");
  // Searching from just before the end mark finds the last line that opens with a frame; the copy
  // runs up to the mark, newline included.
  size_t lastCheck = v1.rfind("{\"frame\"", end - 2);
  v1.insert(end, v1.substr(lastCheck, end - lastCheck));
  EXPECT_EQ(replay(v1, &out), 0) << v1 << out;
}

TEST_F(Replay, NamesTheFirstShotThatDiffers) {
  struct Case {
    std::string from, to, message;
  } cases[] = {
      // The second shot's outcome as another rule would have left it.
      {"(\"shot\":2,\"board\":\"[0-9a-f]+\",\"score\":)([0-9]+)", "$01999", "level 1, shot 2: score"},
      {"(\"shot\":2,\"board\":\")[0-9a-f]+", "$010000000000000000", "level 1, shot 2: board hash"},
      {"(\"shot\":1,.*\"left\":)[0-9]+", "$017", "level 1, shot 1: shots left"},
      {"(\"shot\":3,.*\"random48\":\")[0-9a-f]+", "$01000000000000abcd", "shot 3: 48-bit random state"},
      {"\"map\":\"[0-9a-f]+\"", "\"map\":\"0000000000000000\"", "level 1, game 1: map hash"},
      {"\"shoot 10\",\"refused\":\"[^\"]*\"", "\"shoot 10\"", "'shoot 10' at frame"},
  };
  for (const auto& c : cases) {
    std::string edited = std::regex_replace(recording_, std::regex(c.from), c.to, std::regex_constants::format_first_only);
    ASSERT_NE(edited, recording_) << c.from;
    std::string out;
    EXPECT_EQ(replay(edited, &out), 1) << c.message << "\n" << out;
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
  }
}

// What `make replays` relies on: many files in one run, each judged on its own, and a file's
// inputs recorded again giving the file as it was, whatever checks it carried.
TEST_F(Replay, PlaysManyFilesAndRecordsTheSameInputsAgain) {
  std::string edited = dir_.write(
      "edited.replay", std::regex_replace(recording_, std::regex("(\"shot\":2,\"board\":\"[0-9a-f]+\",\"score\":)[0-9]+"),
                                          "$011", std::regex_constants::format_first_only));
  std::string out;
  EXPECT_EQ(shell(kSim + " replay " + file() + " " + edited + " " + file(), &out), 1) << out;
  // regex_match must cover the whole output, so this asks for exactly three lines in argument
  // order: a mismatch in the second file does not stop the third.
  EXPECT_TRUE(std::regex_match(out, std::regex("[^\n]*/run.replay: [^\n]*all match\n"
                                               "[^\n]*/edited.replay: level 1, shot 2: score [0-9]+, recorded 1\n"
                                               "[^\n]*/run.replay: [^\n]*all match\n")))
      << out;
  std::string again = dir_ / "again.replay";
  EXPECT_EQ(shell(kSim + " replay " + edited + " --record " + again, &out), 1) << out;
  // The altered score of 1 is gone from the new file: outcomes are written from the playback, not
  // copied from the file read.
  EXPECT_EQ(readAll(again), recording_) << "the same inputs, recorded again, make the same file";
  EXPECT_EQ(shell(kSim + " replay " + file() + " " + edited + " --record " + again, &out), 2) << "one file at a time";
}

TEST_F(Replay, RefusesADamagedOrForeignFile) {
  struct Case {
    std::string text, message;
  } cases[] = {
      {recording_.substr(0, recording_.rfind("{\"end\"")), "no end mark"},
      {std::regex_replace(recording_, std::regex("\"version\":2"), "\"version\":3"), "replay version 3"},
      {"{\"format\":\"something else\"}\n", "not the header of a replay"},
      {"", "empty"},
      {std::regex_replace(recording_, std::regex("\"lang\":\"en\""), "\"lang\":\"../../../etc/passwd\""),
       "line 1: the language must be en or zh"},
      {std::regex_replace(recording_, std::regex("\"windowHeight\":[0-9.]+"), "\"windowHeight\":1e9"),
       "line 1: the window height"},
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(replay(c.text, &out), 2) << c.message << "\n" << out;
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    EXPECT_EQ(out.find("passwd"), std::string::npos) << "quotes what it refused: " << out;
  }
}

// A replay holds inputs only: a line that would write a file, read one or change the store refuses
// the whole file by its line number, before anything runs, and nothing is written.
TEST_F(Replay, AnyLineButAnInputRefusesTheFileByItsNumberAndRunsNothing) {
  const std::string planted = dir_.write("planted.txt", "untouched");
  const std::string lines[] = {"progress export " + planted, "screenshot " + (dir_ / "shot.png"),
                               "progress import /etc/passwd", "store set coins 999", "quit", "state", "bogus",
                               "host calls"};
  size_t second = recording_.find('\n') + 1;
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    std::string entry = "{\"frame\":0,\"input\":\"" + line + "\"}\n";
    std::string out;
    EXPECT_EQ(replay(recording_.substr(0, second) + entry + recording_.substr(second), &out), 2) << out;
    EXPECT_NE(out.find("line 2: not an input a replay may hold"), std::string::npos) << out;
    EXPECT_EQ(out.find("root:"), std::string::npos) << "quotes the file it read: " << out;
    EXPECT_EQ(readAll(planted), "untouched");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "shot.png"));
  }
  // Recording refuses them too, so that every recording plays back.
  std::string input = dir_.write("store.txt", "store set coins 999\nstore get coins\nplay 1\nquit\n");
  std::string out;
  ASSERT_EQ(shell(kSim + " --seed 5 --record " + (dir_ / "again.replay") + " < " + input, &out), 0) << out;
  EXPECT_NE(out.find("not while recording a replay"), std::string::npos) << out;
  EXPECT_EQ(shell(kSim + " replay " + (dir_ / "again.replay"), &out), 0) << out;
}

}  // namespace
