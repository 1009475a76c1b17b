// Whole frames of a full 150-row board (1,575 bubbles, 11 and 10 to a row) drawn by the SDL back end
// into a 640 × 1138 picture with SDL's software renderer: as the game shows it (the lowest rows on
// screen, the rest above), with every bubble pulsing in a scale action or standing still; shrunk so
// that every bubble is on screen; and as shown but drawn as triangles only (no upright copies).
// Each is stated against a frame (16.7 ms) and against a floor of ours measured in the same run, in
// rounds that take turns with the engine's: plain SDL code that copies the same sprite-sheet parts
// to the same places at the same sizes into the same kind of software surface, with no engine in
// between.
#ifdef BUBBLE_HAVE_SDL

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/DrawnBoard.h"
#include "engine/backends/sdl/SdlPlatform.h"
#include "engine/base/Director.h"
#include "engine/storage/FileUtils.h"

namespace {

using namespace engine;

struct Placed {
  SDL_Rect source;
  float x, y;  // design units, the sprite's centre in the board
};

// The floor: the same copies in plain SDL. `scale` is design-to-pixel times the board's own scale,
// `pulse` the bubbles' scale of the moment.
class Floor {
 public:
  Floor(const std::vector<bench::PlacedBubble>& bubbles, float boardScale, float boardY, bool pulsing)
      : boardScale_(boardScale), boardY_(boardY), pulsing_(pulsing) {
    for (const bench::PlacedBubble& b : bubbles) {
      const Rect& r = b.source;
      sprites_.push_back({SDL_Rect{static_cast<int>(r.origin.x), static_cast<int>(r.origin.y),
                                   static_cast<int>(r.size.width), static_cast<int>(r.size.height)},
                          b.x, b.y});
    }
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 640, 1138, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    std::string sheet = FileUtils::getInstance()->fullPathForFilename("bubbles.png");
    picture_ = renderer_ ? IMG_Load(sheet.c_str()) : nullptr;
    texture_ = picture_ ? SDL_CreateTextureFromSurface(renderer_, picture_) : nullptr;
    if (texture_) {
      // Sampled as the game samples its pictures: blended, linear when scaled.
      SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
    }
  }
  ~Floor() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (picture_) SDL_FreeSurface(picture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
  }
  bool ready() const { return texture_ != nullptr; }

  // Seconds per frame over five frames.
  double round() {
    auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < 5; ++frame, ++frames_) {
      float pulse = pulsing_ ? 1.0f + 0.1f * static_cast<float>(frames_ % 25) / 24.0f : 1.0f;
      SDL_SetRenderDrawColor(renderer_, 150, 200, 240, 255);
      SDL_RenderClear(renderer_);
      const float pixels = 2.0f;  // 640 pixels for 320 design units
      for (const Placed& p : sprites_) {
        float w = static_cast<float>(p.source.w) * pulse * boardScale_ * pixels;
        float h = static_cast<float>(p.source.h) * pulse * boardScale_ * pixels;
        float cx = p.x * boardScale_ * pixels, cy = 1138 - (boardY_ + p.y * boardScale_) * pixels;
        float x0 = cx - w / 2, y0 = cy - h / 2;
        if (x0 > 640 || y0 > 1138 || x0 + w < 0 || y0 + h < 0) continue;
        // Edges at the nearest pixel, as the game shows them: SDL's software renderer would cut a
        // float rectangle's position and size down to whole pixels, up to a pixel smaller.
        int left = static_cast<int>(std::lround(x0)), top = static_cast<int>(std::lround(y0));
        SDL_Rect to{left, top, static_cast<int>(std::lround(x0 + w)) - left, static_cast<int>(std::lround(y0 + h)) - top};
        SDL_RenderCopy(renderer_, texture_, &p.source, &to);
      }
      SDL_RenderFlush(renderer_);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 5;
  }

 private:
  std::vector<Placed> sprites_;
  float boardScale_, boardY_;
  bool pulsing_;
  int frames_ = 0;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* picture_ = nullptr;
  SDL_Texture* texture_ = nullptr;
};

struct Board {
  bool everyBubbleShown = false;
  bool pulsing = true;
  bool uprightCopies = true;
};

void drawBoard(benchmark::State& state, Board how) {
  if (!bench::loadBubbleSheet(state)) return;
  std::string error;
  auto platform = SdlPlatform::openOffscreen(640, 1138, &error);
  if (!platform) {
    state.SkipWithError(error.c_str());
    return;
  }
  setPlatform(platform.get());
  platform->sdlRenderer().setUprightCopies(how.uprightCopies);
  Director& director = Director::getInstance();
  director.setDesignResolution(320, 480);
  director.setFrameSize(640, 1138);
  bench::DrawnBoard board;
  if (!bench::buildBoard(state, how.pulsing, &board)) {
    setPlatform(nullptr);
    return;
  }
  if (how.everyBubbleShown) {
    board.board->setAnchorPoint(Vec2(0, 0));
    board.board->setScale(569.0f / (25.0f * (bench::kBoardRows + 1)));
  } else {
    board.board->setPositionY(150);  // the lowest rows above the shooter, as the camera leaves them
  }
  director.runWithScene(board.scene);
  auto frame = [&] { director.drawFrame(1.0f / 60); };
  frame();
  for (auto _ : state) frame();
  Floor floor(board.bubbles, board.board->getScaleX(), board.board->getPositionY(), how.pulsing);
  bench::reportAgainstFloor(state, frame, floor);
  const auto& stats = platform->sdlRenderer().lastFrameStats();
  state.counters["bubbles"] = static_cast<double>(board.bubbles.size());
  state.counters["drawn"] = stats.shapes;
  state.counters["batches"] = stats.batches;
  state.counters["kept_kB"] = static_cast<double>(platform->sdlRenderer().sizedCopyBytes()) / 1024;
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
