// Digit glyph sheets for the character-map labels and the bitmap font of the level map.
#pragma once
#include <string>
#include <vector>

#include "tools/artgen/AssetWriter.h"

namespace artgen {

// One character-map sheet: a single row of equal cells, one glyph per character from '0' on.
struct GlyphSheetSpec {
  std::string name;
  int cellWidth = 0, cellHeight = 0;
};
// The sheets the game loads, with their exact cell sizes; each holds the glyphs "0123456789".
const std::vector<GlyphSheetSpec>& glyphSheetSpecs();
constexpr const char* kGlyphSheetCharacters = "0123456789";

void writeGlyphSheets(AssetWriter& out);
// "share/prim30.fnt" (AngelCode text format) and its page "share/prim30.png": ASCII 32 to 126.
void writeBitmapFont(AssetWriter& out);

}  // namespace artgen
