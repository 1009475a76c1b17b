// libFuzzer: an arbitrary particle file is refused or makes a system that emits, moves and draws its
// particles for a few seconds of frames of every length, finite in every coordinate it draws.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/node/ParticleSystem.h"
#include "engine/platform/Renderer.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Drawing reaches the renderer with finite numbers only: a NaN here would be a hole in the picture.
class CheckingRenderer : public engine::Renderer {
 public:
  void drawTexture(const std::string&, const engine::Rect&, bool, const engine::AffineTransform& t,
                   engine::Size quad, engine::Color4B) override {
    check(t, quad);
  }
  void drawSolidRect(const engine::Rect& rect, const engine::AffineTransform& t, engine::Color4B) override {
    check(t, rect.size);
  }

 private:
  static void check(const engine::AffineTransform& t, engine::Size quad) {
    if (!std::isfinite(t.a) || !std::isfinite(t.b) || !std::isfinite(t.c) || !std::isfinite(t.d) ||
        !std::isfinite(t.tx) || !std::isfinite(t.ty) || !std::isfinite(quad.width) || !std::isfinite(quad.height))
      std::abort();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::ParticleConfig config;
  std::string error;
  if (engine::parseParticleConfig(fuzz::text(data, size), &config, &error)) {
    engine::RefPtr<engine::ParticleSystem> system(engine::ParticleSystem::createWithConfig(config));
    if (system) {
      CheckingRenderer renderer;
      const float steps[] = {1.0f / 60, 1.0f / 60, 0.25f, 1.0f / 30, 2.0f, 1.0f / 60, 0.5f, 0};
      for (float dt : steps) {
        system->update(dt);
        system->draw(renderer, engine::AffineTransform(), 1.0f);
      }
      system->stopSystem();
      system->update(1);
      system->resetSystem();
      system->setTotalParticles(1);
      system->update(0.1f);
    }
  }
  engine::AutoreleasePool::getInstance().clear();
  engine::takeLogLines();
  return 0;
}
