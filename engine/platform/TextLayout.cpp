#include "engine/platform/TextLayout.h"

#include <algorithm>
#include <cstdint>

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

bool isCjk(uint32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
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

std::vector<std::string> splitParagraphs(const std::string& text) {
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

bool containsCjk(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    size_t length = sequenceLength(static_cast<unsigned char>(text[i]));
    if (length > 1 && isCjk(codePointAt(text, i, length))) return true;
    i += length;
  }
  return false;
}

std::vector<TextLine> breakTextLines(const std::string& text, float maxWidth,
                                     const std::function<float(const std::string&)>& width) {
  std::vector<TextLine> lines;
  auto add = [&](std::string line, float w) { lines.push_back({std::move(line), w}); };
  for (const std::string& paragraph : splitParagraphs(text)) {
    float whole = paragraph.empty() ? 0 : width(paragraph);
    // A little slack: a box measured from this very text must not wrap it.
    if (maxWidth <= 0 || whole <= maxWidth + 0.01f) {
      add(paragraph, whole);
      continue;
    }
    // Greedy: a line grows by pieces (a word with the spaces before it, or one CJK character).
    size_t lineStart = 0, lineEnd = 0;
    for (const Piece& piece : splitPieces(paragraph)) {
      if (lineEnd > lineStart && width(paragraph.substr(lineStart, piece.end - lineStart)) > maxWidth) {
        std::string line = paragraph.substr(lineStart, lineEnd - lineStart);
        float w = width(line);
        add(std::move(line), w);
        lineStart = piece.wordStart;
      }
      lineEnd = piece.end;
    }
    std::string rest = paragraph.substr(lineStart);
    float w = rest.empty() ? 0 : width(rest);
    add(std::move(rest), w);
  }
  return lines;
}

}  // namespace engine
