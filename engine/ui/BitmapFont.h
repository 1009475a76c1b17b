// AngelCode BMFont files in the text format (.fnt): line metrics, one page picture, glyph rectangles
// and kerning pairs. Only the first page is used; glyphs on other pages are dropped.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

struct BitmapGlyph {
  Rect rect;                       // in the page picture, pixels, origin at its top-left corner
  float xOffset = 0, yOffset = 0;  // from the pen position, y down from the line's top
  float xAdvance = 0;
};

class BitmapFont : public Ref {
 public:
  // The parsed file, cached by name; null (with one log line) when it is missing or malformed.
  static BitmapFont* getOrLoad(const std::string& fntFile);
  static void removeAllCached();

  // Parses the text of a .fnt; `folder` (empty or ending in '/') is put before the page's file
  // name. False with the reason in *error when the text has no common line or no page.
  bool parse(const std::string& text, const std::string& folder, std::string* error);

  float getLineHeight() const { return lineHeight_; }
  float getBase() const { return base_; }
  // The page picture's asset name.
  const std::string& getPageFile() const { return pageFile_; }
  // Null for a character the font does not have.
  const BitmapGlyph* findGlyph(uint32_t codePoint) const;
  // The extra advance between two characters (usually negative), 0 when the pair is not listed.
  float getKerning(uint32_t first, uint32_t second) const;
  size_t getGlyphCount() const { return glyphs_.size(); }

 private:
  float lineHeight_ = 0, base_ = 0;
  std::string pageFile_;
  std::map<uint32_t, BitmapGlyph> glyphs_;
  std::map<std::pair<uint32_t, uint32_t>, float> kerning_;
};

}  // namespace engine
