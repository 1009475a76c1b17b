/*
 * Lays out and draws text in one of three ways, chosen by the create function: cells of a glyph
 * sheet, a bitmap font, or the platform's own text. Each init function stores its settings and
 * calls updateLayout, as do the setters, so the content size stays in step with the fields. For a
 * bitmap font the layout also stores the placed glyphs, and draw just walks that list; the sheet's
 * cells are worked out while drawing. Any new field that affects size or placement has to trigger
 * updateLayout too.
 */
#include "engine/ui/Label.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/platform/Platform.h"
#include "engine/sprite/TextureCache.h"

namespace engine {
namespace {

constexpr uint32_t kReplacementCharacter = 0xFFFD;

// Malformed bytes become U+FFFD, which fonts rarely have, so they are skipped like missing glyphs.
std::vector<uint32_t> decodeUtf8(const std::string& text) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start a
    // character, such as a stray continuation byte.
    int length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    // The length test also keeps a sequence cut off by the end of the text from being read past
    // it. Just one byte is skipped, so decoding picks up again at the next valid lead byte.
    if (length == 0 || i + static_cast<size_t>(length) > text.size()) {
      out.push_back(kReplacementCharacter);
      ++i;
      continue;
    }
    // The shift leaves the lead byte's payload bits. For C3 A9 the mask is 0x7F >> 2 = 0x1F,
    // giving 3, and the next byte's six bits make it 0xE9.
    uint32_t code = length == 1 ? c : c & (0x7F >> length);
    bool valid = true;
    for (int k = 1; k < length; ++k) {
      unsigned char next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
      if ((next & 0xC0) != 0x80) valid = false;
      code = code << 6 | (next & 0x3F);
    }
    if (!valid) {
      out.push_back(kReplacementCharacter);
      ++i;
      continue;
    }
    out.push_back(code);
    i += static_cast<size_t>(length);
  }
  return out;
}

}  // namespace

Label* Label::createWithCharMap(const std::string& glyphSheetFile, int glyphWidth, int glyphHeight,
                                int startChar) {
  Label* label = makeAutoreleased<Label>();
  label->initCharMap(glyphSheetFile, glyphWidth, glyphHeight, startChar);
  return label;
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextAlign alignment,
                               float maxLineWidth) {
  Label* label = makeAutoreleased<Label>();
  label->initBitmapFont(fntFile, text, alignment, maxLineWidth);
  return label;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   Size dimensions, TextAlign hAlign, TextVAlign vAlign) {
  Label* label = makeAutoreleased<Label>();
  label->initSystemFont(text, fontName, fontSize, dimensions, hAlign, vAlign);
  return label;
}

Label::Label() { setAnchorPoint({0.5f, 0.5f}); }

void Label::initCharMap(const std::string& sheet, int glyphWidth, int glyphHeight, int startChar) {
  kind_ = Kind::CharMap;
  fontName_ = sheet;
  glyphWidth_ = std::max(glyphWidth, 0);
  glyphHeight_ = std::max(glyphHeight, 0);
  startChar_ = startChar;
  Size sheetSize = TextureCache::getInstance().getImageSize(sheet);
  // Guards the divisions against a zero cell size. Whole cells count: a sheet 130 wide with cells
  // of 32 has 4 columns.
  if (glyphWidth_ > 0 && glyphHeight_ > 0) {
    sheetColumns_ = static_cast<int>(sheetSize.width) / glyphWidth_;
    sheetRows_ = static_cast<int>(sheetSize.height) / glyphHeight_;
  }
  updateLayout();
}

void Label::initBitmapFont(const std::string& fntFile, const std::string& text, TextAlign align,
                           float maxWidth) {
  kind_ = Kind::BitmapFont;
  fontName_ = fntFile;
  // A font that fails to load leaves font_ null; the label still works but has no glyphs to show.
  font_.reset(BitmapFont::getOrLoad(fntFile));
  text_ = text;
  hAlign_ = align;
  maxLineWidth_ = std::max(maxWidth, 0.0f);
  updateLayout();
}

void Label::initSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                           Size dimensions, TextAlign hAlign, TextVAlign vAlign) {
  kind_ = Kind::SystemFont;
  text_ = text;
  fontName_ = fontName;
  fontSize_ = fontSize;
  dimensions_ = dimensions;
  hAlign_ = hAlign;
  vAlign_ = vAlign;
  updateLayout();
}

void Label::setString(const std::string& text) {
  // ControlButton sets the title again at each layout, so unchanged text returns before any
  // measuring.
  if (text == text_) return;
  text_ = text;
  updateLayout();
}

void Label::setHorizontalAlignment(TextAlign align) {
  hAlign_ = align;
  updateLayout();
}

void Label::setVerticalAlignment(TextVAlign align) {
  vAlign_ = align;
  updateLayout();
}

void Label::setAlignment(TextAlign hAlign, TextVAlign vAlign) {
  hAlign_ = hAlign;
  vAlign_ = vAlign;
  updateLayout();
}

void Label::setDimensions(Size dimensions) {
  dimensions_ = dimensions;
  updateLayout();
}

void Label::setMaxLineWidth(float width) {
  maxLineWidth_ = std::max(width, 0.0f);
  updateLayout();
}

float Label::getFontSize() const {
  switch (kind_) {
    case Kind::CharMap:
      return static_cast<float>(glyphHeight_);
    case Kind::BitmapFont:
      return font_ ? font_->getLineHeight() : 0;
    case Kind::SystemFont:
      break;
  }
  return fontSize_;
}

void Label::setSystemFontName(const std::string& fontName) {
  // The other kinds keep their sheet or .fnt name in fontName_, which a system font name must not
  // replace.
  if (kind_ != Kind::SystemFont) return;
  fontName_ = fontName;
  updateLayout();
}

void Label::setSystemFontSize(float fontSize) {
  if (kind_ != Kind::SystemFont) return;
  fontSize_ = fontSize;
  updateLayout();
}

void Label::updateLayout() {
  switch (kind_) {
    case Kind::CharMap:
      // One cell per byte of text, not per character: 5 bytes in cells of 16 x 24 give 80 x 24.
      setContentSize(Size(static_cast<float>(text_.size()) * static_cast<float>(glyphWidth_),
                          static_cast<float>(glyphHeight_)));
      break;
    case Kind::BitmapFont:
      layoutBitmapFont();
      break;
    case Kind::SystemFont: {
      Size measured = getPlatform().measureText(text_, fontName_, fontSize_);
      setContentSize(Size(dimensions_.width > 0 ? dimensions_.width : measured.width,
                          dimensions_.height > 0 ? dimensions_.height : measured.height));
      break;
    }
  }
}

// Lines break at '\n' and, past the maximum width, before the word that would cross it (a word
// longer than the width keeps a line of its own). The pen advances by each glyph's advance plus
// the kerning with the glyph before it.
void Label::layoutBitmapFont() {
  // Cleared before the early return, so a label whose text was emptied keeps no old glyphs.
  placed_.clear();
  if (!font_ || text_.empty()) {
    setContentSize(dimensions_);
    return;
  }
  struct Line {
    std::vector<uint32_t> characters;
    float width = 0;
  };
  auto advanceOf = [&](uint32_t previous, uint32_t c) {
    const BitmapGlyph* glyph = font_->findGlyph(c);
    if (!glyph) return 0.0f;
    return glyph->xAdvance + (previous ? font_->getKerning(previous, c) : 0);
  };
  // Characters without a glyph are passed over and do not become previous, so the glyphs on either
  // side are kerned together. The placing loop below follows the same rule; if the two differed,
  // alignment would be off.
  auto measure = [&](const std::vector<uint32_t>& characters) {
    float width = 0;
    uint32_t previous = 0;
    for (uint32_t c : characters) {
      if (!font_->findGlyph(c)) continue;
      width += advanceOf(previous, c);
      previous = c;
    }
    return width;
  };

  std::vector<Line> lines(1);
  std::vector<uint32_t> word;
  auto flushWord = [&] {
    if (word.empty()) return;
    Line& line = lines.back();
    std::vector<uint32_t> candidate = line.characters;
    if (!candidate.empty()) candidate.push_back(' ');
    candidate.insert(candidate.end(), word.begin(), word.end());
    // The whole candidate line is measured, so the space and its kerning count. With a maximum of
    // 100, a line of 60, a space of 5 and a word of 40 make 105, and the word starts a new line.
    // An empty line takes a word of any width.
    if (maxLineWidth_ > 0 && !line.characters.empty() && measure(candidate) > maxLineWidth_) {
      lines.push_back({word, 0});
    } else {
      line.characters = std::move(candidate);
    }
    word.clear();
  };
  for (uint32_t c : decodeUtf8(text_)) {
    if (c == '\n') {
      flushWord();
      lines.emplace_back();
    } else if (c == ' ' && maxLineWidth_ > 0) {
      // When wrapping, a run of spaces acts as one, because flushing an empty word does nothing.
      // Without a maximum width, spaces join the word and are kept as written.
      flushWord();
    } else {
      word.push_back(c);
    }
  }
  // The last word has no separator after it. Text that ends in '\n' keeps an empty last line,
  // which counts in the height.
  flushWord();

  float widest = 0;
  for (Line& line : lines) widest = std::max(widest, line.width = measure(line.characters));
  float lineHeight = font_->getLineHeight();
  float textHeight = lineHeight * static_cast<float>(lines.size());
  Size box(dimensions_.width > 0 ? dimensions_.width
           : maxLineWidth_ > 0   ? maxLineWidth_
                                 : widest,
           dimensions_.height > 0 ? dimensions_.height : textHeight);
  setContentSize(box);

  // The y axis points up, and top is the upper edge of the current line. For a box 100 high and
  // text 40 high, the first line starts at 100, 70 or 40 for top, centre or bottom.
  float top = box.height;
  if (vAlign_ == TextVAlign::Center) top = (box.height + textHeight) / 2;
  if (vAlign_ == TextVAlign::Bottom) top = textHeight;
  for (const Line& line : lines) {
    float pen = hAlign_ == TextAlign::Center  ? (box.width - line.width) / 2
                : hAlign_ == TextAlign::Right ? box.width - line.width
                                              : 0;
    uint32_t previous = 0;
    for (uint32_t c : line.characters) {
      const BitmapGlyph* glyph = font_->findGlyph(c);
      if (!glyph) continue;
      if (previous) pen += font_->getKerning(previous, c);
      // yOffset runs down from the line's top, while the stored position is the glyph's lower left
      // corner: top 40, offset 6 and height 20 give y = 14.
      placed_.push_back(
          {glyph->rect, Vec2(pen + glyph->xOffset, top - glyph->yOffset - glyph->rect.size.height)});
      pen += glyph->xAdvance;
      previous = c;
    }
    top -= lineHeight;
  }
}

Color4B Label::drawColor(float opacity) const {
  Color3B tint = getColor();
  // Adding 127 rounds the product to the nearest step: 128 and 128 give 16511 / 255 = 64. The
  // opacity affects alpha alone and is expected between 0 and 1; 255 at 0.5 gives 128.
  auto mix = [](uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); };
  return {mix(tint.r, textColor_.r), mix(tint.g, textColor_.g), mix(tint.b, textColor_.b),
          static_cast<uint8_t>(static_cast<float>(textColor_.a) * opacity + 0.5f)};
}

void Label::draw(Renderer& renderer, const AffineTransform& transform, float opacity) {
  if (text_.empty()) return;
  Color4B color = drawColor(opacity);
  switch (kind_) {
    case Kind::CharMap: {
      if (sheetColumns_ <= 0 || sheetRows_ <= 0) return;
      float w = static_cast<float>(glyphWidth_), h = static_cast<float>(glyphHeight_);
      for (size_t i = 0; i < text_.size(); ++i) {
        // The cast keeps bytes above 127 from turning negative. With startChar_ 48 and 4 columns,
        // '7' (55) gives index 7: column 3, row 1. A byte without a cell is skipped but still
        // leaves a gap one cell wide.
        int index = static_cast<unsigned char>(text_[i]) - startChar_;
        if (index < 0 || index >= sheetColumns_ * sheetRows_) continue;
        Rect cell(static_cast<float>(index % sheetColumns_) * w,
                  static_cast<float>(index / sheetColumns_) * h, w, h);
        AffineTransform at{1, 0, 0, 1, static_cast<float>(i) * w, 0};
        renderer.drawTexture(fontName_, cell, false, transform.concat(at), cell.size, color);
      }
      break;
    }
    case Kind::BitmapFont:
      // placed_ is filled only when font_ is set, so the loop body can use font_ without a test.
      // Glyphs without an area, such as spaces, have already moved the pen and need no drawing.
      for (const PlacedGlyph& glyph : placed_) {
        if (glyph.textureRect.size.width <= 0 || glyph.textureRect.size.height <= 0) continue;
        AffineTransform at{1, 0, 0, 1, glyph.position.x, glyph.position.y};
        renderer.drawTexture(font_->getPageFile(), glyph.textureRect, false, transform.concat(at),
                             glyph.textureRect.size, color);
      }
      break;
    case Kind::SystemFont:
      renderer.drawText(text_, fontName_, fontSize_, getContentSize(), hAlign_, vAlign_, transform, color);
      break;
  }
}

}  // namespace engine
