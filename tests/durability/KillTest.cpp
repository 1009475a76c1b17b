// A store write is kept once it has been answered, however the process dies: SIGKILL lands at random
// moments, during writes made one by one through the driver and during writes that frames gather
// into one commit each, and afterwards every answered value is there and the store opens clean.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "engine/actions/Action.h"
#include "engine/backends/headless/HeadlessPlatform.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/node/Node.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"

namespace {

using engine::UserDefault;

constexpr int kKeys = 20;
std::string keyName(int i) { return "k" + std::to_string(i % kKeys); }

// The seed is printed so that a failing run can be replayed with BUBBLE_KILL_SEED.
unsigned testSeed() {
  const char* given = std::getenv("BUBBLE_KILL_SEED");
  unsigned seed = given ? static_cast<unsigned>(std::strtoul(given, nullptr, 10)) : std::random_device{}();
  std::printf("kill seed %u\n", seed);
  return seed;
}

class KillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    signal(SIGPIPE, SIG_IGN);  // a write to a killed driver fails instead of ending the test
    engine::FileUtils::getInstance()->setWritablePath(data.path());
    UserDefault::reset();  // a child must never share the parent's connection
  }
  void TearDown() override {
    UserDefault::reset();
    engine::FileUtils::getInstance()->setWritablePath("");
  }

  // Opens the store as the next start of the game would: every acknowledged value is there (a
  // write sent but not answered may or may not have landed; values only grow) and nothing was
  // found damaged.
  void expectAcknowledgedWrites(const std::map<std::string, long>& acknowledged, int kill) {
    UserDefault::reset();
    engine::takeLogLines();
    auto* store = UserDefault::getInstance();
    for (const auto& [key, value] : acknowledged) {
      ASSERT_GE(store->getIntegerForKey(key.c_str(), -1), value) << key << " after kill " << kill;
    }
    for (const std::string& line : engine::takeLogLines()) ADD_FAILURE() << line << " after kill " << kill;
    UserDefault::reset();
  }

  // In memory when the machine has it: a kill leaves the page cache alone, so the syncs that guard
  // against power loss only slow the test down here.
  struct DataFolder {
    DataFolder() {
      std::string pattern = (std::filesystem::exists("/dev/shm") ? std::string("/dev/shm")
                                                                 : std::filesystem::temp_directory_path().string()) +
                            "/bubble-kill-XXXXXX";
      if (mkdtemp(pattern.data())) folder = pattern;
    }
    ~DataFolder() {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    }
    const std::string& path() const { return folder; }
    std::string folder;
  } data;
};

// Kills `pid` after a random delay unless it is told the process has already gone.
class DelayedKill {
 public:
  DelayedKill(pid_t pid, std::chrono::microseconds delay)
      : thread_([pid, delay] {
          std::this_thread::sleep_for(delay);
          kill(pid, SIGKILL);
        }) {}
  ~DelayedKill() { thread_.join(); }

 private:
  std::thread thread_;
};

TEST_F(KillTest, DriverWritesAnsweredBeforeAKillAreKept) {
  std::mt19937 random(testSeed());
  const std::string sim = std::string(BUBBLE_BINARY_DIR) + "/bin/bubble-sim";
  std::map<std::string, long> acknowledged;
  long counter = 0;
  int writes = 0;
  for (int kill = 0; kill < 60; ++kill) {
    int toChild[2], fromChild[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(fromChild), 0);
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      dup2(toChild[0], 0);
      dup2(fromChild[1], 1);
      close(toChild[1]);
      close(fromChild[0]);
      execl(sim.c_str(), sim.c_str(), "--data", data.path().c_str(), "--seed", "1", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    FILE* in = fdopen(toChild[1], "w");
    FILE* out = fdopen(fromChild[0], "r");
    char line[256];
    // The kill lands anywhere in the first few dozen writes after the driver has started.
    ASSERT_TRUE(std::fputs("store get k0\n", in) >= 0 && std::fflush(in) == 0 && std::fgets(line, sizeof line, out));
    {
      DelayedKill killer(child, std::chrono::microseconds(std::uniform_int_distribution<int>(0, 30000)(random)));
      for (bool alive = true; alive;) {
        std::string key = keyName(static_cast<int>(random() % kKeys));
        long value = ++counter;
        // Some values go through a frame too, so that the kill may land between frames.
        alive = std::fprintf(in, "store set %s %ld\nframes 1\n", key.c_str(), value) > 0 && std::fflush(in) == 0 &&
                std::fgets(line, sizeof line, out) != nullptr;
        if (alive && std::string(line).find("\"ok\":true") != std::string::npos) {
          acknowledged[key] = value;
          ++writes;
        }
        alive = alive && std::fgets(line, sizeof line, out) != nullptr;
      }
    }
    std::fclose(in);
    std::fclose(out);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the driver ended on its own";
    expectAcknowledgedWrites(acknowledged, kill);
  }
  EXPECT_GT(writes, 500) << "too few writes for the kills to mean much";
  std::printf("%d kills, %d answered writes\n", 60, writes);
}

TEST_F(KillTest, FrameWritesAreKeptOnceTheFrameHasEnded) {
  std::mt19937 random(testSeed());
  std::map<std::string, long> acknowledged;
  long frameNumber = 0;
  int frames = 0;
  for (int kill = 0; kill < 150; ++kill) {
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const long firstFrame = frameNumber + 1;
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      close(report[0]);
      engine::HeadlessPlatform platform(1'700'000'000);
      engine::setPlatform(&platform);
      auto& director = engine::Director::getInstance();
      engine::Scene* scene = engine::Scene::create();
      director.runWithScene(scene);
      long frame = firstFrame;
      // Every frame writes four keys from a scheduled update, as game code does, then reports the
      // frame once drawFrame has returned.
      scene->schedule(
          [&frame](float) {
            for (int i = 0; i < 4; ++i) {
              UserDefault::getInstance()->setIntegerForKey(keyName(static_cast<int>(frame * 4 + i)).c_str(),
                                                           static_cast<int>(frame));
            }
          },
          0, "writes");
      for (;; ++frame) {
        director.drawFrame(1.0f / 60);
        if (write(report[1], &frame, sizeof frame) != sizeof frame) _exit(1);
      }
    }
    close(report[1]);
    long reported = 0;
    auto nextReport = [&] {
      if (read(report[0], &reported, sizeof reported) != sizeof reported) return false;
      for (int i = 0; i < 4; ++i) acknowledged[keyName(static_cast<int>(reported * 4 + i))] = reported;
      frameNumber = reported;
      ++frames;
      return true;
    };
    ASSERT_TRUE(nextReport());  // the kill lands anywhere in the frames after the first
    {
      DelayedKill killer(child, std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(random)));
      while (nextReport()) {
      }
    }
    close(report[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    frameNumber += 1;  // the frame the kill interrupted may have landed: later frames count higher
    expectAcknowledgedWrites(acknowledged, kill);
  }
  EXPECT_GT(frames, 1000) << "too few frames for the kills to mean much";
  std::printf("%d kills, %d frames of four writes\n", 150, frames);
}

}  // namespace
