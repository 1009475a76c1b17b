// bubble-sim's screenshots drawn by the OpenGL ES renderer: one offscreen EGL context, framebuffer
// and renderer, made at the first such screenshot and kept for the run (pictures and glyphs stay
// loaded between screenshots, as they would between a phone's frames).
#ifdef BUBBLE_HAVE_GLES

#include <memory>

#include "apps/bubble-sim-screenshot/ScreenshotModule.h"
#include "engine/backends/egl/EglOffscreen.h"
#include "engine/backends/fonts/SystemFonts.h"
#include "engine/backends/gles/GlesRenderer.h"
#include "engine/node/Node.h"
#include "engine/platform/Letterbox.h"

extern "C" BubbleSimGlesScreenshot bubbleSimScreenshotGlesV1;

namespace {

// Members go in reverse order: the renderer deletes its objects while the context is current.
struct GlesShots {
  std::unique_ptr<engine::EglOffscreen> egl;
  engine::SystemFonts fonts;
  std::unique_ptr<engine::GlesRenderer> renderer;
};

GlesShots* shots(int width, int height, std::string* error) {
  static std::unique_ptr<GlesShots> kept;
  if (kept) return kept->egl->resize(width, height, error) ? kept.get() : nullptr;
  auto made = std::make_unique<GlesShots>();
  made->egl = engine::EglOffscreen::open(width, height, error);
  if (!made->egl) return nullptr;
  made->renderer = std::make_unique<engine::GlesRenderer>(made->fonts);
  kept = std::move(made);
  return kept.get();
}

}  // namespace

bool bubbleSimScreenshotGlesV1(engine::Node& scene, engine::Size visible, int width, int height,
                               const std::string& file, BubbleSimGlesDrawn* drawn, std::string* error) {
  GlesShots* s = shots(width, height, error);
  if (!s) return false;
  // Placed in the picture as the desktop's offscreen pictures place it.
  engine::Letterbox box = engine::Letterbox::fit(width, height, visible.width, visible.height, visible.height);
  s->renderer->setTarget(width, height, engine::GlesRenderer::Area{box.x, box.y, box.width, box.height});
  s->renderer->beginFrame(visible);
  scene.visit(*s->renderer, engine::AffineTransform(), 1.0f);
  s->renderer->endFrame();
  engine::PngImage picture;
  if (!s->egl->read(&picture, error) || !picture.save(file, error)) return false;
  const auto& stats = s->renderer->lastFrameStats();
  *drawn = BubbleSimGlesDrawn();
  drawn->drawCalls = stats.drawCalls;
  drawn->batches = stats.batches;
  drawn->pictures = stats.pictures;
  drawn->rectangles = stats.rectangles;
  drawn->polygons = stats.polygons;
  drawn->textLines = stats.textLines;
  drawn->glyphs = stats.glyphs;
  drawn->additive = stats.additive;
  drawn->clips = stats.clips;
  drawn->stencilClips = stats.stencilClips;
  for (const auto& b : stats.textBoxes) drawn->textBoxes.push_back({b.x, b.y, b.width, b.height});
  for (const auto& b : stats.turnedBoxes) drawn->turnedBoxes.push_back({b.x, b.y, b.width, b.height});
  drawn->gl = s->egl->describe();
  return true;
}

#endif
