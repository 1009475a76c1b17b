// What the game benchmarks share: the built runtime tree, a headless platform on a fixed clock, a
// store in a folder of its own, and game screens built from the shipped levels or from a board
// given as rows of GIDs (handed over as plain text, as a tool would).
#pragma once
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Classes/game/GameScene.h"
#include "Classes/services/EncryptedAsset.h"
#include "Classes/services/GameData.h"
#include "Classes/services/StageTable.h"
#include "engine/backends/headless/HeadlessPlatform.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/input/EventDispatcher.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"

namespace bench {

inline std::string builtTree() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? "assets" : (exe.parent_path().parent_path() / "assets").string();
}

inline std::string binDir() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? "." : exe.parent_path().string();
}

class Environment {
 public:
  Environment() : platform_(1'700'000'000) {
    char pattern[] = "/tmp/bubble-bench-XXXXXX";
    data_ = mkdtemp(pattern) ? pattern : "/tmp";
    engine::setPlatform(&platform_);
    auto* files = engine::FileUtils::getInstance();
    files->setAssetRoot(builtTree());
    files->setSearchPaths({"./", "share/Localized_en"});
    files->setWritablePath(data_);
    engine::UserDefault::reset();
    engine::setFixedRandomSeed(true, 11);
    engine::Director::getInstance().reset();
    engine::Director::getInstance().setDesignResolution(320, 480);
    engine::Director::getInstance().setVisibleHeight(480);
  }
  ~Environment() {
    engine::Director::getInstance().reset();
    setPlainAssetSource(nullptr);
    engine::UserDefault::reset();
    engine::setPlatform(nullptr);
    engine::setFixedRandomSeed(false, 0);
    std::error_code ignored;
    std::filesystem::remove_all(data_, ignored);
    engine::takeLogLines();
  }
  const std::string& dataFolder() const { return data_; }

 private:
  engine::HeadlessPlatform platform_;
  std::string data_;
};

// A map of 11 columns whose row r holds gids(r, c) (0 = empty).
template <typename Gids>
std::string csvMap(int rows, Gids gids) {
  std::string csv;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < 11; ++c) {
      csv += std::to_string(gids(r, c));
      if (c < 10 || r + 1 < rows) csv += ",";
    }
    csv += "\n";
  }
  std::string h = std::to_string(rows);
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" "
         "renderorder=\"right-down\" width=\"11\" height=\"" + h + "\" tilewidth=\"32\" tileheight=\"32\">\n"
         " <tileset firstgid=\"1\" name=\"bubbles\" tilewidth=\"32\" tileheight=\"32\" tilecount=\"64\" columns=\"8\">\n"
         "  <image source=\"bubble_tiles.png\" width=\"256\" height=\"256\"/>\n </tileset>\n"
         " <layer id=\"1\" name=\"bubble\" width=\"11\" height=\"" + h + "\">\n  <data encoding=\"csv\">\n" + csv +
         "</data>\n </layer>\n</map>\n";
}

// A running game screen for the map text (stage 1, `moves` shots of `ready` colours); null on failure.
inline GameScene* playMap(const std::string& map, int moves = 500, const std::string& ready = "0,1,2,3") {
  setPlainAssetSource([map](const std::string& name, std::string* text) {
    if (name != "share/map/m1") return false;
    *text = map;
    return true;
  });
  GameData* data = GameData::getInstance();
  data->clearStages();
  data->addStage({0, 0, 0, 0, 0, "0"});
  data->addStage({1, moves, 100, 200, 300, ready});
  data->setCurrentMode(0);
  data->setCurrentLevel(1);
  engine::Scene* scene = GameScene::scene();
  if (!scene) return nullptr;
  engine::Director::getInstance().runWithScene(scene);
  engine::Director::getInstance().drawFrame(1.0f / 60);
  return dynamic_cast<GameScene*>(scene->getChildren().front());
}

inline void shoot(GameScene* game, float degrees) {
  game->aim(game->aimPoint(degrees));
  game->fire();
}

constexpr double kFrameSeconds = 1.0 / 60;

inline double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Frame times of a run, reported as shares of a frame: the mean, the 99th percentile and the
// worst (on a shared machine the worst is often a preemption, the percentile is the figure).
class FrameTimes {
 public:
  void add(double seconds) { times_.push_back(seconds); }
  template <typename State>
  void report(State& state) {
    if (times_.empty()) return;
    double sum = 0;
    for (double t : times_) sum += t;
    std::sort(times_.begin(), times_.end());
    state.counters["frame_%"] = 100 * sum / static_cast<double>(times_.size()) / kFrameSeconds;
    state.counters["p99_frame_%"] = 100 * times_[times_.size() * 99 / 100] / kFrameSeconds;
    state.counters["worst_frame_%"] = 100 * times_.back() / kFrameSeconds;
  }

 private:
  std::vector<double> times_;
};

// Seconds per call of `work`, the median of `rounds` rounds of `calls` calls.
template <typename Work>
double secondsPerCall(Work work, int calls, int rounds = 5) {
  std::vector<double> times;
  for (int r = 0; r < rounds; ++r) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) work();
    times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / calls);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace bench
