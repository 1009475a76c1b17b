// System fonts for the SDL back end (SDL_ttf): which font file shows a text, its lines and their
// sizes, and the pictures of those lines. Measuring and drawing go through the same layout, so a
// label's content size is the size of what is drawn.
//
// "Arial", "Helvetica" and any name that is not a font file of the asset tree mean DejaVu Sans;
// a text with CJK characters is set in WenQuanYi Micro Hei whatever its font name says, since
// DejaVu has no such glyphs. When no font can be opened the sizes fall back to the engine's
// estimate and nothing is drawn (logged once per file).
#pragma once
#include <list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Types.h"

typedef struct _TTF_Font TTF_Font;
struct SDL_Surface;

namespace engine {

class SdlFonts {
 public:
  static constexpr const char* kLatinFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* kCjkFontFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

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

  SdlFonts();
  ~SdlFonts();
  SdlFonts(const SdlFonts&) = delete;
  SdlFonts& operator=(const SdlFonts&) = delete;

  static bool containsCjk(const std::string& text);
  // The font file for a font name and the text it is to show.
  std::string fileFor(const std::string& fontName, const std::string& text);

  // Lines break at '\n' and, when maxWidth > 0, before the word (or CJK character) that would
  // cross it; a word wider than maxWidth keeps a line of its own. False when no font opens.
  bool layout(const std::string& text, const std::string& fontName, float fontSize, float maxWidth,
              Layout* out);
  // The size of the text's lines (no width limit).
  Size measure(const std::string& text, const std::string& fontName, float fontSize);

  // One line in white on transparent at a whole pixel size; null for an empty line or when the
  // font does not open. The caller frees the surface.
  SDL_Surface* renderLine(const std::string& fontFile, int pixelSize, const std::string& text);
  // The font height in pixels at that size (the height of renderLine's pictures).
  int pixelHeight(const std::string& fontFile, int pixelSize);

  // Fonts kept open at once; the least recently used one closes first.
  static constexpr size_t kMaxOpenFonts = 24;

 private:
  TTF_Font* font(const std::string& file, int pixelSize);
  float lineWidth(TTF_Font* font, const std::string& text);

  bool ready_ = false;
  std::map<std::pair<std::string, int>, TTF_Font*> open_;
  std::list<std::pair<std::string, int>> recent_;  // most recent first
  std::set<std::string> unusable_;
};

}  // namespace engine
