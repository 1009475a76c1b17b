/*
 * Turns pictures, flat shapes and text into batched triangles for OpenGL ES 2.0 and clips them by
 * scissor or stencil. The draw calls convert corners from design units to target pixels on the CPU
 * and append them to one shared vertex and index list, which flush sends out when the batch key
 * changes or the list is full. Scissor and stencil state may change only after a flush, or waiting
 * shapes would land under the wrong clip. Drawing belongs between beginFrame and endFrame; a clip
 * runs beginStencil, its shapes, beginClip, its children, endClip. Some members mirror GL state to
 * skip repeated calls.
 */
#include "engine/backends/gles/GlesRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

#include "engine/backends/fonts/SystemFonts.h"
#include "engine/backends/gles/GlTexture.h"
#include "engine/backends/gles/GlyphAtlas.h"
#include "engine/backends/images/PngImage.h"
#include "engine/base/Log.h"
#include "engine/platform/BorderBands.h"
#include "engine/storage/FileUtils.h"

namespace engine {
namespace {

// GLSL ES 1.00. Texture coordinates ask for high precision where the fragment stage has it: a
// sheet of 2048 pixels needs more than mediump's ten bits.
const char* kVertexShader = R"(#version 100
attribute vec2 a_position;
attribute vec2 a_uv;
attribute vec4 a_color;
uniform vec4 u_toClip;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
  gl_Position = vec4(a_position * u_toClip.xy + u_toClip.zw, 0.0, 1.0);
  v_uv = a_uv;
  v_color = a_color;
}
)";

// The texel is multiplied by the vertex colour, so opaque white leaves a picture as it is and an
// alpha of 128 shows it at about half strength.
const char* kTexturedFragment = R"(#version 100
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D u_texture;
varying vec2 v_uv;
varying vec4 v_color;
void main() { gl_FragColor = texture2D(u_texture, v_uv) * v_color; }
)";

// Glyphs are coverage in an alpha texture, tinted by the text's colour.
const char* kGlyphFragment = R"(#version 100
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D u_texture;
varying vec2 v_uv;
varying vec4 v_color;
void main() { gl_FragColor = vec4(v_color.rgb, v_color.a * texture2D(u_texture, v_uv).a); }
)";

// Serves each batch whose texture is 0. Stencil shapes go through it too, with colour writes
// switched off, so only where they land matters.
const char* kColourFragment = R"(#version 100
precision mediump float;
varying vec2 v_uv;
varying vec4 v_color;
void main() { gl_FragColor = v_color; }
)";

// Attribute locations fixed for all three programs, so the pointers that beginFrame sets up once
// stay right when flush switches programs.
enum Attribute : GLuint { kPosition = 0, kUv = 1, kColor = 2 };

// Gives a shader that the caller must delete, or 0 after logging the reason.
GLuint compile(GLenum kind, const char* source) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    char log[512] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    logSystem("gles", "shader does not compile: %s", log);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// Pairs the shared vertex shader with one fragment shader. The result is 0 when either stage does
// not compile or the two do not link, and ensureReady tests for that.
GLuint link(const char* fragmentSource) {
  GLuint vertex = compile(GL_VERTEX_SHADER, kVertexShader);
  GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentSource);
  GLuint program = 0;
  if (vertex && fragment) {
    program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Locations take effect only at the next link, so they must be bound before glLinkProgram.
    glBindAttribLocation(program, kPosition, "a_position");
    glBindAttribLocation(program, kUv, "a_uv");
    glBindAttribLocation(program, kColor, "a_color");
    glLinkProgram(program);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
      char log[512] = {};
      glGetProgramInfoLog(program, sizeof log, nullptr, log);
      logSystem("gles", "shaders do not link: %s", log);
      glDeleteProgram(program);
      program = 0;
    }
  }
  // A shader attached to a live program is only marked here and goes when the program does; one
  // without a program is freed at once.
  if (vertex) glDeleteShader(vertex);
  if (fragment) glDeleteShader(fragment);
  return program;
}

}  // namespace

// The atlas gets a callback to flush, so it can have waiting triangles drawn before it goes on.
// The programs and buffers are not made here but in the first beginFrame.
GlesRenderer::GlesRenderer(SystemFonts& fonts)
    : fonts_(fonts), glyphs_(std::make_unique<GlyphAtlas>(fonts, [this] { flush(); })) {
  // Reserved at the batch limits, so filling a batch up to them does not reallocate.
  vertices_.reserve(kBatchVertices);
  indices_.reserve(kBatchIndices);
}

GlesRenderer::~GlesRenderer() {
  // Deleting needs the context; a host that has lost it calls contextLost first, which empties all.
  releaseTextures();
  // After contextLost these names are all 0, and no delete reaches GL for them.
  if (texturedProgram_) glDeleteProgram(texturedProgram_);
  if (glyphProgram_) glDeleteProgram(glyphProgram_);
  if (colourProgram_) glDeleteProgram(colourProgram_);
  // glDeleteBuffers passes over a name of 0, so one test can cover both.
  GLuint buffers[2] = {vertexBuffer_, indexBuffer_};
  if (vertexBuffer_ || indexBuffer_) glDeleteBuffers(2, buffers);
}

// The lower bound of 1 keeps beginFrame from dividing by zero when it works out the clip space
// factors. The area becomes the scissor and sets the scale at the next beginFrame.
void GlesRenderer::setTarget(int width, int height, Area area) {
  targetWidth_ = std::max(1, width);
  targetHeight_ = std::max(1, height);
  area_ = area;
}

// Names are forgotten without being deleted: they went with their context, and the same numbers
// may belong to other objects in a new one. With ready_ false, the next beginFrame builds programs
// and buffers again, and pictures load again as they are drawn.
void GlesRenderer::contextLost() {
  ready_ = false;
  texturedProgram_ = glyphProgram_ = colourProgram_ = 0;
  vertexBuffer_ = indexBuffer_ = 0;
  textures_.clear();
  lastTexture_ = nullptr;
  lastFile_.clear();
  glyphs_->contextLost();
}

// The flush comes first because waiting triangles may still name a texture that is about to go.
// Emptying the map also drops the entries of files that failed to load, so those are tried again
// on their next use.
void GlesRenderer::releaseTextures() {
  flush();
  for (auto& [file, t] : textures_) {
    if (t.id) {
      GLuint id = t.id;
      glDeleteTextures(1, &id);
    }
  }
  textures_.clear();
  lastTexture_ = nullptr;
  lastFile_.clear();
  glyphs_->release();
}

// Does its work once per context: ready_ is set only after everything exists, and contextLost
// takes it back.
bool GlesRenderer::ensureReady() {
  if (ready_) return true;
  texturedProgram_ = link(kTexturedFragment);
  glyphProgram_ = link(kGlyphFragment);
  colourProgram_ = link(kColourFragment);
  if (!texturedProgram_ || !glyphProgram_ || !colourProgram_) return false;
  // A sampler setting is stored in its program, so unit 0 need be named only once. glUniform1i
  // acts on the program in use, hence the glUseProgram before it. The colour program has no
  // sampler.
  for (GLuint program : {texturedProgram_, glyphProgram_}) {
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "u_texture"), 0);
  }
  GLuint buffers[2] = {};
  glGenBuffers(2, buffers);
  vertexBuffer_ = buffers[0];
  indexBuffer_ = buffers[1];
  // Allocated once at their largest; every batch refills the start.
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kBatchVertices * sizeof(Vertex)), nullptr, GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(kBatchIndices * sizeof(uint16_t)), nullptr,
               GL_STREAM_DRAW);
  ready_ = true;
  return true;
}

// --- frame ---

void GlesRenderer::beginFrame(Size designSize) {
  // A frame that ended with a clip still open must not clip this one, so the whole clip state
  // starts afresh.
  clips_.clear();
  stencilPoints_.clear();
  recordingStencil_ = false;
  ignoredClips_ = hidden_ = stencilDepth_ = 0;
  stencilRef_ = stencilMask_ = 0;
  vertices_.clear();
  indices_.clear();
  batchOpen_ = false;
  additive_ = false;
  stats_ = FrameStats();
  if (!ensureReady()) {
    // addQuad and addFan turn shapes away while this is above zero. Each endClip takes back only
    // what its own beginClip added, so the 1 lasts for the whole frame.
    hidden_ = 1;  // nothing can be drawn; said once in the log
    if (!failed_) logSystem("gles", "nothing is drawn: the shaders are unusable");
    failed_ = true;
    return;
  }
  // Pixels per design unit, from the width alone: an area 1280 wide for a design width of 640
  // gives 2. The origin is the area's bottom left corner, since design y runs up while target y
  // runs down.
  pixels_.scale = designSize.width > 0 ? static_cast<float>(area_.width) / designSize.width : 1.0f;
  pixels_.originX = static_cast<float>(area_.x);
  pixels_.originY = static_cast<float>(area_.y + area_.height);

  glViewport(0, 0, targetWidth_, targetHeight_);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DITHER);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_SCISSOR_TEST);
  // The colour and stencil write masks limit glClear as well as drawing, so both are opened before
  // anything is cleared.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glStencilMask(0xFF);
  clearPending_ = true;
  stencilCleared_ = false;
  glEnable(GL_BLEND);
  scissor_ = area_;
  applyScissor();

  // glVertexAttribPointer remembers the array buffer bound at the time of the call, so the vertex
  // buffer must be bound before the pointers are set. They then hold for the frame, as every batch
  // refills the same buffer.
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  glEnableVertexAttribArray(kPosition);
  glEnableVertexAttribArray(kUv);
  glEnableVertexAttribArray(kColor);
  glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, x)));
  glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, u)));
  // GL_TRUE asks for normalised values: a byte of 255 reaches the shader as 1.0.
  glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, r)));
  glActiveTexture(GL_TEXTURE0);
  // Target pixels (origin top-left) to clip space.
  float sx = 2.0f / static_cast<float>(targetWidth_), sy = -2.0f / static_cast<float>(targetHeight_);
  // For a target 800 wide sx is 0.0025, so x = 0 goes to -1, 400 to 0 and 800 to 1. The negative
  // sy puts y = 0 at the top edge, which is +1 in clip space.
  for (GLuint program : {texturedProgram_, glyphProgram_, colourProgram_}) {
    glUseProgram(program);
    glUniform4f(glGetUniformLocation(program, "u_toClip"), sx, sy, -1.0f, 1.0f);
  }
  // The loop above leaves the colour program in use, so the mirror starts there. Texture 0 and
  // blend -1 match no textured batch and no blend mode, which makes flush set the real ones at
  // first need.
  currentProgram_ = colourProgram_;
  boundTexture_ = 0;
  blendAdditive_ = -1;
}

// The frame starts black, unless its first shape is an opaque fill of the whole target (a scene's
// background colour): that fill then clears it, and the target is written once instead of twice.
void GlesRenderer::clearIfPending() {
  if (!clearPending_) return;
  clearPending_ = false;
  // glClear obeys the scissor. Left on, it would keep old pixels in the part of the target outside
  // the area.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  applyScissor();
}

void GlesRenderer::endFrame() {
  // flush clears only when it has something to draw, so this call is what makes a frame without
  // shapes come out black.
  clearIfPending();
  flush();
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_STENCIL_TEST);
  // The finished frame's numbers stay readable in lastStats_ while the next frame counts from
  // zero.
  lastStats_ = std::move(stats_);
  stats_ = FrameStats();
}

// Makes no GL call: drawTexture copies the flag into its batch key, and flush changes the blend
// function when a key asks for it. beginFrame sets it back to false.
void GlesRenderer::setBlendAdditive(bool additive) { additive_ = additive; }

// --- geometry and batches ---

void GlesRenderer::applyScissor() {
  // Off when it would cut nothing: a clear of the whole target can then take the fast way.
  if (scissor_.x <= 0 && scissor_.y <= 0 && scissor_.x + scissor_.width >= targetWidth_ &&
      scissor_.y + scissor_.height >= targetHeight_) {
    glDisable(GL_SCISSOR_TEST);
    return;
  }
  // In a target 600 high, a scissor at y = 100 with height 200 starts at GL row 300 (600 - 100 -
  // 200). A negative size is an error that would leave the previous box in force, hence the lower
  // bound of 0.
  glEnable(GL_SCISSOR_TEST);
  // GL counts rows from the bottom.
  glScissor(scissor_.x, targetHeight_ - scissor_.y - scissor_.height, std::max(0, scissor_.width),
            std::max(0, scissor_.height));
}

// Compares the shape's bounding box with the scissor, both in target pixels. A turned shape can
// therefore pass although only its box touches the scissor; the GPU then cuts it.
bool GlesRenderer::isVisible(const Point* points, int count) {
  bool visible = PixelBox::around(points, static_cast<size_t>(count))
                     .meets(scissor_.x, scissor_.y, scissor_.width, scissor_.height);
  if (!visible) ++stats_.culled;
  return visible;
}

// Makes room for a shape with this key. Call it before reading vertices_.size() for the base
// index, because a flush in here starts the list again at 0.
void GlesRenderer::use(const BatchKey& key, size_t vertices, size_t indices) {
  if (batchOpen_ && key == batch_ && vertices_.size() + vertices <= kBatchVertices &&
      indices_.size() + indices <= kBatchIndices) {
    return;
  }
  // A batch split only because the list was full is not counted again, so drawCalls can be higher
  // than batches.
  bool forced = !batchOpen_ || !(key == batch_);
  flush();
  batch_ = key;
  batchOpen_ = true;
  if (forced) ++stats_.batches;
}

// Draws what is waiting and empties the lists; with nothing waiting it makes no GL call. batch_
// stays in force, so further shapes with the same key can follow at once.
void GlesRenderer::flush() {
  if (indices_.empty()) {
    vertices_.clear();
    return;
  }
  // Must come before the draw: a clear made later in the frame would wipe out what was drawn.
  clearIfPending();
  GLuint program = batch_.texture == 0 ? colourProgram_ : batch_.glyphs ? glyphProgram_ : texturedProgram_;
  if (program != currentProgram_) {
    glUseProgram(program);
    currentProgram_ = program;
  }
  // A batch without a texture leaves the bound one alone, so a picture from the same sheet after
  // it needs no new bind.
  if (batch_.texture && batch_.texture != boundTexture_) {
    glBindTexture(GL_TEXTURE_2D, batch_.texture);
    boundTexture_ = batch_.texture;
  }
  // Blending as SDL's: colour by the source's alpha; the destination's alpha never falls (the
  // frame stays opaque). Adding leaves the alpha as it is.
  int additive = batch_.additive ? 1 : 0;
  // With an alpha of one half, a source value of 200 over 100 gives 150 when blended (100 + 50)
  // and 200 when added (100 + 100).
  if (additive != blendAdditive_) {
    if (additive) {
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    } else {
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    blendAdditive_ = additive;
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data());
  glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indices_.size() * sizeof(uint16_t)),
                  indices_.data());
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_SHORT, nullptr);
  ++stats_.drawCalls;
  vertices_.clear();
  indices_.clear();
}

// The corners must go round the quad, as it is cut along the line from corner 0 to corner 2. While
// a stencil is recorded only the six triangle points are kept; key, uv and colour are ignored,
// which is why callers then pass placeholders for them.
void GlesRenderer::addQuad(const BatchKey& key, const Point corners[4], const Point uv[4], Color4B color) {
  if (recordingStencil_) {
    for (int k : {0, 1, 2, 0, 2, 3}) stencilPoints_.push_back(corners[k]);
    return;
  }
  if (hidden_ > 0 || !isVisible(corners, 4)) return;
  use(key, 4, 6);
  auto base = static_cast<uint16_t>(vertices_.size());
  for (int k = 0; k < 4; ++k)
    vertices_.push_back(Vertex{corners[k].x, corners[k].y, uv[k].x, uv[k].y, color.r, color.g, color.b, color.a});
  // With 8 vertices already in the batch the indices are 8, 9, 10, 8, 10, 11.
  for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(static_cast<uint16_t>(base + k));
}

// Cuts an outline of n points into n - 2 triangles that all meet at point 0: five points give
// (0,1,2), (0,2,3) and (0,3,4), nine indices. This fills the outline correctly when it is convex.
void GlesRenderer::addFan(const Point* points, int count, Color4B color) {
  if (count < 3) return;
  if (recordingStencil_) {
    for (int i = 1; i + 1 < count; ++i) {
      for (int k : {0, i, i + 1}) stencilPoints_.push_back(points[k]);
    }
    return;
  }
  if (hidden_ > 0 || !isVisible(points, count)) return;
  auto n = static_cast<size_t>(count);
  // The triangles share point 0 and one base index, so a fan has to fit in a single batch; one
  // with more points than that is left out.
  if (n > kBatchVertices) return;
  use(BatchKey{}, n, (n - 2) * 3);
  auto base = static_cast<uint16_t>(vertices_.size());
  for (int i = 0; i < count; ++i)
    vertices_.push_back(Vertex{points[i].x, points[i].y, 0, 0, color.r, color.g, color.b, color.a});
  for (int i = 1; i + 1 < count; ++i) {
    indices_.push_back(base);
    indices_.push_back(static_cast<uint16_t>(base + i));
    indices_.push_back(static_cast<uint16_t>(base + i + 1));
  }
}

// An upright quad lies on whole pixels, as the desktop's copies do: a picture shown at its own size
// then samples its pixels exactly instead of blurring them across two, and edges stay sharp.
void GlesRenderer::snapToPixels(Point corners[4]) {
  // Each corner is rounded by itself, so a span from 10.4 to 20.6 becomes 10 to 21, and two quads
  // that share an edge still share it afterwards.
  for (int k = 0; k < 4; ++k) corners[k] = Point{std::round(corners[k].x), std::round(corners[k].y)};
}

// Rounds outwards so that the box holds the whole shape: 10.4 to 20.6 gives x = 10 and width 11.
GlesRenderer::FrameStats::Box GlesRenderer::boxOf(const Point* points, int count) {
  PixelBox b = PixelBox::around(points, static_cast<size_t>(count));
  return {static_cast<int>(std::floor(b.x0)), static_cast<int>(std::floor(b.y0)),
          static_cast<int>(std::ceil(b.x1) - std::floor(b.x0)),
          static_cast<int>(std::ceil(b.y1) - std::floor(b.y0))};
}

// --- pictures ---

const GlesRenderer::Texture* GlesRenderer::texture(const std::string& file) {
  // Pictures in a row from the same sheet are answered here without a search in the map.
  if (lastTexture_ && file == lastFile_) return lastTexture_;
  auto it = textures_.find(file);
  if (it == textures_.end()) {
    Texture loaded;
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    PngImage image;
    std::string error;
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    if (path.empty()) {
      logSystem("gles", "picture not found: %s", file.c_str());
    } else if (std::vector<uint8_t> bytes = FileUtils::getInstance()->getDataFromFile(path);
               !image.decode(bytes.data(), bytes.size(), &error)) {
      logSystem("gles", "picture %s unreadable: %s", file.c_str(), error.c_str());
    } else if (image.width > largest || image.height > largest) {
      logSystem("gles", "picture %s: %d × %d is beyond this GPU's %d a side", file.c_str(), image.width,
                image.height, static_cast<int>(largest));
    } else {
      flush();  // the batch may draw from the texture unit about to be rebound
      GLuint id = newClampedTexture(GL_LINEAR);
      // newClampedTexture leaves its texture bound, so the mirror has to follow.
      boundTexture_ = id;
      // Rows of four-byte pixels are multiples of 4 bytes long, so this alignment reads them
      // without gaps. It is a setting of the context that another upload may have changed, so it
      // is set for each picture.
      glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   image.pixels.data());
      loaded.id = id;
      loaded.width = static_cast<float>(image.width);
      loaded.height = static_cast<float>(image.height);
    }
    // Stored even when loading failed, with id 0. Later calls then return null without reading the
    // file or logging again, until the map is emptied.
    it = textures_.emplace(file, loaded).first;
  }
  if (!it->second.id) return nullptr;
  lastFile_ = file;
  // Points into textures_, so whatever empties the map must reset this as well.
  lastTexture_ = &it->second;
  return lastTexture_;
}

void GlesRenderer::drawTexture(const std::string& textureFile, const Rect& textureRect, bool rotated,
                               const AffineTransform& transform, Size quadSize, Color4B color) {
  // A fully transparent picture draws nothing but still counts in a stencil, where only the shape
  // matters.
  if (!recordingStencil_ && color.a == 0) return;
  if (quadSize.width <= 0 || quadSize.height <= 0) return;
  std::array<Point, 4> corners = toPixels(transform, quadOf(quadSize));
  if (recordingStencil_) {
    // The whole quad goes into the stencil, the picture's transparent pixels included, and the
    // texture is not loaded for it.
    addQuad(BatchKey{}, corners.data(), corners.data(), Color4B{});
    return;
  }
  if (hidden_ > 0) return;
  const Texture* t = texture(textureFile);
  if (!t) return;
  std::array<Point, 4> uv =
      frameCoordinates<Point>(textureRect, rotated, quadSize, Size(t->width, t->height));
  // With b and c both 0 the sides stay parallel to the target's, so corners can be rounded without
  // bending the shape. A turned or slanted quad keeps its exact corners.
  if (transform.b == 0 && transform.c == 0) {
    snapToPixels(corners.data());
  } else if (isVisible(corners.data(), 4)) {
    stats_.turnedBoxes.push_back(boxOf(corners.data(), 4));
  }
  ++stats_.pictures;
  if (additive_) ++stats_.additive;
  addQuad(BatchKey{t->id, additive_, false}, corners.data(), uv.data(), color);
}

void GlesRenderer::drawSolidRect(const Rect& rect, const AffineTransform& transform, Color4B color) {
  if (!recordingStencil_ && color.a == 0) return;
  std::array<Point, 4> corners = toPixels(transform, quadOf(rect));
  if (!recordingStencil_) ++stats_.rectangles;
  if (transform.b == 0 && transform.c == 0) {
    snapToPixels(corners.data());
    // A scene's opaque background over the whole target as its first shape: a clear does the same
    // for a fraction of the cost (and on a tiling GPU almost nothing), instead of blending every pixel.
    Point low = corners[0], high = corners[2];
    // Corners 0 and 2 are opposite, and min and max let a mirrored rectangle qualify too. An open
    // clip, or a scissor smaller than the target, rules the shortcut out, since the fill might
    // then not reach every pixel.
    if (clearPending_ && color.a == 255 && !recordingStencil_ && clips_.empty() && scissor_.x == 0 &&
        scissor_.y == 0 && scissor_.width == targetWidth_ && scissor_.height == targetHeight_ &&
        std::min(low.x, high.x) <= 0 && std::min(low.y, high.y) <= 0 &&
        std::max(low.x, high.x) >= static_cast<float>(targetWidth_) &&
        std::max(low.y, high.y) >= static_cast<float>(targetHeight_)) {
      // The black clear is no longer due; left pending, it would wipe this colour at the next
      // flush.
      clearPending_ = false;
      glClearColor(static_cast<float>(color.r) / 255, static_cast<float>(color.g) / 255,
                   static_cast<float>(color.b) / 255, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      return;
    }
  }
  addFan(corners.data(), 4, color);
}

void GlesRenderer::drawPolygon(const Vec2* points, int count, const AffineTransform& transform, Color4F fill,
                               float borderWidth, Color4F border) {
  if (!points || count < 3) return;
  if (!recordingStencil_) ++stats_.polygons;
  forEachPolygonShape(points, count, fill, borderWidth, border, recordingStencil_,
                      [&](const Vec2* shape, int n, Color4F colour) {
                        // fan_ is refilled for each shape to reuse its memory; addFan copies the
                        // points out before the next shape arrives.
                        pixels_.toPixels(transform, shape, n, &fan_);
                        addFan(fan_.data(), n, colorBytes(colour));
                      });
}

// --- text ---

void GlesRenderer::drawText(const std::string& text, const std::string& fontName, float fontSize, Size box,
                            TextAlign align, TextVAlign valign, const AffineTransform& transform, Color4B color) {
  if (text.empty() || fontSize <= 0 || (!recordingStencil_ && color.a == 0)) return;
  int pixelSize = textPixelSize(fontSize, pixels_.scale, transform);
  if (pixelSize < 1) return;
  SystemFonts::Layout layout;
  if (!fonts_.layout(text, fontName, fontSize, box.width, &layout)) return;
  float pixelsPerUnit = static_cast<float>(pixelSize) / fontSize;
  float top = firstLineTop(valign, box.height, layout.height());
  // Upright and unmirrored text starts on a whole pixel, so that glyphs shown at their own size
  // sample their pixels exactly.
  bool upright = transform.b == 0 && transform.c == 0 && transform.a > 0 && transform.d > 0;
  for (const SystemFonts::Line& line : layout.lines) {
    float x = lineLeft(align, box.width, line.width);
    const GlyphAtlas::Line* glyphs = nullptr;
    // Glyphs are fetched only for a line that can be drawn, so recorded and hidden text adds
    // nothing to the atlas.
    if (!line.text.empty() && !recordingStencil_ && hidden_ == 0) {
      glyphs = glyphs_->line(layout.fontFile, pixelSize, line.text);
      boundTexture_ = 0;  // the atlas may have bound its texture to add glyphs
    }
    float quadHeight = glyphs ? static_cast<float>(glyphs->height) / pixelsPerUnit : layout.lineHeight;
    if (recordingStencil_ && !line.text.empty()) {
      // A text in a stencil counts by its line's box.
      std::array<Point, 4> corners =
          toPixels(transform, quadBetween({x, top - quadHeight}, {x + line.width, top}));
      addQuad(BatchKey{}, corners.data(), corners.data(), Color4B{});
    } else if (glyphs && glyphs->width > 0 && hidden_ == 0) {
      // The line's picture (glyphs->width × height pixels) spans line.width × quadHeight.
      float sx = line.width / static_cast<float>(glyphs->width), sy = quadHeight / static_cast<float>(glyphs->height);
      AffineTransform atLine = transform.concat(AffineTransform{sx, 0, 0, -sy, x, top});
      if (upright) {
        Point origin = toPixels(atLine, {0, 0});
        Point snapped{std::round(origin.x), std::round(origin.y)};
        atLine.tx += (snapped.x - origin.x) / (pixels_.scale * transform.a);
        atLine.ty -= (snapped.y - origin.y) / (pixels_.scale * transform.d);
      }
      std::array<Point, 4> outline = toPixels(
          atLine, quadOf(Size(static_cast<float>(glyphs->width), static_cast<float>(glyphs->height))));
      // One test drops a whole line outside the scissor before its glyphs are worked out. addQuad
      // then tests each glyph, so a line cut by the scissor sends only the glyphs that meet it.
      if (isVisible(outline.data(), 4)) {
        ++stats_.textLines;
        stats_.textBoxes.push_back(boxOf(outline.data(), 4));
        BatchKey key{glyphs_->texture(), false, true};
        for (const GlyphAtlas::Glyph& g : glyphs->glyphs) {
          // The picture's y runs down: atLine turns it.
          std::array<Point, 4> corners =
              toPixels(atLine, quadBetween({g.x, g.y + g.height}, {g.x + g.width, g.y}));
          // v1 goes with g.y + g.height, the glyph's bottom edge, because picture rows run down.
          const Point uv[4] = {{g.u0, g.v1}, {g.u1, g.v1}, {g.u1, g.v0}, {g.u0, g.v0}};
          ++stats_.glyphs;
          addQuad(key, corners.data(), uv, color);
        }
      }
    }
    // An empty line draws nothing but still takes up its height.
    top -= layout.lineHeight;
  }
}

// --- clipping ---

void GlesRenderer::beginStencil() {
  // A stencil begun while another is being recorded is not a clip of its own: its shapes join the
  // outer one. The count lets its beginClip and endClip pass without effect.
  if (recordingStencil_) {
    ++ignoredClips_;
    return;
  }
  // Shapes still waiting belong outside this clip and must be drawn before the scissor or stencil
  // changes.
  flush();
  ClipFrame frame;
  frame.scissorBefore = scissor_;
  // All open clips share one point list; a clip's own points start here, and endClip cuts the list
  // back to this size.
  frame.stencilStart = stencilPoints_.size();
  clips_.push_back(frame);
  recordingStencil_ = true;
  ++stats_.clips;
}

// Whether the triangles are two that cover an upright rectangle (a scroll view's stencil).
bool GlesRenderer::isUprightRectangle(size_t from, Area* out) const {
  PixelBox b;
  if (!coverTheirBox(stencilPoints_.data() + from, stencilPoints_.size() - from, &b)) return false;
  // Edges are rounded, not the size, in the same way as snapToPixels: 10.4 to 20.6 becomes 10 to
  // 21, width 11. The scissor then meets the edges of upright children exactly.
  auto whole = [](float v) { return static_cast<int>(std::lround(v)); };
  *out = Area{whole(b.x0), whole(b.y0), whole(b.x1) - whole(b.x0), whole(b.y1) - whole(b.y0)};
  return true;
}

void GlesRenderer::drawStencilGeometry(size_t from) {
  size_t count = stencilPoints_.size() - from;
  // The step is the largest multiple of 3 within a batch, so no triangle is split between two
  // draws: a limit of 1000 would give 999.
  for (size_t start = 0; start < count; start += kBatchVertices - kBatchVertices % 3) {
    size_t n = std::min(count - start, kBatchVertices - kBatchVertices % 3);
    use(BatchKey{}, n, n);
    for (size_t i = 0; i < n; ++i) {
      const Point& p = stencilPoints_[from + start + i];
      indices_.push_back(static_cast<uint16_t>(vertices_.size()));
      vertices_.push_back(Vertex{p.x, p.y, 0, 0, 255, 255, 255, 255});
    }
    // Drawn at once because beginClip sets the stencil state only around this call; triangles left
    // waiting would be drawn under the children's state.
    flush();
  }
}

// Ends the recording and picks the cheapest way to clip: nothing drawn, a smaller scissor, no clip
// at all, or a stencil bit. frame.kind tells endClip what to undo.
void GlesRenderer::beginClip(bool inverted) {
  if (ignoredClips_ > 0 || !recordingStencil_ || clips_.empty()) return;
  recordingStencil_ = false;
  ClipFrame& frame = clips_.back();
  // Under a hidden parent the shape does not matter. Counting one more level keeps the matching
  // endClip balanced.
  if (hidden_ > 0) {
    frame.kind = ClipKind::Hidden;
    ++hidden_;
    return;
  }
  Area box{};
  if (!inverted && isUprightRectangle(frame.stencilStart, &box)) {
    frame.kind = ClipKind::Scissor;
    // Nested rectangles intersect: a scissor from 0 to 800 and a box from 700 to 900 leave x = 700
    // and width 100.
    int x0 = std::max(scissor_.x, box.x), y0 = std::max(scissor_.y, box.y);
    int x1 = std::min(scissor_.x + scissor_.width, box.x + box.width);
    int y1 = std::min(scissor_.y + scissor_.height, box.y + box.height);
    scissor_ = Area{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    // Nothing is left to show, so the children are skipped as hidden instead of being sent to an
    // empty scissor.
    if (scissor_.width == 0 || scissor_.height == 0) {
      frame.kind = ClipKind::Hidden;
      ++hidden_;
    }
    applyScissor();
    return;
  }
  if (stencilPoints_.size() == frame.stencilStart) {
    // No ink: an inverted clip shows everything, a plain one nothing.
    frame.kind = inverted ? ClipKind::Unclipped : ClipKind::Hidden;
    if (!inverted) ++hidden_;
    return;
  }
  if (stencilDepth_ >= kMaxStencilClips) {
    if (!warnedDepth_) logSystem("gles", "clips nested beyond %d draw unclipped", kMaxStencilClips);
    warnedDepth_ = true;
    frame.kind = ClipKind::Unclipped;
    return;
  }
  // Each clip drawn through the stencil has a bit of its own: its stencil sets it, and the children
  // draw where every clip in force has its bit as it wants it (set, or clear when inverted).
  frame.kind = ClipKind::Stencil;
  frame.stencilRefBefore = stencilRef_;
  frame.stencilMaskBefore = stencilMask_;
  ++stats_.stencilClips;
  auto bit = 1u << stencilDepth_;
  // This has to happen while colours can still be written. Left to the flush below, the black
  // clear would run with the colour mask closed and leave the old picture standing.
  clearIfPending();
  if (!stencilCleared_) {
    // Once a frame, when a stencil is first needed; each clip clears its own bit as it ends.
    glDisable(GL_SCISSOR_TEST);
    glStencilMask(0xFF);
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    applyScissor();
    stencilCleared_ = true;
  }
  glEnable(GL_STENCIL_TEST);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  // Only this clip's bit can be written, so the bits of outer clips survive. The test passes
  // everywhere and the bit is replaced, not toggled, so overlapping triangles leave it set.
  glStencilMask(bit);
  glStencilFunc(GL_ALWAYS, static_cast<GLint>(bit), bit);
  glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
  drawStencilGeometry(frame.stencilStart);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  // Example: a plain clip on bit 1 holding an inverted one on bit 2 gives mask 3 and reference 1,
  // so children show where the first bit is set and the second is clear.
  stencilMask_ |= bit;
  if (!inverted) stencilRef_ |= bit;
  glStencilFunc(GL_EQUAL, static_cast<GLint>(stencilRef_), stencilMask_);
  ++stencilDepth_;
}

// Undoes the innermost clip. Calls must pair with beginStencil in reverse order; one without an
// open clip does nothing.
void GlesRenderer::endClip() {
  if (ignoredClips_ > 0) {
    --ignoredClips_;
    return;
  }
  if (clips_.empty()) return;
  recordingStencil_ = false;  // a stencil that never began its clip leaves the children as they are
  // The children must be drawn while their clip is still in force.
  flush();
  ClipFrame frame = clips_.back();
  clips_.pop_back();
  switch (frame.kind) {
    case ClipKind::Unclipped:
      break;
    case ClipKind::Hidden:
      --hidden_;
      break;
    case ClipKind::Scissor:
      break;
    case ClipKind::Stencil: {
      // Its bit goes back to clear where the scissor let it be set (the scissor is the one it was
      // drawn under: inner clips have put theirs back).
      auto bit = 1u << --stencilDepth_;
      // glClear obeys the stencil mask, so the other clips' bits stay as they are.
      glStencilMask(bit);
      glClear(GL_STENCIL_BUFFER_BIT);
      glStencilMask(0xFF);
      stencilRef_ = frame.stencilRefBefore;
      stencilMask_ = frame.stencilMaskBefore;
      if (stencilDepth_ == 0) {
        glDisable(GL_STENCIL_TEST);
      } else {
        glStencilFunc(GL_EQUAL, static_cast<GLint>(stencilRef_), stencilMask_);
      }
      break;
    }
  }
  // Runs for every kind of clip: the points go, and the scissor returns to what beginStencil
  // saved, even where the clip never changed it. It must follow the stencil clear, which needs the
  // clip's own scissor.
  stencilPoints_.resize(frame.stencilStart);
  scissor_ = frame.scissorBefore;
  applyScissor();
}

}  // namespace engine
