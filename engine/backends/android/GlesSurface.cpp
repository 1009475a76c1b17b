// The phone's glue draws with the OpenGL ES renderer and lays its text out with the fonts of the
// asset tree. This part of the library installs both at load, before Java can call in; a build
// without the renderer leaves it out and the game runs on the surface without drawing.
#include <GLES2/gl2.h>

#include "engine/backends/android/ActivityGlue.h"
#include "engine/backends/fonts/SystemFonts.h"
#include "engine/backends/gles/GlesRenderer.h"

namespace engine {
namespace {

SystemFonts& fonts() {
  static SystemFonts* instance = new SystemFonts();  // lives for the process, as the library does
  return *instance;
}

class GlesSurface : public SurfaceRenderer {
 public:
  GlesSurface() : renderer_(fonts()) {}

  Renderer& renderer() override { return renderer_; }

  bool contextCreated(std::string* error) override {
    if (contexts_++ > 0) renderer_.contextLost();
    if (!glGetString(GL_VERSION)) {
      *error = "no OpenGL ES context is current";
      return false;
    }
    return true;
  }

  void setViewport(const Letterbox& box, int width, int height) override {
    renderer_.setTarget(width, height, GlesRenderer::Area{box.x, box.y, box.width, box.height});
  }

  void clearFrame() override {
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }

  void releaseCaches() override { renderer_.releaseTextures(); }

 private:
  GlesRenderer renderer_;
  int contexts_ = 0;
};

const bool installed = [] {
  ActivityGlue& glue = ActivityGlue::getInstance();
  glue.setRendererFactory([] { return std::make_unique<GlesSurface>(); });
  glue.setTextMeasure([](const std::string& text, const std::string& fontName, float fontSize) {
    return fonts().measure(text, fontName, fontSize);
  });
  return true;
}();

}  // namespace
}  // namespace engine
