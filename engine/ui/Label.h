// Text nodes of three kinds, anchored at their centre by default:
// - char map: a glyph sheet of equal cells, one byte per glyph starting at `startChar`, laid out
//   left to right; the content size is (bytes × glyph width, glyph height);
// - bitmap font: an AngelCode .fnt (see BitmapFont); the content size comes from its metrics,
//   lines break at '\n' and, with a maximum line width, between words; characters the font
//   lacks are skipped;
// - system font: text drawn by the back end; the content size is the given dimensions, or the
//   platform's measure of the text.
// Nothing here decodes a picture: sizes are exact headless.
#pragma once
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/node/Node.h"
#include "engine/platform/Renderer.h"
#include "engine/ui/BitmapFont.h"

namespace engine {

class Label : public Node {
 public:
  enum class Kind { CharMap, BitmapFont, SystemFont };

  // Glyph sizes are in pixels of the sheet. Starts empty.
  static Label* createWithCharMap(const std::string& glyphSheetFile, int glyphWidth, int glyphHeight,
                                  int startChar);
  // A missing font file still makes a label: empty, with the miss logged.
  static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                 TextAlign alignment = TextAlign::Left, float maxLineWidth = 0);
  // A zero dimension means "as wide (or as high) as the text".
  static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                     Size dimensions = Size(), TextAlign hAlign = TextAlign::Left,
                                     TextVAlign vAlign = TextVAlign::Top);

  Label();
  Kind getKind() const { return kind_; }

  void setString(const std::string& text);
  const std::string& getString() const { return text_; }

  // The text's own colour; the drawn colour is the node colour times this one.
  void setTextColor(Color4B color) { textColor_ = color; }
  Color4B getTextColor() const { return textColor_; }

  void setHorizontalAlignment(TextAlign align);
  TextAlign getHorizontalAlignment() const { return hAlign_; }
  void setVerticalAlignment(TextVAlign align);
  TextVAlign getVerticalAlignment() const { return vAlign_; }
  void setAlignment(TextAlign hAlign, TextVAlign vAlign);
  // The text box for system-font and bitmap-font labels; (0, 0) fits the box to the text.
  void setDimensions(Size dimensions);
  Size getDimensions() const { return dimensions_; }
  // Bitmap-font labels wrap between words at this width; 0 = only at '\n'.
  void setMaxLineWidth(float width);
  float getMaxLineWidth() const { return maxLineWidth_; }

  // The system font's name, the .fnt file or the glyph sheet.
  const std::string& getFontName() const { return fontName_; }
  // The system font's size; the line height for the other kinds.
  float getFontSize() const;
  void setSystemFontName(const std::string& fontName);
  void setSystemFontSize(float fontSize);

  void draw(Renderer& renderer, const AffineTransform& transform, float opacity) override;

 private:
  struct PlacedGlyph {
    Rect textureRect;
    Vec2 position;  // lower-left corner in the label's space
  };
  void initCharMap(const std::string& sheet, int glyphWidth, int glyphHeight, int startChar);
  void initBitmapFont(const std::string& fntFile, const std::string& text, TextAlign align, float maxWidth);
  void initSystemFont(const std::string& text, const std::string& fontName, float fontSize, Size dimensions,
                      TextAlign hAlign, TextVAlign vAlign);
  void updateLayout();
  void layoutBitmapFont();
  Color4B drawColor(float opacity) const;

  Kind kind_ = Kind::SystemFont;
  std::string text_;
  std::string fontName_;
  float fontSize_ = 12;
  Size dimensions_;
  float maxLineWidth_ = 0;
  TextAlign hAlign_ = TextAlign::Left;
  TextVAlign vAlign_ = TextVAlign::Top;
  Color4B textColor_;
  // char map
  int glyphWidth_ = 0, glyphHeight_ = 0, startChar_ = 0, sheetColumns_ = 0, sheetRows_ = 0;
  // bitmap font
  RefPtr<BitmapFont> font_;
  std::vector<PlacedGlyph> placed_;
};

}  // namespace engine
