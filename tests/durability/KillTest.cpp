// A store write is kept once it has been answered, however the process dies: SIGKILL lands at random
// moments, during driver commands (one value or several, with frames or without) and during writes
// that frames gather into one commit each, and afterwards every answered value is there, what one
// command wrote is there whole or not at all, and the store opens clean.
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
#include <vector>

#include "engine/actions/Action.h"
#include "engine/backends/headless/HeadlessPlatform.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/node/Node.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "tests/support/PipedProcess.h"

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

// The kills land after a random number of answered writes, then at a random moment of the next
// command or frame (within a couple of milliseconds): the same writes whatever the machine's load.
int answeredBeforeKill(std::mt19937& random) { return std::uniform_int_distribution<int>(1, 40)(random); }
std::chrono::microseconds killDelay(std::mt19937& random) {
  return std::chrono::microseconds(std::uniform_int_distribution<int>(0, 2000)(random));
}

// Kills `pid` after a delay.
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

// A driver on the test's data folder, talked to through pipes, that the test kills.
class DriverProcess {
 public:
  explicit DriverProcess(const std::string& data)
      : process_({std::string(BUBBLE_BINARY_DIR) + "/bin/bubble-sim", "--data", data, "--seed", "1"}) {}
  pid_t pid() const { return process_.pid(); }
  // Sends the lines and reads one answer: false once the driver has gone.
  bool send(const std::string& lines) { return post(lines) && receive(); }
  // Sends the lines without waiting for an answer.
  bool post(const std::string& lines) {
    FILE* in = process_.in();
    return in && std::fputs(lines.c_str(), in) >= 0 && std::fflush(in) == 0;
  }
  bool receive() { return process_.out() && std::fgets(line_, sizeof line_, process_.out()) != nullptr; }
  bool answeredOk() const { return std::string(line_).find("\"ok\":true") != std::string::npos; }
  // True when the driver died of the test's SIGKILL.
  bool killed() {
    process_.closePipes();
    int status = 0;
    return process_.wait(&status) && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

 private:
  PipedProcess process_;
  char line_[256] = {};
};

TEST_F(KillTest, DriverWritesAnsweredBeforeAKillAreKept) {
  std::mt19937 random(testSeed());
  std::map<std::string, long> acknowledged;
  long counter = 0;
  int writes = 0;
  for (int kill = 0; kill < 60; ++kill) {
    DriverProcess driver(data.path());
    ASSERT_GT(driver.pid(), 0);
    ASSERT_TRUE(driver.send("store get k0\n"));
    auto write = [&] {
      std::string key = keyName(static_cast<int>(random() % kKeys));
      long value = ++counter;
      // Every value goes through a frame too, so that the kill may land between frames.
      return std::pair(key, "store set " + key + " " + std::to_string(value) + "\nframes 1\n");
    };
    for (int answered = 0, quota = answeredBeforeKill(random); answered < quota; ++answered) {
      auto [key, lines] = write();
      ASSERT_TRUE(driver.send(lines) && driver.answeredOk() && driver.receive()) << "the driver ended on its own";
      acknowledged[key] = counter;
      ++writes;
    }
    ASSERT_TRUE(driver.post(write().second));
    { DelayedKill killer(driver.pid(), killDelay(random)); }
    ASSERT_TRUE(driver.killed()) << "the driver ended on its own";
    expectAcknowledgedWrites(acknowledged, kill);
  }
  std::printf("%d kills, %d answered writes\n", 60, writes);
}

// A host grant writes the coins and the grant's flag: after any kill the coins are the start's 50
// plus one for every flag that is there (never coins without their flag, or a flag without its
// coins), and every answered grant is among them.
TEST_F(KillTest, ACommandsSeveralWritesAreKeptWholeOrNotAtAll) {
  std::mt19937 random(testSeed());
  std::vector<std::string> answered;
  int grant = 0;
  for (int kill = 0; kill < 40; ++kill) {
    DriverProcess driver(data.path());
    ASSERT_GT(driver.pid(), 0);
    ASSERT_TRUE(driver.send("store get coins\n"));
    for (int n = 0, quota = answeredBeforeKill(random); n < quota; ++n) {
      std::string key = "g" + std::to_string(++grant);
      ASSERT_TRUE(driver.send("host award " + key + " 1\n") && driver.answeredOk()) << "the driver ended on its own";
      answered.push_back(key);
    }
    ASSERT_TRUE(driver.post("host award g" + std::to_string(++grant) + " 1\n"));
    { DelayedKill killer(driver.pid(), killDelay(random)); }
    ASSERT_TRUE(driver.killed()) << "the driver ended on its own";

    UserDefault::reset();
    engine::takeLogLines();
    auto* store = UserDefault::getInstance();
    int flags = 0;
    for (const auto& [key, value] : store->dump()) flags += key.starts_with("grant.") && value == "1";
    EXPECT_EQ(store->getIntegerForKey("coins", 50), 50 + flags) << "after kill " << kill;
    for (const std::string& key : answered) {
      ASSERT_TRUE(store->getBoolForKey(("grant." + key).c_str(), false)) << key << " after kill " << kill;
    }
    for (const std::string& line : engine::takeLogLines()) ADD_FAILURE() << line << " after kill " << kill;
    UserDefault::reset();
  }
  std::printf("%d kills, %zu answered grants\n", 40, answered.size());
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
    ASSERT_TRUE(nextReport());
    for (int n = 0, quota = answeredBeforeKill(random); n < quota; ++n) ASSERT_TRUE(nextReport());
    {
      // The child draws on while the kill comes: the reports it makes meanwhile count as well.
      DelayedKill killer(child, killDelay(random));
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
  std::printf("%d kills, %d frames of four writes\n", 150, frames);
}

}  // namespace
