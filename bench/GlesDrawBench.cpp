// The OpenGL ES renderer on Mesa's llvmpipe (an offscreen EGL context, no GPU):
//
// - whole frames of the full animated board (150 rows, 1,575 pulsing bubbles of one sprite sheet,
//   as the SDL benchmark draws it) into a 640 × 1138 framebuffer, against a floor of ours measured
//   in the same run, in rounds that take turns with the engine's: plain GLES code that draws the
//   same quads (the same sheet parts at the same places and sizes, culled the same way) from one
//   vertex buffer in one glDrawElements, with no engine in between. Both end each frame with
//   glFinish, so that the time is the rasteriser's too.
// - draw calls per frame of the level map and of a full game board, against the texture changes
//   that their drawing order forces: the runs of consecutive shapes that share a texture and a
//   blend mode (plain colour counting as a texture of its own, every glyph as the atlas), counted
//   apart from the renderer by a renderer that only records, with clips breaking runs as they
//   must.
#if defined(BUBBLE_HAVE_GLES) && defined(BUBBLE_HAVE_EGL_OFFSCREEN)

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Classes/screens/LevelLayer.h"
#include "bench/BenchEnvironment.h"
#include "bench/DrawnBoard.h"
#include "engine/actions/Action.h"
#include "engine/backends/egl/EglOffscreen.h"
#include "engine/backends/fonts/SystemFonts.h"
#include "engine/backends/gles/GlTexture.h"
#include "engine/backends/gles/GlesRenderer.h"
#include "engine/backends/headless/HeadlessPlatform.h"
#include "engine/backends/images/PngImage.h"
#include "engine/base/Director.h"
#include "engine/node/LayerColor.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/storage/FileUtils.h"

namespace {

using namespace engine;

using bench::PlacedBubble;

constexpr int kWidth = 640, kHeight = 1138;

// A headless platform that draws through the OpenGL ES renderer.
class GlesPlatform : public HeadlessPlatform {
 public:
  explicit GlesPlatform(GlesRenderer& renderer) : HeadlessPlatform(1'700'000'000), renderer_(renderer) {}
  Renderer* renderer() override { return &renderer_; }

 private:
  GlesRenderer& renderer_;
};

// The floor: the same quads in plain GLES, one texture, one buffer, one draw call a frame.
class Floor {
 public:
  Floor(const std::vector<PlacedBubble>& sprites, float boardY) : sprites_(sprites), boardY_(boardY) {
    PngImage sheet;
    std::string error;
    if (!sheet.load(FileUtils::getInstance()->fullPathForFilename("bubbles.png"), &error)) return;
    sheetWidth_ = static_cast<float>(sheet.width);
    sheetHeight_ = static_cast<float>(sheet.height);
    texture_ = newClampedTexture(GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, sheet.width, sheet.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 sheet.pixels.data());
    const char* vertex = "#version 100\nattribute vec2 p; attribute vec2 t; varying vec2 v;\n"
                         "void main() { gl_Position = vec4(p.x / 160.0 - 1.0, 1.0 - p.y / 284.5, 0.0, 1.0); v = t; }\n";
    const char* fragment = "#version 100\nprecision mediump float; uniform sampler2D s; varying vec2 v;\n"
                           "void main() { gl_FragColor = texture2D(s, v); }\n";
    program_ = glCreateProgram();
    for (auto [kind, source] : {std::pair<GLenum, const char*>{GL_VERTEX_SHADER, vertex}, {GL_FRAGMENT_SHADER, fragment}}) {
      GLuint shader = glCreateShader(kind);
      glShaderSource(shader, 1, &source, nullptr);
      glCompileShader(shader);
      glAttachShader(program_, shader);
      glDeleteShader(shader);
    }
    glBindAttribLocation(program_, 0, "p");
    glBindAttribLocation(program_, 1, "t");
    glLinkProgram(program_);
    GLint linked = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
      glDeleteTextures(1, &texture_);
      texture_ = 0;  // not ready
    }
    glGenBuffers(2, buffers_);
    vertices_.reserve(sprites.size() * 16);
    indices_.reserve(sprites.size() * 6);
  }
  ~Floor() {
    if (texture_) glDeleteTextures(1, &texture_);
    if (program_) glDeleteProgram(program_);
    glDeleteBuffers(2, buffers_);
  }
  bool ready() const { return texture_ != 0; }

  // Seconds per frame over five frames.
  double round() {
    auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < 5; ++frame, ++frames_) {
      float pulse = 1.0f + 0.1f * static_cast<float>(frames_ % 24) / 24.0f;
      glViewport(0, 0, kWidth, kHeight);
      glClearColor(150 / 255.0f, 200 / 255.0f, 240 / 255.0f, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      vertices_.clear();
      indices_.clear();
      for (const PlacedBubble& s : sprites_) {
        // Design units (y down from the top, 2 pixels each) of the pulsing quad.
        float w = s.source.size.width * pulse, h = s.source.size.height * pulse;
        float cx = s.x, cy = 569 - (boardY_ + s.y);
        float x0 = cx - w / 2, y0 = cy - h / 2;
        if (x0 > 320 || y0 > 569 || x0 + w < 0 || y0 + h < 0) continue;
        float u0 = s.source.minX() / sheetWidth_, v0 = s.source.minY() / sheetHeight_;
        float u1 = s.source.maxX() / sheetWidth_, v1 = s.source.maxY() / sheetHeight_;
        auto base = static_cast<uint16_t>(vertices_.size() / 4);
        vertices_.insert(vertices_.end(), {x0, y0 + h, u0, v1, x0 + w, y0 + h, u1, v1, x0 + w, y0, u1, v0, x0, y0, u0, v0});
        for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(static_cast<uint16_t>(base + k));
      }
      glUseProgram(program_);
      glBindTexture(GL_TEXTURE_2D, texture_);
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)), vertices_.data(),
                   GL_STREAM_DRAW);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[1]);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(uint16_t)),
                   indices_.data(), GL_STREAM_DRAW);
      glEnableVertexAttribArray(0);
      glEnableVertexAttribArray(1);
      glDisableVertexAttribArray(2);
      glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
      glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(8));
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_SHORT, nullptr);
      glFinish();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 5;
  }

 private:
  const std::vector<PlacedBubble>& sprites_;
  float boardY_;
  int frames_ = 0;
  float sheetWidth_ = 1, sheetHeight_ = 1;
  GLuint texture_ = 0, program_ = 0, buffers_[2] = {};
  std::vector<float> vertices_;
  std::vector<uint16_t> indices_;
};

// The offscreen context, the fonts and the renderer the benchmarks draw with.
struct Gles {
  std::unique_ptr<EglOffscreen> egl;
  SystemFonts fonts;
  std::unique_ptr<GlesRenderer> renderer;
  bool open(benchmark::State& state, int width, int height) {
    std::string error;
    egl = EglOffscreen::open(width, height, &error);
    if (!egl) {
      state.SkipWithError(error.c_str());
      return false;
    }
    renderer = std::make_unique<GlesRenderer>(fonts);
    renderer->setTarget(width, height, GlesRenderer::Area{0, 0, width, height});
    return true;
  }
  ~Gles() { renderer.reset(); }
};

void BM_GlesBoardAsShownPulsing(benchmark::State& state) {
  if (!bench::loadBubbleSheet(state)) return;
  Gles gles;
  if (!gles.open(state, kWidth, kHeight)) return;
  GlesPlatform platform(*gles.renderer);
  setPlatform(&platform);
  Director& director = Director::getInstance();
  director.setDesignResolution(320, 480);
  director.setFrameSize(kWidth, kHeight);
  bench::DrawnBoard board;
  if (!bench::buildBoard(state, true, &board)) {
    setPlatform(nullptr);
    return;
  }
  board.board->setPositionY(150);  // the lowest rows above the shooter, as the camera leaves them
  director.runWithScene(board.scene);
  auto frame = [&] {
    director.drawFrame(1.0f / 60);
    glFinish();
  };
  frame();
  for (auto _ : state) frame();
  Floor floor(board.bubbles, board.board->getPositionY());
  if (const char* folder = std::getenv("BUBBLE_BENCH_SHOTS")) {
    // The last frames of both, to look at: the floor must draw what the engine draws.
    PngImage picture;
    std::string error;
    frame();
    if (gles.egl->read(&picture, &error)) picture.save(std::string(folder) + "/board-engine.png", &error);
    floor.round();
    if (gles.egl->read(&picture, &error)) picture.save(std::string(folder) + "/board-floor.png", &error);
  }
  bench::reportAgainstFloor(state, frame, floor);
  const auto& stats = gles.renderer->lastFrameStats();
  state.counters["bubbles"] = static_cast<double>(board.bubbles.size());
  state.counters["drawn"] = stats.pictures - stats.culled;
  state.counters["draw_calls"] = stats.drawCalls;
  director.reset();
  setPlatform(nullptr);
}
BENCHMARK(BM_GlesBoardAsShownPulsing)->Unit(benchmark::kMillisecond);

// Counts the runs of shapes that the drawing order forces apart, as any batching renderer would
// have to draw them: a shape whose texture or blend differs from the one before starts a run, and
// so does the first shape after a clip begins or ends. A stencil is one run of plain geometry,
// unless it is one upright rectangle of a clip that is not inverted (a scissor box then, no
// drawing). Shapes wholly outside the design area are left out, as a renderer culls them.
class RunCounter : public Renderer {
 public:
  int runs = 0;
  void beginFrame(Size designSize) override {
    design_ = designSize;
    runs = 0;
    last_.clear();
    additive_ = false;
  }
  void setBlendAdditive(bool additive) override { additive_ = additive; }
  void drawTexture(const std::string& file, const Rect&, bool, const AffineTransform& t, Size quad,
                   Color4B color) override {
    if (quad.width <= 0 || quad.height <= 0) return;
    if (stencil(t)) return;
    if (color.a > 0 && shown(t, Rect(0, 0, quad.width, quad.height))) note((additive_ ? "+" : "") + file);
  }
  void drawSolidRect(const Rect& rect, const AffineTransform& t, Color4B color) override {
    if (stencil(t)) return;
    if (color.a > 0 && shown(t, rect)) note("colour");
  }
  void drawPolygon(const Vec2* points, int count, const AffineTransform& t, Color4F fill, float width,
                   Color4F border) override {
    if (count < 3) return;
    if (stencil(t, false)) return;
    if (fill.a <= 0 && (width <= 0 || border.a <= 0)) return;
    float x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
    for (int i = 1; i < count; ++i) {
      x0 = std::min(x0, points[i].x), x1 = std::max(x1, points[i].x);
      y0 = std::min(y0, points[i].y), y1 = std::max(y1, points[i].y);
    }
    if (shown(t, Rect(x0 - width, y0 - width, x1 - x0 + 2 * width, y1 - y0 + 2 * width))) note("colour");
  }
  void drawText(const std::string& text, const std::string&, float, Size box, TextAlign, TextVAlign,
                const AffineTransform& t, Color4B color) override {
    if (text.empty() || stencil(t, false)) return;
    if (color.a > 0 && shown(t, Rect(0, 0, std::max(box.width, 1.0f), std::max(box.height, 1.0f)))) note("glyphs");
  }
  void beginStencil() override {
    if (recording_++ > 0) return;
    stencilShapes_ = 0;
    stencilUpright_ = true;
  }
  void beginClip(bool inverted) override {
    if (recording_ > 1) return;
    recording_ = 0;
    if (stencilShapes_ > 0 && (inverted || stencilShapes_ > 1 || !stencilUpright_)) ++runs;  // its geometry
    last_.clear();
  }
  void endClip() override {
    if (recording_ > 1) {
      --recording_;
      return;
    }
    recording_ = 0;
    last_.clear();
  }

 private:
  // Whether a shape belongs to a stencil being recorded (and so is not drawn as itself).
  bool stencil(const AffineTransform& t, bool upright = true) {
    if (recording_ == 0) return false;
    ++stencilShapes_;
    stencilUpright_ = stencilUpright_ && upright && t.b == 0 && t.c == 0;
    return true;
  }
  bool shown(const AffineTransform& t, const Rect& r) const {
    Rect box = t.applyToRect(r);
    return box.maxX() > 0 && box.minX() < design_.width && box.maxY() > 0 && box.minY() < design_.height;
  }
  void note(const std::string& key) {
    if (key == last_) return;
    last_ = key;
    ++runs;
  }
  Size design_;
  std::string last_;
  bool additive_ = false;
  int recording_ = 0, stencilShapes_ = 0;
  bool stencilUpright_ = true;
};

// Draw calls of one frame of the running scene against the runs its order forces.
void reportDrawCalls(benchmark::State& state, GlesRenderer& renderer, const char* what) {
  Director& director = Director::getInstance();
  director.drawFrame(1.0f / 60);
  for (auto _ : state) {
    director.drawFrame(1.0f / 60);
    glFinish();
  }
  RunCounter counter;
  counter.beginFrame(director.getWinSize());
  director.getRunningScene()->visit(counter, AffineTransform(), 1.0f);
  const auto& stats = renderer.lastFrameStats();
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["forced_changes"] = counter.runs;
  state.counters["shapes"] = stats.pictures + stats.rectangles + stats.polygons + stats.glyphs;
  std::printf("%s: %d draw calls per frame, %d runs forced by the drawing order\n", what, stats.drawCalls,
              counter.runs);
}

void BM_GlesLevelMapDrawCalls(benchmark::State& state) {
  bench::Environment env;
  Gles gles;
  if (!gles.open(state, 640, 960)) return;
  GlesPlatform platform(*gles.renderer);
  setPlatform(&platform);
  Scene* scene = LevelLayer::scene();
  if (!scene) return state.SkipWithError("no level map");
  Director::getInstance().runWithScene(scene);
  reportDrawCalls(state, *gles.renderer, "level map");
  Director::getInstance().reset();
}
BENCHMARK(BM_GlesLevelMapDrawCalls)->Unit(benchmark::kMillisecond);

void BM_GlesFullBoardDrawCalls(benchmark::State& state) {
  bench::Environment env;
  Gles gles;
  if (!gles.open(state, 640, 960)) return;
  GlesPlatform platform(*gles.renderer);
  setPlatform(&platform);
  // Twelve full rows of every colour, a shot on its way.
  GameScene* game = bench::playMap(bench::csvMap(12, [](int r, int c) { return (r * 3 + c) % 7 + 1; }));
  if (!game) return state.SkipWithError(GameScene::lastBuildError().c_str());
  bench::shoot(game, 80);
  for (int i = 0; i < 6; ++i) Director::getInstance().drawFrame(1.0f / 60);
  reportDrawCalls(state, *gles.renderer, "full board");
  Director::getInstance().reset();
}
BENCHMARK(BM_GlesFullBoardDrawCalls)->Unit(benchmark::kMillisecond);

}  // namespace

#endif
