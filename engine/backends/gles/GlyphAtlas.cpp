#include "engine/backends/gles/GlyphAtlas.h"

#include <GLES2/gl2.h>
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"

namespace engine {
namespace {

constexpr FT_Int32 kLoadFlags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL;
constexpr int kPadding = 1;  // empty pixels round every glyph, so that linear sampling stays inside it

// 26.6 fixed point to whole pixels, rounding down (also below zero) and up.
int floorPixels(long value) { return static_cast<int>((value & -64) / 64); }
int ceilPixels(long value) { return floorPixels(value + 63); }

}  // namespace

struct GlyphAtlas::Face {
  std::shared_ptr<const std::vector<uint8_t>> bytes;  // FreeType reads them in place
  FT_Face face = nullptr;
  hb_font_t* shaper = nullptr;
  hb_buffer_t* buffer = nullptr;
  int ascent = 0, height = 0;
  uint64_t id = 0;  // file id and pixel size, the high bits of its glyphs' keys

  ~Face() {
    if (buffer) hb_buffer_destroy(buffer);
    if (shaper) hb_font_destroy(shaper);
    if (face) FT_Done_Face(face);
  }
};

void GlyphAtlas::CloseFace::operator()(Face* face) const { delete face; }

GlyphAtlas::GlyphAtlas(std::function<void()> beforeClear) : beforeClear_(std::move(beforeClear)) {
  if (FT_Init_FreeType(&library_) != 0) {
    library_ = nullptr;
    logSystem("gles", "texts unavailable: FreeType does not start");
  }
}

GlyphAtlas::~GlyphAtlas() {
  faces_.clear();
  if (library_) FT_Done_FreeType(library_);
  // The texture goes with the context; the renderer that owns this deletes it first when it can.
}

GlyphAtlas::Face* GlyphAtlas::face(const std::string& file, int pixelSize) {
  if (!library_) return nullptr;
  return faces_.get(file, pixelSize, [&]() -> std::unique_ptr<Face, CloseFace> {
    std::unique_ptr<Face, CloseFace> made(new Face);
    // Read through FileUtils, as the layout reads them: on a phone the assets are not files.
    auto& bytes = files_[file];
    if (!bytes) bytes = std::make_shared<const std::vector<uint8_t>>(FileUtils::getInstance()->getDataFromFile(file));
    made->bytes = bytes;
    FT_Error error = bytes->empty() ? FT_Err_Cannot_Open_Resource
                                    : FT_New_Memory_Face(library_, bytes->data(), static_cast<FT_Long>(bytes->size()),
                                                         0, &made->face);
    if (error == 0 && !FT_IS_SCALABLE(made->face)) error = FT_Err_Invalid_Pixel_Size;
    if (error == 0) error = FT_Set_Char_Size(made->face, 0, static_cast<FT_F26Dot6>(pixelSize) * 64, 0, 0);
    if (error == 0) {
      FT_Face f = made->face;
      FT_Fixed scale = f->size->metrics.y_scale;
      made->ascent = ceilPixels(FT_MulFix(f->ascender, scale));
      made->height = ceilPixels(FT_MulFix(f->ascender - f->descender, scale));
      made->shaper = hb_ft_font_create(f, nullptr);
      hb_ft_font_set_load_flags(made->shaper, kLoadFlags);
      made->buffer = hb_buffer_create();
    }
    if (error != 0 || !hb_buffer_allocation_successful(made->buffer)) {
      logSystem("gles", "font %s unusable (FreeType error %d)", file.c_str(), error);
      return nullptr;
    }
    auto id = fileIds_.emplace(file, static_cast<int>(fileIds_.size())).first->second;
    made->id = (static_cast<uint64_t>(id) << 48) | (static_cast<uint64_t>(pixelSize) << 32);
    return made;
  });
}

bool GlyphAtlas::ensureTexture() {
  if (texture_) return true;
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  side_ = std::min(kMaxSide, static_cast<int>(largest));
  if (side_ < 64) return false;
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Zeroed, so that the padding between glyphs is empty.
  std::vector<uint8_t> empty(static_cast<size_t>(side_) * static_cast<size_t>(side_));
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, side_, side_, 0, GL_ALPHA, GL_UNSIGNED_BYTE, empty.data());
  texture_ = id;
  shelfX_ = shelfY_ = shelfHeight_ = 0;
  return true;
}

bool GlyphAtlas::slot(Face& f, unsigned glyph, Slot* out) {
  uint64_t key = f.id | glyph;
  if (auto it = slots_.find(key); it != slots_.end()) {
    *out = it->second;
    return true;
  }
  Slot made;
  if (FT_Load_Glyph(f.face, glyph, kLoadFlags) == 0 && FT_Render_Glyph(f.face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
    FT_GlyphSlot g = f.face->glyph;
    const FT_Bitmap& bitmap = g->bitmap;
    int width = static_cast<int>(bitmap.width), rows = static_cast<int>(bitmap.rows);
    made.x = static_cast<float>(g->bitmap_left);
    made.y = static_cast<float>(-g->bitmap_top);
    if (width > 0 && rows > 0 && bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
      if (width + 2 * kPadding > side_ || rows + 2 * kPadding > side_) return true;  // never fits: not drawn
      if (shelfX_ + width + 2 * kPadding > side_) {
        shelfY_ += shelfHeight_;
        shelfX_ = shelfHeight_ = 0;
      }
      if (shelfY_ + rows + 2 * kPadding > side_) return false;
      int x = shelfX_ + kPadding, y = shelfY_ + kPadding;
      scratch_.resize(static_cast<size_t>(width) * static_cast<size_t>(rows));
      for (int row = 0; row < rows; ++row) {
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
bool GlyphAtlas::shape(Face& f, const std::string& text, Line* out) {
  hb_buffer_reset(f.buffer);
  hb_buffer_set_direction(f.buffer, HB_DIRECTION_LTR);
  hb_buffer_set_script(f.buffer, HB_SCRIPT_UNKNOWN);
  hb_buffer_add_utf8(f.buffer, text.c_str(), -1, 0, -1);
  hb_shape(f.shaper, f.buffer, nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(f.buffer, &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(f.buffer, &count);
  out->glyphs.clear();
  long x = 0, y = 0;
  int minX = 0, maxX = 0, minY = 0;
  for (unsigned i = 0; i < count; ++i) {
    Slot s;
    if (!slot(f, infos[i].codepoint, &s)) return false;
    float left = static_cast<float>(floorPixels(x + positions[i].x_offset)) + s.x;
    float top = static_cast<float>(floorPixels(y + 64L * f.ascent - positions[i].y_offset)) + s.y;
    x += positions[i].x_advance;
    y += positions[i].y_advance;
    minX = std::min(minX, static_cast<int>(left));
    maxX = std::max(maxX, static_cast<int>(left + s.width));
    minY = std::min(minY, static_cast<int>(top));
    if (s.width > 0) out->glyphs.push_back({left, top, s.width, s.height, s.u0, s.v0, s.u1, s.v1});
  }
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
  std::string key = fontFile;
  key += '\x1f';
  key += std::to_string(pixelSize);
  key += '\x1f';
  key += text;
  if (auto it = lines_.find(key); it != lines_.end()) return &it->second;
  Face* f = face(fontFile, pixelSize);
  if (!f || !ensureTexture()) return nullptr;
  if (lines_.size() >= kMaxLines) lines_.clear();
  Line made;
  if (!shape(*f, text, &made)) {
    // The atlas is full: what draws from it goes first, then the line starts it anew.
    clear();
    if (!ensureTexture()) return nullptr;
    f = face(fontFile, pixelSize);
    if (!f || !shape(*f, text, &made)) {
      logSystem("gles", "a line of %zu bytes does not fit the glyph atlas", text.size());
      return nullptr;
    }
  }
  return &lines_.emplace(std::move(key), std::move(made)).first->second;
}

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

void GlyphAtlas::contextLost() {
  texture_ = 0;
  slots_.clear();
  lines_.clear();
}

void GlyphAtlas::release() {
  if (texture_) {
    GLuint id = texture_;
    glDeleteTextures(1, &id);
  }
  contextLost();
}

}  // namespace engine
