// The asset tree's fonts for the SDL back end: the layout of a text (SystemFonts, which the headless tools
// measure with too) and the pictures of its lines (SDL_ttf). Measuring and drawing go through the
// same layout, so a label's content size is the size of what is drawn. When no font can be opened
// the sizes fall back to the engine's estimate and nothing is drawn (logged once per file).
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/backends/fonts/FontCache.h"
#include "engine/backends/fonts/SystemFonts.h"
#include "engine/base/Types.h"

typedef struct _TTF_Font TTF_Font;
struct SDL_Surface;

namespace engine {

class SdlFonts {
 public:
  using Line = SystemFonts::Line;
  using Layout = SystemFonts::Layout;

  SdlFonts();
  ~SdlFonts();
  SdlFonts(const SdlFonts&) = delete;
  SdlFonts& operator=(const SdlFonts&) = delete;

  static bool containsCjk(const std::string& text);
  // The font file for a font name and the text it is to show.
  static std::string fileFor(const std::string& fontName, const std::string& text) {
    return SystemFonts::fileFor(fontName, text);
  }

  // As SystemFonts lays it out and measures it.
  bool layout(const std::string& text, const std::string& fontName, float fontSize, float maxWidth,
              Layout* out) {
    return metrics_.layout(text, fontName, fontSize, maxWidth, out);
  }
  Size measure(const std::string& text, const std::string& fontName, float fontSize) {
    return metrics_.measure(text, fontName, fontSize);
  }

  // One line in white on transparent at a whole pixel size; null for an empty line or when the
  // font does not open. The caller frees the surface.
  SDL_Surface* renderLine(const std::string& fontFile, int pixelSize, const std::string& text);
  // The font height in pixels at that size (the height of renderLine's pictures).
  int pixelHeight(const std::string& fontFile, int pixelSize);

  // Fonts kept open at once; the least recently used one closes first.
  static constexpr size_t kMaxOpenFonts = 24;

 private:
  TTF_Font* font(const std::string& file, int pixelSize);

  SystemFonts metrics_;
  bool ready_ = false;
  struct CloseFont {
    void operator()(TTF_Font* font) const;
  };
  FontCache<std::unique_ptr<TTF_Font, CloseFont>> fonts_{kMaxOpenFonts};
};

}  // namespace engine
