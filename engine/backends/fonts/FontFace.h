// One open font file at one whole pixel size, as SystemFonts keeps it: the FreeType face, its
// HarfBuzz font and a shaping buffer, and its metrics in whole pixels as SDL_ttf has them. The
// renderer that draws glyphs itself (GlyphAtlas) shapes and rasterises with the same faces that
// measure the texts, so what is drawn is what was measured. Only back-end sources include this.
#pragma once
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// The load flags of every glyph, SDL_ttf's: hinted, for grey anti-aliasing.
inline constexpr FT_Int32 kFontLoadFlags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL;

// 26.6 fixed point to whole pixels, rounding down (also below zero) and up.
inline int floorPixels(long value) { return static_cast<int>((value & -64) / 64); }
inline int ceilPixels(long value) { return floorPixels(value + 63); }

struct FontFace {
  std::shared_ptr<const std::vector<uint8_t>> bytes;  // outlives `face`, which reads them
  FT_Face face = nullptr;
  hb_font_t* shaper = nullptr;
  hb_buffer_t* buffer = nullptr;
  int lineSkip = 0, height = 0;
  int ascent = 0;  // of an outline font; 0 for a bitmap one
  struct Extent {
    int left = 0, width = 0;  // pixels from the pen position
    bool loaded = false;
  };
  std::unordered_map<unsigned, Extent> extents;  // by glyph index

  FontFace() = default;
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;
  ~FontFace() {
    if (buffer) hb_buffer_destroy(buffer);
    if (shaper) hb_font_destroy(shaper);
    if (face) FT_Done_Face(face);
  }
  // The pixel span of a glyph's picture, as FreeType presets it when the glyph loads.
  const Extent& extent(unsigned glyph) {
    Extent& e = extents[glyph];
    if (e.loaded || FT_Load_Glyph(face, glyph, kFontLoadFlags) != 0) return e;
    FT_GlyphSlot slot = face->glyph;
    e.left = slot->bitmap_left;
    e.width = static_cast<int>(slot->bitmap.width);
    if (slot->bitmap_left == 0 && slot->bitmap_top == 0 && slot->bitmap.rows == 0 &&
        slot->bitmap.width == 0) {
      // Nothing preset: the outline's own bounds, as SDL_ttf falls back to.
      int minX = floorPixels(slot->metrics.horiBearingX);
      e.left = minX;
      e.width = ceilPixels(slot->metrics.horiBearingX + slot->metrics.width) - minX;
    }
    e.loaded = true;
    return e;
  }
  // Shapes a line left to right, script and language left to HarfBuzz, every default feature
  // (kerning too): the way SDL_ttf shapes it. The buffer's glyphs hold until the next call.
  void shape(const std::string& line) {
    hb_buffer_reset(buffer);
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, HB_SCRIPT_UNKNOWN);
    hb_buffer_add_utf8(buffer, line.c_str(), -1, 0, -1);
    hb_shape(shaper, buffer, nullptr, 0);
  }
};

}  // namespace engine
