// Whole frames of a full 150-row board (1,575 bubbles, 11 and 10 to a row) drawn by the SDL back end
// into a 640 × 1138 picture with SDL's software renderer: as the game shows it (the lowest rows on
// screen, the rest above), with every bubble pulsing in a scale action or standing still; shrunk so
// that every bubble is on screen; and as shown but drawn as triangles only (no upright copies).
#ifdef BUBBLE_HAVE_SDL

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "engine/actions/Action.h"
#include "engine/backends/sdl/SdlPlatform.h"
#include "engine/base/Director.h"
#include "engine/node/LayerColor.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/storage/FileUtils.h"

namespace {

using namespace engine;

constexpr int kRows = 150;

struct Board {
  bool everyBubbleShown = false;
  bool pulsing = true;
  bool uprightCopies = true;
};

// The built runtime tree beside the benchmark (build/bin/../assets).
std::string assetTree() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? "assets" : (exe.parent_path().parent_path() / "assets").string();
}

void drawBoard(benchmark::State& state, Board how) {
  Director& director = Director::getInstance();
  director.reset();
  FileUtils::getInstance()->setAssetRoot(assetTree());
  FileUtils::getInstance()->setSearchPaths({"./"});
  if (!SpriteFrameCache::getInstance().addSpriteFramesWithFile("bubbles.plist")) {
    state.SkipWithError("no bubbles.plist in the built asset tree (build the assets first)");
    return;
  }
  std::string error;
  auto platform = SdlPlatform::openOffscreen(640, 1138, &error);
  if (!platform) {
    state.SkipWithError(error.c_str());
    return;
  }
  setPlatform(platform.get());
  platform->sdlRenderer().setUprightCopies(how.uprightCopies);
  director.setDesignResolution(320, 480);
  director.setFrameSize(640, 1138);

  Scene* scene = Scene::create();
  scene->addChild(LayerColor::create(Color4B{150, 200, 240, 255}, 320, 569));
  Layer* board = Layer::create();
  scene->addChild(board);
  int placed = 0;
  for (int row = 0; row < kRows; ++row) {
    int columns = row % 2 ? 10 : 11;
    for (int column = 0; column < columns; ++column, ++placed) {
      char name[40];
      std::snprintf(name, sizeof name, "bubbles/bubble_%d.png", (row * 3 + column) % 7);
      Sprite* bubble = Sprite::createWithSpriteFrameName(name);
      if (!bubble) {
        state.SkipWithError("bubbles.plist lacks the bubble frames");
        setPlatform(nullptr);
        return;
      }
      bubble->setPosition(14.5f + 29.0f * static_cast<float>(column) + (row % 2 ? 14.5f : 0),
                          25.0f * static_cast<float>(kRows - row));
      if (how.pulsing) {
        bubble->runAction(RepeatForever::create(
            Sequence::create(ScaleTo::create(0.4f, 1.1f), ScaleTo::create(0.4f, 1.0f))));
      }
      board->addChild(bubble);
    }
  }
  if (how.everyBubbleShown) {
    board->setAnchorPoint(Vec2(0, 0));
    board->setScale(569.0f / (25.0f * (kRows + 1)));
  } else {
    board->setPositionY(150);  // the lowest rows above the shooter, as the camera leaves them
  }
  director.runWithScene(scene);
  director.drawFrame(1.0f / 60);
  for (auto _ : state) director.drawFrame(1.0f / 60);
  const auto& stats = platform->sdlRenderer().lastFrameStats();
  state.counters["bubbles"] = placed;
  state.counters["drawn"] = stats.shapes;
  state.counters["batches"] = stats.batches;
  director.reset();
  setPlatform(nullptr);
}

void BM_SdlBoardAsShownPulsing(benchmark::State& state) { drawBoard(state, {}); }
void BM_SdlBoardAsShownStill(benchmark::State& state) { drawBoard(state, {.pulsing = false}); }
void BM_SdlBoardAllOnScreenPulsing(benchmark::State& state) { drawBoard(state, {.everyBubbleShown = true}); }
void BM_SdlBoardAsShownPulsingTriangles(benchmark::State& state) {
  drawBoard(state, {.uprightCopies = false});
}
BENCHMARK(BM_SdlBoardAsShownPulsing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SdlBoardAsShownStill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SdlBoardAllOnScreenPulsing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SdlBoardAsShownPulsingTriangles)->Unit(benchmark::kMillisecond);

}  // namespace

#endif  // BUBBLE_HAVE_SDL
