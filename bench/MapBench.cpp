// Whole headless frames of the level map while the player swipes from page to page: the touch
// moves, the pages that are built and dropped on the way, the animated settle, the clock's tick.
// Stated against a frame (16.7 ms).
#include <benchmark/benchmark.h>

#include "Classes/screens/LevelLayer.h"
#include "bench/BenchEnvironment.h"

namespace {

void BM_LevelMapFrameWhileSwiping(benchmark::State& state) {
  bench::Environment env;
  GameData* data = GameData::getInstance();
  data->clearStages();
  loadStageTableOnce();
  data->setMaxLevel(120);  // some pages of played levels with stars, the rest locked
  for (int level = 1; level < 120; ++level) data->setLevelMaxScore(level, 100000);
  data->setLastCheckinTimeNew(GameData::now());  // checked in today: no dialog over the map
  engine::Scene* scene = LevelLayer::scene();
  if (!scene) return state.SkipWithError("the level map did not build");
  auto& director = engine::Director::getInstance();
  director.runWithScene(scene);
  director.drawFrame(1.0f / 60);
  auto& touches = director.getEventDispatcher();
  using Phase = engine::EventDispatcher::TouchPhase;
  auto* map = dynamic_cast<LevelLayer*>(scene->getChildren().front());
  if (!map) return state.SkipWithError("the map screen is not a LevelLayer");
  long frame = 0, pageChanges = 0;
  int direction = -1, page = map->currentPage();  // towards later pages first
  bench::FrameTimes times;
  for (auto _ : state) {
    auto begin = std::chrono::steady_clock::now();  // the touch handling belongs to the frame
    // A swipe of 12 frames, then 18 frames of the page settling: 30 frames a page.
    long step = frame % 30;
    float x = 160 + static_cast<float>(direction) * (static_cast<float>(std::min(step, 12L)) * 12 - 72);
    if (step == 0) touches.dispatchTouch(Phase::Began, {x, 300});
    if (step > 0 && step <= 12) touches.dispatchTouch(Phase::Moved, {x, 300});
    if (step == 12) touches.dispatchTouch(Phase::Ended, {x, 300});
    if (step == 29 && ++frame % (30 * 8) == 0) direction = -direction;  // eight pages one way, then back
    director.drawFrame(1.0f / 60);
    times.add(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    if (step != 29) ++frame;
    if (map->currentPage() != page) ++pageChanges, page = map->currentPage();
  }
  state.counters["page_changes"] = static_cast<double>(pageChanges);
  times.report(state);
  director.reset();
}
BENCHMARK(BM_LevelMapFrameWhileSwiping)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace
