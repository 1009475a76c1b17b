/*
 * Renders digit strips and a bitmap font from an installed typeface with cairo. For a strip, the
 * font is shrunk until its largest digit fits the cell, then widened if there is room, and the
 * digits are drawn cell by cell. For the bitmap font, the glyphs are measured and packed into rows
 * before the page is drawn, and the same measurements go into the text description, so picture and
 * metrics agree. In both, a stroke of twice the outline width lies under the fill, which leaves
 * one outline width showing.
 */
#include "tools/artgen/GlyphArt.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

#include "tools/artgen/Paint.h"

namespace artgen {
namespace {

struct GlyphLook {
  Rgb top, bottom, outline;
  double outlineWidth;
};

const char* kDigitFace = "DejaVu Sans";

void selectDigitFont(cairo_t* cr, double size) {
  cairo_select_font_face(cr, kDigitFace, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
}

// The largest font size whose digits, outline included, fit the cell with a pixel to spare.
double fitDigits(cairo_t* cr, const GlyphSheetSpec& spec, double outline) {
  // Starts well above the cell height, as digits fill only part of the font size, and steps down
  // by quarter units. The outline counts on both sides: in a 13 by 15 cell with outline 1.2, the
  // ink may be at most 9.6 wide and 11.6 tall.
  for (double size = spec.cellHeight * 1.6; size > 4; size -= 0.25) {
    selectDigitFont(cr, size);
    double widest = 0, tallest = 0;
    for (const char* c = kGlyphSheetCharacters; *c; ++c) {
      char text[2] = {*c, 0};
      cairo_text_extents_t ext;
      cairo_text_extents(cr, text, &ext);
      widest = std::max(widest, ext.width);
      tallest = std::max(tallest, ext.height);
    }
    if (widest + 2 * outline <= spec.cellWidth - 1 && tallest + 2 * outline <= spec.cellHeight - 1)
      return size;
  }
  return 4;
}

// Char-map labels advance by the whole cell, so digits fitted by height alone stand apart with
// wide gaps; they are widened to fill the cell's width (a pixel to spare), at most by half.
double widthScale(cairo_t* cr, const GlyphSheetSpec& spec, double outline) {
  // Measures with the font now set on cr, so the fitted size has to be selected first. With a
  // 13-pixel cell, outline 1.2 and a widest digit of 7, the scale is 9.1 / 7 = 1.3.
  double widest = 0;
  for (const char* c = kGlyphSheetCharacters; *c; ++c) {
    char text[2] = {*c, 0};
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text, &ext);
    widest = std::max(widest, ext.width);
  }
  if (widest <= 0) return 1;
  return std::clamp((spec.cellWidth - 1.5 - 2 * outline) / widest, 1.0, 1.5);
}

void drawGlyphSheet(cairo_t* cr, const GlyphSheetSpec& spec, const GlyphLook& look) {
  double size = fitDigits(cr, spec, look.outlineWidth);
  selectDigitFont(cr, size);
  double stretch = widthScale(cr, spec, look.outlineWidth);
  cairo_text_extents_t zero;
  cairo_text_extents(cr, "0", &zero);
  // Every digit shares the baseline of '0', centred vertically in the cell.
  double baseline = (spec.cellHeight - zero.height) / 2 - zero.y_bearing;
  int index = 0;
  for (const char* c = kGlyphSheetCharacters; *c; ++c, ++index) {
    char text[2] = {*c, 0};
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text, &ext);
    double centre = index * spec.cellWidth + spec.cellWidth / 2.0;
    cairo_save(cr);
    // The clip keeps ink out of the neighbouring cells.
    cairo_rectangle(cr, index * spec.cellWidth, 0, spec.cellWidth, spec.cellHeight);
    cairo_clip(cr);
    // Only the path is stretched: the scale is undone before the stroke, so the outline stays
    // equally thick on all sides.
    cairo_save(cr);
    cairo_translate(cr, centre, 0);
    cairo_scale(cr, stretch, 1);
    cairo_move_to(cr, -ext.width / 2 - ext.x_bearing, baseline);
    cairo_text_path(cr, text);
    cairo_restore(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, look.outlineWidth * 2);
    setColor(cr, look.outline);
    cairo_stroke_preserve(cr);
    fillVertical(cr, baseline + zero.y_bearing, baseline, look.top, look.bottom);
    cairo_restore(cr);
  }
}

}  // namespace

// The order matters: writeGlyphSheets pairs entry i with look i, so a new sheet needs its look at
// the same position.
const std::vector<GlyphSheetSpec>& glyphSheetSpecs() {
  static const std::vector<GlyphSheetSpec> specs = {
      {"share/fnt_left_bubble.png", 13, 15}, {"share/fnt_level.png", 15, 18},
      {"share/fnt_score.png", 12, 14},       {"share/fnt_coins.png", 8, 10},
      {"share/fnt_prop_coins.png", 16, 20},  {"share/fnt_bonus.png", 14, 18},
  };
  return specs;
}

void writeGlyphSheets(AssetWriter& out) {
  const GlyphLook looks[] = {
      {rgb(0xFFFFFF), rgb(0xBFF0FF), rgb(0x12306A), 1.2},  // bubbles left, also on countdown bubbles
      {rgb(0xFFF6B0), rgb(0xFFB400), rgb(0x6A3000), 1.3},  // level number
      {rgb(0xFFFFFF), rgb(0xFFE060), rgb(0x8A3A00), 1.1},  // floating scores
      {rgb(0xFFFFFF), rgb(0xFFF0A0), rgb(0x4A2A00), 0.8},  // coin balance
      {rgb(0xFFFFFF), rgb(0xFFE6A0), rgb(0x3A1A60), 1.4},  // prop prices
      {rgb(0xFFF27A), rgb(0xFF7A00), rgb(0x7A1010), 1.3},  // bonus
  };
  const auto& specs = glyphSheetSpecs();
  for (size_t i = 0; i < specs.size(); ++i) {
    const GlyphSheetSpec& spec = specs[i];
    int count = static_cast<int>(std::string(kGlyphSheetCharacters).size());
    const GlyphLook& look = looks[i];
    // The drawing lambda holds references, one of them into the local looks array, so it must run
    // before this function returns.
    out.writePicture({spec.name, spec.cellWidth * count, spec.cellHeight,
                      [&spec, &look](cairo_t* cr) { drawGlyphSheet(cr, spec, look); }});
  }
}

void writeBitmapFont(AssetWriter& out) {
  const double fontSize = 26, outline = 2;
  const int pad = 3, pageWidth = 512;
  struct Glyph {
    int code;
    cairo_text_extents_t ext;
    int x = 0, y = 0, width = 0, height = 0, xOffset = 0, yOffset = 0;
  };

  cairo_surface_t* probe = newSurface(1, 1);
  cairo_t* cr = cairo_create(probe);
  selectDigitFont(cr, fontSize);
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  int base = static_cast<int>(std::ceil(font.ascent));
  int lineHeight = static_cast<int>(std::ceil(font.ascent + font.descent));

  std::vector<Glyph> glyphs;
  int x = 1, y = 1, rowHeight = 0;
  for (int code = 32; code <= 126; ++code) {
    Glyph g{code, {}};
    char text[2] = {static_cast<char>(code), 0};
    cairo_text_extents(cr, text, &g.ext);
    // The space has no ink: it gets no box, but stays in the list so that its advance reaches the
    // font file.
    if (g.ext.width > 0 && g.ext.height > 0) {
      // The box is rounded outwards to whole pixels; the pad of 3 holds the outline of 2 and a
      // pixel of soft edge. With base 25 and y_bearing -19, top is -22 and yOffset 3.
      int left = static_cast<int>(std::floor(g.ext.x_bearing)) - pad;
      int right = static_cast<int>(std::ceil(g.ext.x_bearing + g.ext.width)) + pad;
      int top = static_cast<int>(std::floor(g.ext.y_bearing)) - pad;
      int bottom = static_cast<int>(std::ceil(g.ext.y_bearing + g.ext.height)) + pad;
      g.width = right - left;
      g.height = bottom - top;
      g.xOffset = left;
      g.yOffset = base + top;
      // A box that would pass the right edge opens a new row below the tallest box of this one.
      // The extra 1 keeps a pixel between neighbours, so that filtered sampling does not mix them.
      if (x + g.width + 1 > pageWidth) {
        x = 1;
        y += rowHeight + 1;
        rowHeight = 0;
      }
      g.x = x;
      g.y = y;
      x += g.width + 1;
      rowHeight = std::max(rowHeight, g.height);
    }
    glyphs.push_back(g);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(probe);
  // Doubles to a power of two: 130 needed rows give a page 256 high.
  int pageHeight = 1;
  while (pageHeight < y + rowHeight + 1) pageHeight *= 2;

  out.writePicture({"share/prim30.png", pageWidth, pageHeight, [&](cairo_t* page) {
                      selectDigitFont(page, fontSize);
                      for (const Glyph& g : glyphs) {
                        if (g.width == 0) continue;
                        char text[2] = {static_cast<char>(g.code), 0};
                        // Undoes the offsets to find the pen position: with top -22 the baseline
                        // lies 22 pixels below the box's upper edge.
                        cairo_move_to(page, g.x - g.xOffset, g.y - (g.yOffset - base));
                        cairo_text_path(page, text);
                        cairo_set_line_join(page, CAIRO_LINE_JOIN_ROUND);
                        cairo_set_line_width(page, outline * 2);
                        setColor(page, rgb(0x1A2A6A));
                        cairo_stroke_preserve(page);
                        fillVertical(page, g.y, g.y + g.height, rgb(0xFFFFFF), rgb(0xD8ECFF));
                      }
                    }});

  std::ostringstream fnt;
  fnt << "info face=\"DejaVu Sans\" size=" << static_cast<int>(fontSize)
      << " bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=1,1 "
         "outline="
      << static_cast<int>(outline) << "\n"
      << "common lineHeight=" << lineHeight << " base=" << base << " scaleW=" << pageWidth
      << " scaleH=" << pageHeight << " pages=1 packed=0\n"
      << "page id=0 file=\"prim30.png\"\n"
      << "chars count=" << glyphs.size() << "\n";
  for (const Glyph& g : glyphs) {
    fnt << "char id=" << g.code << " x=" << g.x << " y=" << g.y << " width=" << g.width
        << " height=" << g.height << " xoffset=" << g.xOffset << " yoffset=" << g.yOffset
        << " xadvance=" << static_cast<int>(std::lround(g.ext.x_advance)) << " page=0 chnl=15\n";
  }
  out.writeText("share/prim30.fnt", fnt.str());
}

}  // namespace artgen
