// The driver loads its drawing back end only for a screenshot: a run that takes none maps no SDL
// library, the first screenshot loads it and draws, and a driver without its module says so and
// goes on.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/driver/DriverRun.h"
#include "tests/support/PipedProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/Prerequisite.h"

namespace {

const std::string kModule = std::string(BUBBLE_BINARY_DIR) + "/bin/bubble-sim-screenshot.so";

// A driver kept running between commands, so that its memory map can be read.
class LiveDriver {
 public:
  explicit LiveDriver(const std::string& executable, const std::string& assets = "")
      : process_(assets.empty() ? std::vector<std::string>{executable}
                                : std::vector<std::string>{executable, "--assets", assets}) {}
  ~LiveDriver() { finish(); }
  // Ends the input and waits for the driver: its exit status, or -1 when it did not exit.
  int finish() {
    process_.closePipes();
    int status = 0;
    if (!process_.wait(&status)) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // The answer line of one command, empty when the driver has gone.
  std::string ask(const std::string& command) {
    char line[1 << 16];
    FILE* in = process_.in();
    FILE* out = process_.out();
    if (!in || !out || std::fprintf(in, "%s\n", command.c_str()) < 0 || std::fflush(in) != 0 ||
        !std::fgets(line, sizeof line, out)) {
      return "";
    }
    return line;
  }
  bool mapsLibrary(const std::string& name) const {
    std::ifstream maps("/proc/" + std::to_string(process_.pid()) + "/maps");
    std::stringstream text;
    text << maps.rdbuf();
    return text.str().find(name) != std::string::npos;
  }

 private:
  PipedProcess process_;
};

class Screenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    BUBBLE_NEEDS(std::filesystem::exists(kModule), "a build without the SDL back end");
  }
};

TEST_F(Screenshot, SdlIsLoadedAtTheFirstScreenshotAndNotBefore) {
  TempDir dir;
  LiveDriver driver(kSim);
  EXPECT_NE(driver.ask("play 1").find("\"ok\":true"), std::string::npos);
  EXPECT_NE(driver.ask("state").find("GameScene"), std::string::npos);
  EXPECT_TRUE(driver.mapsLibrary("libfreetype")) << "labels are measured with the fonts screenshots draw";
  EXPECT_FALSE(driver.mapsLibrary("libSDL2"));
  EXPECT_NE(driver.ask("screenshot").find("usage: screenshot FILE"), std::string::npos);
  EXPECT_NE(driver.ask("screenshot " + dir / "a.png 5").find("usage"), std::string::npos);
  EXPECT_FALSE(driver.mapsLibrary("libSDL2")) << "a refused screenshot loads nothing";

  std::string answer = driver.ask("screenshot " + dir / "a.png 2");
  EXPECT_NE(answer.find("\"width\":640,\"height\":960"), std::string::npos) << answer;
  EXPECT_TRUE(driver.mapsLibrary("libSDL2"));
  std::ifstream png(dir / "a.png", std::ios::binary);
  char magic[8] = {};
  png.read(magic, sizeof magic);
  EXPECT_EQ(std::string(magic, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_NE(driver.ask("screenshot " + dir / "missing/b.png").find("\"error\""), std::string::npos);
  EXPECT_NE(driver.ask("state").find("GameScene"), std::string::npos);
  EXPECT_EQ(driver.finish(), 0);
}

TEST_F(Screenshot, ADriverWithoutItsModuleSaysSoAndGoesOn) {
  TempDir dir;
  std::string lonely = dir / "bubble-sim";
  std::filesystem::copy_file(kSim, lonely);
  std::filesystem::permissions(lonely, std::filesystem::perms::owner_all);
  LiveDriver driver(lonely, std::string(BUBBLE_BINARY_DIR) + "/assets");
  EXPECT_NE(driver.ask("play 1").find("\"ok\":true"), std::string::npos);
  std::string answer = driver.ask("screenshot " + dir / "a.png");
  EXPECT_NE(answer.find("cannot load the drawing module"), std::string::npos) << answer;
  EXPECT_NE(answer.find("bubble-sim-screenshot.so"), std::string::npos) << answer;
  EXPECT_FALSE(std::filesystem::exists(dir / "a.png"));
  EXPECT_NE(driver.ask("state").find("GameScene"), std::string::npos);
}

}  // namespace
