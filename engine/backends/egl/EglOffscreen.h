// An OpenGL ES 2.0 context with a framebuffer of its own and no window, for drawing with the
// OpenGL ES renderer where there is no display: bubble-sim's screenshots, the renderer's tests and
// its benchmark. It uses Mesa's surfaceless platform (EGL_PLATFORM_SURFACELESS_MESA: no display
// server, no GPU, llvmpipe), since the default display needs one. The phone never uses this: its
// GL view makes the context there.
#pragma once
#include <memory>
#include <string>

#include "engine/backends/images/PngImage.h"

namespace engine {

class EglOffscreen {
 public:
  // A current context drawing into a width × height framebuffer (colour and an 8-bit stencil);
  // null with the reason.
  static std::unique_ptr<EglOffscreen> open(int width, int height, std::string* error);
  ~EglOffscreen();
  EglOffscreen(const EglOffscreen&) = delete;
  EglOffscreen& operator=(const EglOffscreen&) = delete;

  // A framebuffer of another size (the context stays).
  bool resize(int width, int height, std::string* error);
  int width() const { return width_; }
  int height() const { return height_; }
  // What the GL reports (version and renderer), for logs.
  std::string describe() const;

  // The framebuffer's pixels, top row first.
  bool read(PngImage* out, std::string* error) const;

 private:
  EglOffscreen() = default;
  void dropFramebuffer();

  void* display_ = nullptr;
  void* context_ = nullptr;
  unsigned framebuffer_ = 0, colour_ = 0, stencil_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace engine
