/*
 * Turns lines of text into quads with texture coordinates. line() answers from the kept lines if
 * it can; otherwise it opens the face, makes the texture if needed and has shape() place the
 * glyphs, with slot() rasterising those not yet kept. No glyph is evicted singly: a full atlas is
 * emptied whole and the line is shaped a second time. Kept lines hold texture coordinates, so they
 * and the slots are dropped whenever the texture's contents are.
 */
#include "engine/backends/gles/GlyphAtlas.h"

#include <GLES2/gl2.h>

#include <algorithm>

#include "engine/backends/fonts/FontFace.h"
#include "engine/backends/fonts/SystemFonts.h"
#include "engine/backends/gles/GlTexture.h"
#include "engine/base/Log.h"

namespace engine {
namespace {

constexpr int kPadding = 1;  // empty pixels round every glyph, so that linear sampling stays inside it

}  // namespace

GlyphAtlas::GlyphAtlas(SystemFonts& fonts, std::function<void()> beforeClear)
    : fonts_(fonts), beforeClear_(std::move(beforeClear)) {}

// Glyphs are drawn from outlines only, as SDL_ttf draws them.
FontFace* GlyphAtlas::face(const std::string& file, int pixelSize) {
  FontFace* f = fonts_.face(file, pixelSize);
  if (f && !FT_IS_SCALABLE(f->face)) {
    if (bitmapFonts_.insert(file).second) logSystem("gles", "font %s has no outlines to draw", file.c_str());
    return nullptr;
  }
  return f;
}

bool GlyphAtlas::ensureTexture() {
  if (texture_) return true;
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  side_ = std::min(kMaxSide, static_cast<int>(largest));
  // A failed query leaves the size at 0, which is refused here too.
  if (side_ < 64) return false;
  GLuint id = newClampedTexture(GL_LINEAR);
  // Zeroed, so that the padding between glyphs is empty.
  std::vector<uint8_t> empty(static_cast<size_t>(side_) * static_cast<size_t>(side_));
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, side_, side_, 0, GL_ALPHA, GL_UNSIGNED_BYTE, empty.data());
  texture_ = id;
  shelfX_ = shelfY_ = shelfHeight_ = 0;
  return true;
}

bool GlyphAtlas::slot(FontFace& f, uint64_t faceKey, unsigned glyph, Slot* out) {
  // The glyph index fills the low 32 bits, the pixel size starts at bit 32 and the file id at bit
  // 48: file 2 at 24 pixels, glyph 5, gives 0x0002001800000005. A size of 65536 or more would run
  // into the file id.
  uint64_t key = faceKey | glyph;
  if (auto it = slots_.find(key); it != slots_.end()) {
    *out = it->second;
    return true;
  }
  Slot made;
  // A glyph that fails to load, or has no pixels such as a space, is still stored with width 0, so
  // it is not tried again.
  if (FT_Load_Glyph(f.face, glyph, kFontLoadFlags) == 0 &&
      FT_Render_Glyph(f.face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
    FT_GlyphSlot g = f.face->glyph;
    const FT_Bitmap& bitmap = g->bitmap;
    int width = static_cast<int>(bitmap.width), rows = static_cast<int>(bitmap.rows);
    made.x = static_cast<float>(g->bitmap_left);
    // FreeType counts bitmap_top upwards from the baseline, while y grows downwards here.
    made.y = static_cast<float>(-g->bitmap_top);
    if (width > 0 && rows > 0 && bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
      // The caller's slot keeps its width of 0, so shape() moves the pen on but adds no quad.
      if (width + 2 * kPadding > side_ || rows + 2 * kPadding > side_) return true;  // never fits: not drawn
      // A glyph 20 wide takes 22 pixels; at shelfX_ 1010 on a side of 1024 that ends at 1032, so a
      // new shelf begins below the tallest glyph of this one.
      if (shelfX_ + width + 2 * kPadding > side_) {
        shelfY_ += shelfHeight_;
        shelfX_ = shelfHeight_ = 0;
      }
      if (shelfY_ + rows + 2 * kPadding > side_) return false;
      int x = shelfX_ + kPadding, y = shelfY_ + kPadding;
      scratch_.resize(static_cast<size_t>(width) * static_cast<size_t>(rows));
      for (int row = 0; row < rows; ++row) {
        // Rows in FreeType's buffer are pitch bytes apart, which may exceed the width. ES 2.0 has
        // no row length setting for uploads, so they are packed tightly first.
        const uint8_t* from = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
        std::copy(from, from + width, scratch_.begin() + static_cast<ptrdiff_t>(row) * width);
      }
      glBindTexture(GL_TEXTURE_2D, texture_);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, rows, GL_ALPHA, GL_UNSIGNED_BYTE, scratch_.data());
      shelfX_ += width + 2 * kPadding;
      shelfHeight_ = std::max(shelfHeight_, rows + 2 * kPadding);
      float side = static_cast<float>(side_);
      made.width = static_cast<float>(width);
      made.height = static_cast<float>(rows);
      made.u0 = static_cast<float>(x) / side;
      made.v0 = static_cast<float>(y) / side;
      made.u1 = static_cast<float>(x + width) / side;
      made.v1 = static_cast<float>(y + rows) / side;
    }
  }
  slots_.emplace(key, made);
  *out = made;
  return true;
}

// SDL_ttf's placement: each glyph at the pen's whole pixel plus its bitmap's offsets, the baseline
// at the font's ascent; the picture starts at the leftmost pixel of any glyph (or the pen's start)
// and ends at the rightmost (or the pen's end).
bool GlyphAtlas::shape(FontFace& f, uint64_t faceKey, const std::string& text, Line* out) {
  f.shape(text);
  unsigned count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(f.buffer, &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(f.buffer, &count);
  out->glyphs.clear();
  long x = 0, y = 0;
  int minX = 0, maxX = 0, minY = 0;
  for (unsigned i = 0; i < count; ++i) {
    Slot s;
    if (!slot(f, faceKey, infos[i].codepoint, &s)) return false;
    float left = static_cast<float>(floorPixels(x + positions[i].x_offset)) + s.x;
    // Positions are in 64ths of a pixel. With an ascent of 20 and a bitmap_top of 15, the glyph's
    // top lies at 20 - 15 = 5.
    float top = static_cast<float>(floorPixels(y + 64L * f.ascent - positions[i].y_offset)) + s.y;
    x += positions[i].x_advance;
    y += positions[i].y_advance;
    minX = std::min(minX, static_cast<int>(left));
    maxX = std::max(maxX, static_cast<int>(left + s.width));
    minY = std::min(minY, static_cast<int>(top));
    if (s.width > 0) out->glyphs.push_back({left, top, s.width, s.height, s.u0, s.v0, s.u1, s.v1});
  }
  // If the first glyph starts at -2, the last ends at 48 and the pen stops at 50, the width is 52
  // and every glyph moves right by 2.
  maxX = std::max(maxX, floorPixels(x));
  for (Glyph& g : out->glyphs) {
    g.x -= static_cast<float>(minX);
    g.y -= static_cast<float>(minY);
  }
  out->width = maxX - minX;
  out->height = f.height;
  return true;
}

const GlyphAtlas::Line* GlyphAtlas::line(const std::string& fontFile, int pixelSize, const std::string& text) {
  // The separators keep the parts apart: without them size 1 with text "23" and size 12 with text
  // "3" would share a key.
  std::string key = fontFile;
  key += '\x1f';
  key += std::to_string(pixelSize);
  key += '\x1f';
  key += text;
  if (auto it = lines_.find(key); it != lines_.end()) return &it->second;
  FontFace* f = face(fontFile, pixelSize);
  if (!f || !ensureTexture()) return nullptr;
  // Only the shaped lines go; their glyphs stay in the atlas, so shaping them again needs no
  // rasterising.
  if (lines_.size() >= kMaxLines) lines_.clear();
  auto fileId =
      static_cast<uint64_t>(fileIds_.emplace(fontFile, static_cast<int>(fileIds_.size())).first->second);
  uint64_t faceKey = (fileId << 48) | (static_cast<uint64_t>(pixelSize) << 32);
  Line made;
  if (!shape(*f, faceKey, text, &made)) {
    // The atlas is full: what draws from it goes first, then the line starts it anew.
    clear();
    if (!ensureTexture()) return nullptr;
    // Failing on an empty atlas means the line's own glyphs are too many for it, so another clear
    // would not help.
    if (!shape(*f, faceKey, text, &made)) {
      logSystem("gles", "a line of %zu bytes does not fit the glyph atlas", text.size());
      return nullptr;
    }
  }
  return &lines_.emplace(std::move(key), std::move(made)).first->second;
}

// The callback comes first because pending draws still need the old pixels. The texture object
// stays; zeroing it keeps remnants of old glyphs out of the padding round new ones.
void GlyphAtlas::clear() {
  if (beforeClear_) beforeClear_();
  slots_.clear();
  lines_.clear();
  shelfX_ = shelfY_ = shelfHeight_ = 0;
  if (texture_) {
    std::vector<uint8_t> empty(static_cast<size_t>(side_) * static_cast<size_t>(side_));
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, side_, side_, GL_ALPHA, GL_UNSIGNED_BYTE, empty.data());
  }
}

// The shelf position needs no reset, since ensureTexture() does that with the next texture.
void GlyphAtlas::contextLost() {
  texture_ = 0;
  slots_.clear();
  lines_.clear();
}

// beforeClear_ is not run here, so draws still waiting on the texture must be issued before the
// call.
void GlyphAtlas::release() {
  if (texture_) {
    GLuint id = texture_;
    glDeleteTextures(1, &id);
  }
  contextLost();
}

}  // namespace engine
