#include "engine/backends/sdl/SdlFonts.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/Platform.h"
#include "engine/storage/FileUtils.h"

namespace engine {
namespace {

// Byte length of the UTF-8 sequence that starts with `c` (a stray byte counts as one).
size_t sequenceLength(unsigned char c) { return c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4; }

uint32_t codePointAt(const std::string& text, size_t i, size_t length) {
  auto c = static_cast<unsigned char>(text[i]);
  if (length == 1 || i + length > text.size()) return c;
  uint32_t code = c & (0x7Fu >> length);
  for (size_t k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
  return code;
}

// CJK ideographs, kana, hangul, their punctuation and the full-width forms.
bool isCjk(uint32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

bool hasFontExtension(const std::string& name) {
  auto dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  std::string ext = name.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == "ttf" || ext == "ttc" || ext == "otf";
}

// Punctuation that never starts a line: it stays with the character before it.
bool closesLine(uint32_t c) {
  switch (c) {
    case 0xFF0C: case 0x3002: case 0x3001: case 0xFF01: case 0xFF1F: case 0xFF1B: case 0xFF1A:  // ，。、！？；：
    case 0xFF09: case 0x300D: case 0x300F: case 0x3009: case 0x300B: case 0x3011:               // ）」』〉》】
    case 0x201D: case 0x2019: case 0x2026: case 0xFF0E: case 0x30FC:                           // ”’…．ー
      return true;
    default:
      return false;
  }
}

// A place a line may end: a word or one CJK character (with the punctuation that closes it), with
// the spaces before it.
struct Piece {
  size_t wordStart, end;
};

std::vector<Piece> splitPieces(const std::string& text) {
  std::vector<Piece> pieces;
  auto cjkAt = [&](size_t i) {
    size_t length = sequenceLength(static_cast<unsigned char>(text[i]));
    return length > 1 && isCjk(codePointAt(text, i, length));
  };
  auto closesAt = [&](size_t i) {
    size_t length = sequenceLength(static_cast<unsigned char>(text[i]));
    return length > 1 && i + length <= text.size() && closesLine(codePointAt(text, i, length));
  };
  for (size_t i = 0; i < text.size();) {
    while (i < text.size() && text[i] == ' ') ++i;
    if (i == text.size()) break;
    size_t wordStart = i;
    if (cjkAt(i)) {
      i += sequenceLength(static_cast<unsigned char>(text[i]));
    } else {
      while (i < text.size() && text[i] != ' ' && !cjkAt(i))
        i += sequenceLength(static_cast<unsigned char>(text[i]));
    }
    while (i < text.size() && closesAt(i)) i += sequenceLength(static_cast<unsigned char>(text[i]));
    pieces.push_back({wordStart, std::min(i, text.size())});
  }
  return pieces;
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    size_t newline = text.find('\n', start);
    lines.push_back(text.substr(start, newline == std::string::npos ? std::string::npos : newline - start));
    if (newline == std::string::npos) return lines;
    start = newline + 1;
  }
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

bool SdlFonts::containsCjk(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    size_t length = sequenceLength(static_cast<unsigned char>(text[i]));
    if (length > 1 && isCjk(codePointAt(text, i, length))) return true;
    i += length;
  }
  return false;
}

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

  auto add = [&](const std::string& line, float width) {
    out->lines.push_back({line, width * scale});
    out->width = std::max(out->width, width * scale);
  };
  for (const std::string& paragraph : splitLines(text)) {
    float whole = lineWidth(f, paragraph);
    // A little slack: a box measured from this very text must not wrap it.
    if (limit <= 0 || whole <= limit + 0.01f) {
      add(paragraph, whole);
      continue;
    }
    // Greedy: a line grows by pieces (a word with the spaces before it, or one CJK character).
    size_t lineStart = 0, lineEnd = 0;
    for (const Piece& piece : splitPieces(paragraph)) {
      if (lineEnd > lineStart && lineWidth(f, paragraph.substr(lineStart, piece.end - lineStart)) > limit) {
        std::string line = paragraph.substr(lineStart, lineEnd - lineStart);
        add(line, lineWidth(f, line));
        lineStart = piece.wordStart;
      }
      lineEnd = piece.end;
    }
    std::string rest = paragraph.substr(lineStart);
    add(rest, lineWidth(f, rest));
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
