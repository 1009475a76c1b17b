// A texture as every OpenGL ES 2.0 user here makes one: new, bound to GL_TEXTURE_2D, sampled with
// one filter and clamped to its edges, which with no mipmaps is what ES 2.0 asks of a texture whose
// sides are not powers of two. Its pixels are the caller's to give.
#pragma once
#include <GLES2/gl2.h>

namespace engine {

inline GLuint newClampedTexture(GLint filter) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return id;
}

}  // namespace engine
