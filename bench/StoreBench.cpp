// Progress-store writes as the game makes them, on the disk of this machine: one changed value
// outside a frame (its own synced commit), one unchanged value (no write at all), and the values a
// won level sets, gathered by their frame into one commit. A get is the yardstick.
#include <benchmark/benchmark.h>

#include "bench/BenchEnvironment.h"

namespace {

using engine::UserDefault;

void BM_StoreGet(benchmark::State& state) {
  bench::Environment env;
  UserDefault::getInstance()->setIntegerForKey("coins", 1);
  for (auto _ : state) benchmark::DoNotOptimize(UserDefault::getInstance()->getIntegerForKey("coins", 0));
}
BENCHMARK(BM_StoreGet)->Unit(benchmark::kMicrosecond);

void BM_StoreSetChangedValue(benchmark::State& state) {
  bench::Environment env;
  int value = 0;
  unsigned long commits = UserDefault::getCommitCount();
  for (auto _ : state) UserDefault::getInstance()->setIntegerForKey("coins", ++value);
  state.counters["commits_per_set"] = static_cast<double>(UserDefault::getCommitCount() - commits) /
                                      static_cast<double>(state.iterations());
}
BENCHMARK(BM_StoreSetChangedValue)->Unit(benchmark::kMicrosecond);

void BM_StoreSetEqualValue(benchmark::State& state) {
  bench::Environment env;
  UserDefault::getInstance()->setIntegerForKey("coins", 7);
  unsigned long commits = UserDefault::getCommitCount();
  for (auto _ : state) UserDefault::getInstance()->setIntegerForKey("coins", 7);
  state.counters["commits"] = static_cast<double>(UserDefault::getCommitCount() - commits);
}
BENCHMARK(BM_StoreSetEqualValue)->Unit(benchmark::kMicrosecond);

// What a won level writes (best score, frontier, coins, lives and their clock, the ad time) in the
// frame of its celebration.
void BM_StoreLevelEndFrame(benchmark::State& state) {
  bench::Environment env;
  GameData* data = GameData::getInstance();
  data->setLifeCount(3);
  int round = 0;
  unsigned long commits = UserDefault::getCommitCount();
  for (auto _ : state) {
    ++round;
    UserDefault::getInstance()->beginBatch();
    data->addLifeCount(1);
    data->updateLifeCount();
    data->setMaxLevel(round + 1);
    data->setLevelMaxScore(round % 40 + 1, round * 10);
    data->addCoinsCount(5);
    data->setLastShowAdTime(round);
    data->setLifeCount(3);
    UserDefault::getInstance()->endBatch();
  }
  state.counters["commits_per_level_end"] = static_cast<double>(UserDefault::getCommitCount() - commits) /
                                            static_cast<double>(state.iterations());
}
BENCHMARK(BM_StoreLevelEndFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
