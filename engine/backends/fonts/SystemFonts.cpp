/*
 * Measures and wraps text using FreeType metrics and HarfBuzz shaping. layout() picks a font file,
 * has face() open it at a whole pixel size, breaks the text with lineWidth() as the ruler and
 * scales the results to the size asked for; measure() does the same without a width limit. Open
 * faces live in faces_, while files_ holds each file's bytes for all its sizes. Shaping and glyph
 * loading reuse state inside the face and nothing here locks, so calls must not run at the same
 * time.
 */
#include "engine/backends/fonts/SystemFonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/backends/fonts/FontFace.h"
#include "engine/base/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/TextLayout.h"
#include "engine/storage/FileUtils.h"

namespace engine {
namespace {

// Ignores case, so Title.TTF counts as a font file. The lambda takes an unsigned char because
// std::tolower is undefined for negative values.
bool hasFontExtension(const std::string& name) {
  auto dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  std::string ext = name.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == "ttf" || ext == "ttc" || ext == "otf";
}

// The Unicode map SDL_ttf picks: full UCS-4 first, then any other Unicode (or symbol) map.
void chooseCharmap(FT_Face face) {
  FT_CharMap found = nullptr;
  for (int i = 0; i < face->num_charmaps && !found; ++i) {
    FT_CharMap map = face->charmaps[i];
    if (map->platform_id == 3 && map->encoding_id == 10) found = map;
  }
  // Skipped when the first pass found a map. If this one finds none either, the map FreeType
  // selected on opening stays.
  for (int i = 0; i < face->num_charmaps && !found; ++i) {
    FT_CharMap map = face->charmaps[i];
    if ((map->platform_id == 3 && (map->encoding_id == 1 || map->encoding_id == 0)) ||
        (map->platform_id == 2 && map->encoding_id == 1) || map->platform_id == 0) {
      found = map;
    }
  }
  if (found) FT_Set_Charmap(face, found);
}

}  // namespace

SystemFonts::SystemFonts() {
  if (FT_Init_FreeType(&library_) != 0) {
    // A null library makes face() return null, so layout() fails and measure() falls back to the
    // estimate.
    library_ = nullptr;
    logSystem("fonts", "fonts unavailable: FreeType does not start");
  }
}

void SystemFonts::CloseFace::operator()(FontFace* face) const { delete face; }

SystemFonts::~SystemFonts() {
  // FT_Done_FreeType also destroys the library's faces, so they must be closed before it or they
  // would be freed twice.
  faces_.clear();
  if (library_) FT_Done_FreeType(library_);
}

std::string SystemFonts::pathOf(const std::string& assetName) {
  std::string path = FileUtils::getInstance()->fullPathForFilename(assetName);
  return path.empty() ? assetName : path;
}

// Text with CJK characters overrides even a font named by file. A name without a font extension,
// or whose file is not found, gets the Latin font.
std::string SystemFonts::fileFor(const std::string& fontName, const std::string& text) {
  if (containsCjk(text)) return cjkFontFile();
  if (hasFontExtension(fontName)) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(fontName);
    if (!path.empty()) return path;
  }
  return latinFontFile();
}

// The cache owns the returned face and may close it when a later call opens another, so don't hold
// the pointer across calls. A failure at one size bars the file at every size.
FontFace* SystemFonts::face(const std::string& file, int pixelSize) {
  if (!library_) return nullptr;
  return faces_.get(file, pixelSize, [&]() -> std::unique_ptr<FontFace, CloseFace> {
    std::unique_ptr<FontFace, CloseFace> made(new FontFace);
    auto& bytes = files_[file];
    if (!bytes)
      bytes = std::make_shared<const std::vector<uint8_t>>(FileUtils::getInstance()->getDataFromFile(file));
    made->bytes = bytes;
    FT_Error error = bytes->empty() ? FT_Err_Cannot_Open_Resource
                                    : FT_New_Memory_Face(library_, bytes->data(), static_cast<FT_Long>(bytes->size()),
                                                         0, &made->face);
    if (error == 0) {
      FT_Face f = made->face;
      chooseCharmap(f);
      if (FT_IS_SCALABLE(f)) {
        // Zero resolutions mean 72 dpi, where a point is a pixel; size 24 is passed as 1536 in
        // 26.6 fixed point.
        error = FT_Set_Char_Size(f, 0, static_cast<FT_F26Dot6>(pixelSize) * 64, 0, 0);
        FT_Fixed scale = f->size->metrics.y_scale;
        // Font units are scaled to 26.6 and rounded up: an ascender of 1900 in a 2048-unit font at
        // size 24 is 22.27 pixels, so 23.
        made->ascent = ceilPixels(FT_MulFix(f->ascender, scale));
        made->height = ceilPixels(FT_MulFix(f->ascender - f->descender, scale));
        made->lineSkip = ceilPixels(FT_MulFix(f->height, scale));
      } else if (f->num_fixed_sizes > 0) {
        // A bitmap font: the size picks one of its strikes.
        error = FT_Select_Size(f, std::clamp(pixelSize, 0, f->num_fixed_sizes - 1));
        made->height = made->lineSkip = ceilPixels(f->size->metrics.height);
      } else {
        error = FT_Err_Invalid_Pixel_Size;
      }
    }
    if (error == 0) {
      // Must follow the sizing above, because HarfBuzz takes its scale from the face as it is now.
      // The null callback leaves the face owned by FontFace.
      made->shaper = hb_ft_font_create(made->face, nullptr);
      hb_ft_font_set_load_flags(made->shaper, kFontLoadFlags);
      made->buffer = hb_buffer_create();
    }
    // On an error the buffer is still null, so the order of this test matters.
    if (error != 0 || !hb_buffer_allocation_successful(made->buffer)) {
      logSystem("fonts", "font %s unusable (FreeType error %d)", file.c_str(), error);
      return nullptr;
    }
    return made;
  });
}

// The width spans the pixels of every glyph and the pen's travel.
int SystemFonts::lineWidth(FontFace& f, const std::string& line) {
  if (line.empty()) return 0;
  f.shape(line);
  unsigned count = 0;
  const hb_glyph_info_t* glyphs = hb_buffer_get_glyph_infos(f.buffer, &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(f.buffer, &count);
  long x = 0;
  int minX = 0, maxX = 0;
  for (unsigned g = 0; g < count; ++g) {
    const FontFace::Extent& e = f.extent(glyphs[g].codepoint);
    if (!e.loaded) return -1;
    // Both offsets are in pixels only after x, which counts in 1/64 pixel, has been floored.
    int left = floorPixels(x + positions[g].x_offset) + e.left;
    minX = std::min(minX, left);
    maxX = std::max(maxX, left + e.width);
    x += positions[g].x_advance;
  }
  // Counts trailing spaces, which have no pixels. A glyph ending at 9 with an advance of 10, then
  // a space advancing 5, gives 15.
  maxX = std::max(maxX, floorPixels(x));
  return maxX - minX;
}

// -1 means no usable font or a glyph that did not load, as distinct from 0 for an empty line.
int SystemFonts::lineWidth(const std::string& fontFile, int pixelSize, const std::string& line) {
  FontFace* f = face(fontFile, pixelSize);
  return f ? lineWidth(*f, line) : -1;
}

int SystemFonts::lineSkip(const std::string& fontFile, int pixelSize) {
  FontFace* f = face(fontFile, pixelSize);
  return f ? f->lineSkip : -1;
}

int SystemFonts::fontHeight(const std::string& fontFile, int pixelSize) {
  FontFace* f = face(fontFile, pixelSize);
  return f ? f->height : -1;
}

// For size 20.4 the face is opened at 20 and scale is 1.02: a maxWidth of 102 becomes a limit of
// 100, and a line measuring 50 is reported as 51.
bool SystemFonts::layout(const std::string& text, const std::string& fontName, float fontSize, float maxWidth,
                         Layout* out) {
  *out = Layout();
  out->fontFile = fileFor(fontName, text);
  // Metrics come from the nearest whole size and scale to the asked one, so sizes are continuous.
  int size = std::clamp(static_cast<int>(std::lround(fontSize)), 1, 512);
  FontFace* f = face(out->fontFile, size);
  // Also updates out->fontFile, so the caller sees the file the metrics really come from.
  if (!f && out->fontFile != latinFontFile()) f = face(out->fontFile = latinFontFile(), size);
  if (!f) return false;
  float scale = fontSize > 0 ? fontSize / static_cast<float>(size) : 1.0f;
  float limit = maxWidth > 0 ? maxWidth / scale : 0;
  out->lineHeight = static_cast<float>(f->lineSkip) * scale;
  auto width = [&](const std::string& line) { return static_cast<float>(std::max(0, lineWidth(*f, line))); };
  for (TextLine& line : breakTextLines(text, limit, width)) {
    out->lines.push_back({std::move(line.text), line.width * scale});
    out->width = std::max(out->width, line.width * scale);
  }
  return true;
}

Size SystemFonts::measure(const std::string& text, const std::string& fontName, float fontSize) {
  Layout l;
  if (!layout(text, fontName, fontSize, 0, &l)) return estimateTextSize(text, fontSize);
  return {l.width, l.height()};
}

}  // namespace engine
