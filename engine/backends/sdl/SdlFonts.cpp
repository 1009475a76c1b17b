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
  for (auto& [key, font] : open_) TTF_CloseFont(font);
  if (ready_) TTF_Quit();
}

bool SdlFonts::containsCjk(const std::string& text) { return engine::containsCjk(text); }

TTF_Font* SdlFonts::font(const std::string& file, int pixelSize) {
  if (!ready_ || unusable_.count(file)) return nullptr;
  auto key = std::make_pair(file, pixelSize);
  if (auto it = open_.find(key); it != open_.end()) {
    if (recent_.front() != key) {
      recent_.remove(key);
      recent_.push_front(key);
    }
    return it->second;
  }
  TTF_Font* opened = TTF_OpenFont(file.c_str(), pixelSize);
  if (!opened) {
    logSystem("sdl", "font %s unusable: %s", file.c_str(), TTF_GetError());
    unusable_.insert(file);
    return nullptr;
  }
  if (open_.size() >= kMaxOpenFonts) {
    TTF_CloseFont(open_[recent_.back()]);
    open_.erase(recent_.back());
    recent_.pop_back();
  }
  open_[key] = opened;
  recent_.push_front(key);
  return opened;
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
