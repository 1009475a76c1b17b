/*
 * Opens fonts through SDL_ttf on first use, cached by file and pixel size, and draws single lines
 * with them. Line pictures and heights come from the same cached font, so they agree for a given
 * file and size.
 */
#include "engine/backends/sdl/SdlFonts.h"

#include <SDL_ttf.h>

#include "engine/base/Log.h"
#include "engine/platform/TextLayout.h"

namespace engine {

SdlFonts::SdlFonts() {
  ready_ = TTF_Init() == 0;
  if (!ready_) logSystem("sdl", "fonts unavailable: %s", TTF_GetError());
}

SdlFonts::~SdlFonts() {
  // The cached fonts must close while SDL_ttf is still running, so they go before TTF_Quit instead
  // of with the members afterwards.
  fonts_.clear();
  if (ready_) TTF_Quit();
}

void SdlFonts::CloseFont::operator()(TTF_Font* font) const { TTF_CloseFont(font); }

bool SdlFonts::containsCjk(const std::string& text) { return engine::containsCjk(text); }

TTF_Font* SdlFonts::font(const std::string& file, int pixelSize) {
  if (!ready_) return nullptr;
  return fonts_.get(file, pixelSize, [&] {
    std::unique_ptr<TTF_Font, CloseFont> opened(TTF_OpenFont(file.c_str(), pixelSize));
    if (!opened) logSystem("sdl", "font %s unusable: %s", file.c_str(), TTF_GetError());
    return opened;
  });
}

SDL_Surface* SdlFonts::renderLine(const std::string& fontFile, int pixelSize, const std::string& text) {
  if (text.empty()) return nullptr;
  TTF_Font* f = font(fontFile, pixelSize);
  if (!f) return nullptr;
  return TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
}

int SdlFonts::pixelHeight(const std::string& fontFile, int pixelSize) {
  TTF_Font* f = font(fontFile, pixelSize);
  return f ? TTF_FontHeight(f) : 0;
}

}  // namespace engine
