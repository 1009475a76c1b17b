#include "engine/backends/sdl/SdlFonts.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/TextLayout.h"
#include "engine/storage/FileUtils.h"

namespace engine {
namespace {

bool hasFontExtension(const std::string& name) {
  auto dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  std::string ext = name.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == "ttf" || ext == "ttc" || ext == "otf";
}

}  // namespace

SdlFonts::SdlFonts() {
  ready_ = TTF_Init() == 0;
  if (!ready_) logSystem("sdl", "fonts unavailable: %s", TTF_GetError());
}

SdlFonts::~SdlFonts() {
  for (auto& [key, font] : open_) TTF_CloseFont(font);
  if (ready_) TTF_Quit();
}

bool SdlFonts::containsCjk(const std::string& text) { return engine::containsCjk(text); }

std::string SdlFonts::fileFor(const std::string& fontName, const std::string& text) {
  if (containsCjk(text)) return kCjkFontFile;
  if (hasFontExtension(fontName)) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(fontName);
    if (!path.empty()) return path;
  }
  return kLatinFontFile;
}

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

float SdlFonts::lineWidth(TTF_Font* f, const std::string& text) {
  int w = 0, h = 0;
  if (text.empty() || TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return 0;
  return static_cast<float>(w);
}

bool SdlFonts::layout(const std::string& text, const std::string& fontName, float fontSize, float maxWidth,
                      Layout* out) {
  *out = Layout();
  out->fontFile = fileFor(fontName, text);
  // Metrics come from the nearest whole size and scale to the asked one, so sizes are continuous.
  int size = std::clamp(static_cast<int>(std::lround(fontSize)), 1, 512);
  TTF_Font* f = font(out->fontFile, size);
  if (!f && out->fontFile != kLatinFontFile) f = font(out->fontFile = kLatinFontFile, size);
  if (!f) return false;
  float scale = fontSize > 0 ? fontSize / static_cast<float>(size) : 1.0f;
  float limit = maxWidth > 0 ? maxWidth / scale : 0;
  out->lineHeight = static_cast<float>(TTF_FontLineSkip(f)) * scale;

  for (TextLine& line : breakTextLines(text, limit, [&](const std::string& t) { return lineWidth(f, t); })) {
    out->lines.push_back({std::move(line.text), line.width * scale});
    out->width = std::max(out->width, line.width * scale);
  }
  return true;
}

Size SdlFonts::measure(const std::string& text, const std::string& fontName, float fontSize) {
  Layout l;
  if (!layout(text, fontName, fontSize, 0, &l)) return estimateTextSize(text, fontSize);
  return {l.width, l.height()};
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
