// Text metrics on FreeType and HarfBuzz: which font file shows a text, where its lines break and
// how wide and tall they are. The desktop back end lays out what it draws with this, and
// the headless tools measure labels with it, so a label has the same size in a window, in a
// screenshot and in the driver's answers, while the tools load no drawing library at all.
//
// The numbers are SDL_ttf's (which draws the pictures): the same face at a whole pixel size,
// shaped by HarfBuzz with hinted advances, a line as wide as the pixel span of its glyphs and their
// pen travel, lines stacked at the font's line skip.
//
// The fonts come from the asset tree through FileUtils, never from the system: "Arial", "Helvetica"
// and any name that is not a font file of the asset tree mean "fonts/DejaVuSans.ttf"; a text with
// CJK characters is set in "fonts/WenQuanYiMicroHei.ttf" whatever its font name says, since DejaVu
// has no such glyphs. When no font can be opened the sizes fall back to the engine's estimate
// (logged once per file).
//
// The asset pipeline ships both fonts cut down to the characters of the game's texts plus digits,
// Latin-1, punctuation, the currency signs and CJK punctuation (tools/fonts/subset-fonts.py). A
// character outside that set (a name in Cyrillic sent by the host, a rare Chinese character) is
// shaped as the font's .notdef glyph: an empty box as wide as a letter, so the text keeps its
// length and the gap is visible, and the label still measures what it draws.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/backends/fonts/FontCache.h"
#include "engine/base/Types.h"

typedef struct FT_LibraryRec_* FT_Library;

namespace engine {

struct FontFace;

class SystemFonts {
 public:
  // The fonts' names in the asset tree.
  static constexpr const char* kLatinFont = "fonts/DejaVuSans.ttf";
  static constexpr const char* kCjkFont = "fonts/WenQuanYiMicroHei.ttf";

  struct Line {
    std::string text;
    float width = 0;  // design units
  };
  // Lines of a text at a font size in design units, top line first.
  struct Layout {
    std::string fontFile;
    std::vector<Line> lines;
    float lineHeight = 0;  // design units from one line's top to the next
    float width = 0;       // the widest line
    float height() const { return lineHeight * static_cast<float>(lines.size()); }
  };

  SystemFonts();
  ~SystemFonts();
  SystemFonts(const SystemFonts&) = delete;
  SystemFonts& operator=(const SystemFonts&) = delete;

  // The font file for a font name and the text it is to show: a path that FileUtils found (the
  // asset name itself when the asset tree has no such font, which then does not open).
  static std::string fileFor(const std::string& fontName, const std::string& text);
  static std::string latinFontFile() { return pathOf(kLatinFont); }
  static std::string cjkFontFile() { return pathOf(kCjkFont); }

  // Lines break at '\n' and, when maxWidth > 0, before the word (or CJK character) that would
  // cross it; a word wider than maxWidth keeps a line of its own. False when no font opens.
  bool layout(const std::string& text, const std::string& fontName, float fontSize, float maxWidth,
              Layout* out);
  // The size of the text's lines (no width limit); the engine's estimate when no font opens.
  Size measure(const std::string& text, const std::string& fontName, float fontSize);

  // Whole pixels at a whole pixel size, as SDL_ttf gives them (TTF_SizeUTF8's width,
  // TTF_FontLineSkip, TTF_FontHeight); -1 when the font does not open.
  int lineWidth(const std::string& fontFile, int pixelSize, const std::string& line);
  int lineSkip(const std::string& fontFile, int pixelSize);
  int fontHeight(const std::string& fontFile, int pixelSize);

  // The open face of a file at a whole pixel size (FontFace.h), for a renderer that shapes and
  // draws glyphs itself; null when the file does not open. It holds until the next call on this.
  FontFace* face(const std::string& file, int pixelSize);

  // Faces kept open at once, for measuring and for drawing; the least recently used one closes
  // first.
  static constexpr size_t kMaxOpenFaces = 40;

 private:
  static std::string pathOf(const std::string& assetName);
  int lineWidth(FontFace& face, const std::string& line);

  FT_Library library_ = nullptr;
  struct CloseFace {
    void operator()(FontFace* face) const;
  };
  FontCache<std::unique_ptr<FontFace, CloseFace>> faces_{kMaxOpenFaces};
  // The bytes of every font file read, shared by its faces of every size (FreeType reads them in
  // place, and on a phone the assets are not files of their own).
  std::map<std::string, std::shared_ptr<const std::vector<uint8_t>>> files_;
};

}  // namespace engine
