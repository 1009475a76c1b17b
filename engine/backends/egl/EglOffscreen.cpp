/*
 * Creates a windowless OpenGL ES context and gives it a framebuffer object to draw into. open()
 * goes from display to context to making it current, then lets resize() build the colour texture,
 * the stencil and the framebuffer; a failure on the way returns null with a reason. resize(),
 * describe() and read() issue GL calls without making the context current themselves, so it must
 * still be current on the calling thread.
 */
#include "engine/backends/egl/EglOffscreen.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstring>

#include "engine/backends/gles/GlTexture.h"

namespace engine {
namespace {

// Call this right after the failing call, since eglGetError reports on the latest EGL call alone.
// EGL_BAD_CONTEXT, for instance, shows as 0x3006.
std::string eglFailure(const char* what) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(eglGetError()));
  return std::string(what) + " (EGL error " + code + ")";
}

}  // namespace

std::unique_ptr<EglOffscreen> EglOffscreen::open(int width, int height, std::string* error) {
  // EGL 1.5's entry where the library has it, else the extension's.
  auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplay"));
  if (!getDisplay) getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!getDisplay) {
    *error = "EGL has no platform displays (eglGetPlatformDisplay)";
    return nullptr;
  }
  // The two entries differ in the integer type of their attribute list; the list passed is null,
  // so one function type serves both.
  EGLDisplay display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  EGLint major = 0, minor = 0;
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
    *error = eglFailure("no surfaceless EGL display (Mesa's libegl-mesa0)");
    return nullptr;
  }
  // From here an early return destroys this object, so whatever has been stored in it by then is
  // released.
  std::unique_ptr<EglOffscreen> made(new EglOffscreen());
  made->display_ = display;
  const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
  if (!extensions || !std::strstr(extensions, "EGL_KHR_surfaceless_context")) {
    *error = "EGL cannot make a context current without a surface";
    return nullptr;
  }
  eglBindAPI(EGL_OPENGL_ES_API);
  // Any ES 2 configuration; none at all where the implementation allows contexts without one.
  const EGLint wanted[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint configs = 0;
  // eglChooseConfig can succeed with no match, hence the test of the count as well.
  if (!eglChooseConfig(display, wanted, &config, 1, &configs) || configs < 1) config = nullptr;
  const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, attributes);
  if (context == EGL_NO_CONTEXT) {
    *error = eglFailure("no OpenGL ES 2 context");
    return nullptr;
  }
  made->context_ = context;
  if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    *error = eglFailure("the OpenGL ES context cannot be made current");
    return nullptr;
  }
  // Comes last because resize() needs a current context.
  if (!made->resize(width, height, error)) return nullptr;
  return made;
}

EglOffscreen::~EglOffscreen() {
  auto display = static_cast<EGLDisplay>(display_);
  if (context_) {
    // GL names can only be deleted while their context is current, so this precedes the unbinding.
    // If making the context current failed in open(), all three names are still 0 and no GL call
    // is made.
    dropFramebuffer();
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display, static_cast<EGLContext>(context_));
  }
  // The display stays initialised (EGL hands out the same one to the next open): terminating it
  // unloads Mesa's driver, whose memory kept until exit LeakSanitizer then cannot name or allow.
  if (display) eglReleaseThread();
}

void EglOffscreen::dropFramebuffer() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (colour_) glDeleteTextures(1, &colour_);
  if (stencil_) glDeleteRenderbuffers(1, &stencil_);
  framebuffer_ = colour_ = stencil_ = 0;
}

bool EglOffscreen::resize(int width, int height, std::string* error) {
  GLint largest = 0;
  // Should the query write nothing, the limit stays 0 and every size is refused.
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
  if (width < 1 || height < 1 || width > largest || height > largest) {
    *error = "an offscreen picture needs a size from 1 × 1 to " + std::to_string(largest) + " × " +
             std::to_string(largest);
    return false;
  }
  // The same size keeps the framebuffer with its contents. After a failed rebuild framebuffer_ is
  // 0, so asking again does the work anew.
  if (width == width_ && height == height_ && framebuffer_) return true;
  dropFramebuffer();
  // An RGBA texture as the colour buffer: 8 bits a channel are what ES 2.0 guarantees to render
  // into (its renderbuffers promise only 4).
  colour_ = newClampedTexture(GL_NEAREST);
  // Acts on the bound texture, so it relies on newClampedTexture leaving the new one bound. With
  // null data the pixels are undefined until cleared or drawn.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glGenRenderbuffers(1, &stencil_);
  glBindRenderbuffer(GL_RENDERBUFFER, stencil_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width, height);
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    *error = "the offscreen framebuffer is incomplete";
    // The former framebuffer is gone by now, so the object is left empty: both sizes are 0 and
    // read() refuses.
    dropFramebuffer();
    width_ = height_ = 0;
    return false;
  }
  // Only the texture is unbound. The framebuffer stays bound, which is what sends later drawing
  // into it.
  glBindTexture(GL_TEXTURE_2D, 0);
  width_ = width;
  height_ = height;
  return true;
}

std::string EglOffscreen::describe() const {
  auto text = [](GLenum name) {
    const GLubyte* s = glGetString(name);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
  };
  return text(GL_VERSION) + ", " + text(GL_RENDERER);
}

// Reads whichever framebuffer is bound, so the one from resize() must still be bound when this is
// called.
bool EglOffscreen::read(PngImage* out, std::string* error) const {
  if (!framebuffer_) {
    *error = "no offscreen framebuffer";
    return false;
  }
  out->width = width_;
  out->height = height_;
  size_t row = static_cast<size_t>(width_) * 4;
  out->pixels.resize(row * static_cast<size_t>(height_));
  // Rows of 4-byte pixels are multiples of 4 already, so no padding is added: 3 pixels take 12
  // bytes.
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, out->pixels.data());
  if (glGetError() != GL_NO_ERROR) {
    *error = "the framebuffer cannot be read back";
    return false;
  }
  // GL's rows run from the bottom.
  std::vector<uint8_t> swap(row);
  // Swaps rows from both ends inwards; with 5 rows, 0 and 4 then 1 and 3 change places and row 2
  // stays.
  for (int top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom) {
    uint8_t* a = out->pixel(0, top);
    uint8_t* b = out->pixel(0, bottom);
    std::copy(a, a + row, swap.data());
    std::copy(b, b + row, a);
    std::copy(swap.data(), swap.data() + row, b);
  }
  return true;
}

}  // namespace engine
