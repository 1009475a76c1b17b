// The game screen's own code under load, each figure stated against the frame (16.7 ms) or against
// a floor measured in the same run:
//  - firing on a full 150-row board (the board read off the screen, the whole flight and the
//    resolver's chain) and the match and fall finders there, per call and as a share of a frame;
//  - a whole headless frame while shots fly, pop, drop and score on a shipped level (particles,
//    score labels and all), as a share of a frame;
//  - a level start in process (the stage table and map decrypted, TMX, board, layout, first frame)
//    against its floor: the two key stretchings of those two decryptions.
#include <benchmark/benchmark.h>

#include "Classes/board/BoardFalling.h"
#include "Classes/board/BoardFinders.h"
#include "Classes/board/ShotResolver.h"
#include "bench/BenchEnvironment.h"
#include "crypto/AESStringCrypt.h"
#include "crypto/AssetPassword.h"

namespace {

constexpr int kFullRows = 150;

void frameShare(benchmark::State& state, double secondsPerIteration) {
  state.counters["frame_%"] = 100 * secondsPerIteration / bench::kFrameSeconds;
}

// Every cell of 150 rows, colours in stripes so that nothing matches by chance.
std::string fullBoard() {
  return bench::csvMap(kFullRows, [](int r, int c) { return (r * 3 + c) % 7 + 1; });
}

// What firing costs on a full board, in the frame the shot leaves: the board read off the screen,
// the flight and the resolver's chain after it. The board holds no star, so the shot wins and
// every one of its 1,575 bubbles falls: about the most one shot can set off.
void BM_GameSceneFireFullBoard(benchmark::State& state) {
  bench::Environment env;
  GameScene* game = bench::playMap(fullBoard());
  if (!game || !game->state().hasReady) return state.SkipWithError(GameScene::lastBuildError().c_str());
  PlayState now = game->state();
  size_t events = 0;
  auto work = [&] {
    Board board = game->boardValue();
    Flight flight = flyShot(board, now.ready.position, {0, 1});
    Random48 random(1);
    events =
        resolveShot(board, now.ready.color, flight, GameScene::shotPlayStateFor(now), random).events.size();
  };
  for (auto _ : state) work();
  state.counters["bubbles"] = static_cast<double>(game->boardContents().size());
  state.counters["events"] = static_cast<double>(events);
  frameShare(state, bench::secondsPerCall(work, 50));
}
BENCHMARK(BM_GameSceneFireFullBoard)->Unit(benchmark::kMicrosecond);

// One colour everywhere: the match finder's group is the whole board.
void BM_FindSameBubbleWholeBoard(benchmark::State& state) {
  bench::Environment env;
  GameScene* game = bench::playMap(bench::csvMap(kFullRows, [](int, int) { return 1; }));
  if (!game) return state.SkipWithError(GameScene::lastBuildError().c_str());
  size_t found = 0;
  auto work = [&] { found = findSameBubble(*game, {kFullRows - 1, 5}).size(); };
  for (auto _ : state) work();
  state.counters["found"] = static_cast<double>(found);
  frameShare(state, bench::secondsPerCall(work, 50));
}
BENCHMARK(BM_FindSameBubbleWholeBoard)->Unit(benchmark::kMicrosecond);

// Everything hangs: the fall finder walks the whole board and finds nothing to drop.
void BM_CheckFallBubbleFullBoard(benchmark::State& state) {
  bench::Environment env;
  GameScene* game = bench::playMap(fullBoard());
  if (!game) return state.SkipWithError(GameScene::lastBuildError().c_str());
  size_t falling = 0;
  Board board = game->boardValue();
  auto work = [&] { falling = checkFallBubble(board, board.anchorCells, board.cellsOldestFirst()).size(); };
  for (auto _ : state) work();
  state.counters["falling"] = static_cast<double>(falling);
  frameShare(state, bench::secondsPerCall(work, 50));
}
BENCHMARK(BM_CheckFallBubbleFullBoard)->Unit(benchmark::kMicrosecond);

// Frames of a busy level: shots leave one after the other as soon as the game takes input, so
// most frames have a shot in flight, a removal chain, falling bubbles, particles or score labels.
void BM_GameSceneFrameWhileShooting(benchmark::State& state) {
  bench::Environment env;
  GameData* data = GameData::getInstance();
  data->clearStages();
  loadStageTableOnce();
  auto start = [&] {
    engine::Director::getInstance().reset();
    data->setCurrentMode(0);
    data->setCurrentLevel(3);
    engine::Scene* scene = GameScene::scene();
    engine::Director::getInstance().runWithScene(scene);
    engine::Director::getInstance().drawFrame(1.0f / 60);
    return scene ? dynamic_cast<GameScene*>(scene->getChildren().front()) : nullptr;
  };
  GameScene* game = start();
  if (!game) return state.SkipWithError(GameScene::lastBuildError().c_str());
  const float angles[] = {70, 100, 85, 120, 60, 95, 110, 75};
  size_t shot = 0;
  long busyFrames = 0;
  bench::FrameTimes times;
  for (auto _ : state) {
    if (PlayState now = game->state(); now.finished || now.dialogsOpened > 0) {
      state.PauseTiming();  // won, lost or out of shots: the next round on a fresh board
      game = start();
      state.ResumeTiming();
    }
    if (game->isAcceptingInput()) {
      state.PauseTiming();
      bench::shoot(game, angles[shot++ % 8]);
      state.ResumeTiming();
    } else {
      ++busyFrames;
    }
    auto begin = std::chrono::steady_clock::now();
    engine::Director::getInstance().drawFrame(1.0f / 60);
    times.add(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
  }
  state.counters["shots"] = static_cast<double>(shot);
  state.counters["busy_frames"] = static_cast<double>(busyFrames);
  times.report(state);
  engine::Director::getInstance().reset();
}
BENCHMARK(BM_GameSceneFrameWhileShooting)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// The least a level start must do: stretch the key of the stage table and of the map.
double twoKeyStretchings() {
  const std::vector<uint8_t> password = encodeAssetPassword(defaultAssetPassword());
  uint8_t iv[16] = {1, 2, 3}, key[32];
  return bench::secondsPerCall(
      [&] {
        AESStringDeriveKey(password.data(), password.size(), iv, key);
        AESStringDeriveKey(password.data(), password.size(), key, key);
        benchmark::DoNotOptimize(key);
      },
      20);
}

void BM_LevelStartInProcess(benchmark::State& state) {
  bench::Environment env;
  GameData* data = GameData::getInstance();
  data->setCurrentMode(0);
  data->setCurrentLevel(12);
  auto start = [&] {
    data->clearStages();
    loadStageTableOnce();
    engine::Scene* scene = GameScene::scene();
    engine::Director::getInstance().runWithScene(scene);
    engine::Director::getInstance().drawFrame(1.0f / 60);
    bool ok = scene != nullptr;
    engine::Director::getInstance().reset();
    return ok;
  };
  if (!start()) return state.SkipWithError(GameScene::lastBuildError().c_str());
  for (auto _ : state) benchmark::DoNotOptimize(start());
  double floor = twoKeyStretchings();
  double perStart = bench::secondsPerCall(start, 10);
  state.counters["floor_ms"] = floor * 1e3;
  state.counters["x_floor"] = perStart / floor;
}
BENCHMARK(BM_LevelStartInProcess)->Unit(benchmark::kMillisecond);

}  // namespace
