// Label sizes for the three kinds, the .fnt reader and where glyphs are drawn.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/Platform.h"
#include "engine/ui/BitmapFont.h"
#include "engine/ui/Label.h"
#include "tests/ui/UiTestSupport.h"

using namespace engine;

namespace {

using LabelTest = uitest::UiTest;

TEST_F(LabelTest, CharMapSizeIsGlyphCountTimesGlyphWidth) {
  // The strip is 130 wide, which is ten glyphs of 13. "1000000" has seven glyphs, so its label is
  // 7 x 13 = 91 wide. An empty text has no width but keeps the height of a line, 15.
  writePng("share/fnt_left_bubble.png", 130, 15);
  struct Case {
    const char* text;
    Size size;
  } cases[] = {{"", {0, 15}}, {"7", {13, 15}}, {"123", {39, 15}}, {"1000000", {91, 15}}};
  Label* label = Label::createWithCharMap("share/fnt_left_bubble.png", 13, 15, '0');
  EXPECT_EQ(label->getKind(), Label::Kind::CharMap);
  EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
  for (const Case& c : cases) {
    // One label is reused for all texts, so its size must be worked out again on each change,
    // growing from 0 and on to 91.
    label->setString(c.text);
    EXPECT_EQ(label->getContentSize(), c.size) << c.text;
    EXPECT_EQ(label->getString(), c.text);
  }
}

TEST_F(LabelTest, CharMapDrawsEachGlyphFromItsCell) {
  writePng("digits.png", 50, 30);  // 5 columns, 2 rows of 10 x 15
  // Glyphs are numbered from '0', left to right and then down. '7' is number 7, and with 5 columns
  // that is row 1, column 2, so its cell starts at (20, 15) in the picture. '/' comes just before
  // '0' and has no cell, but it still takes up 10 units, which is why '8' is drawn at x = 30
  // although it is only the third picture.
  Label* label = Label::createWithCharMap("digits.png", 10, 15, '0');
  label->setAnchorPoint({0, 0});
  label->setString("17/8");  // '/' lies before the first glyph: a gap, no picture
  uitest::RecordingRenderer renderer;
  label->visit(renderer, AffineTransform(), 1);
  ASSERT_EQ(renderer.calls.size(), 3u);
  EXPECT_EQ(renderer.calls[0].rect, Rect(10, 0, 10, 15));   // '1'
  EXPECT_EQ(renderer.calls[1].rect, Rect(20, 15, 10, 15));  // '7': row 1, column 2
  EXPECT_EQ(renderer.calls[2].rect, Rect(30, 15, 10, 15));  // '8'
  EXPECT_EQ(renderer.calls[2].origin, Vec2(30, 0)) << "the fourth cell of the label";
  EXPECT_EQ(renderer.calls[0].file, "digits.png");
}

// The text mixes line ends and pads values with extra spaces, and the face name has a space inside
// its quotes, so the reader must cope with all three. Four characters are listed although the
// count says 3, and the last one lies on page 1, which has no page line.
const char* kFont =
    "info face=\"Prim Sans\" size=30 bold=0 italic=0 charset=\"\" unicode=1\n"
    "common lineHeight=32 base=26 scaleW=256 scaleH=256 pages=1 packed=0\r\n"
    "page id=0 file=\"prim30.png\"\n"
    "chars count=3\n"
    "char id=65   x=0  y=0  width=18 height=22 xoffset=1 yoffset=4 xadvance=19 page=0 chnl=15\n"
    "char id=86   x=20 y=0  width=18 height=22 xoffset=0 yoffset=4 xadvance=18 page=0 chnl=15\n"
    "char id=32   x=0  y=0  width=0  height=0  xoffset=0 yoffset=0 xadvance=8  page=0 chnl=15\n"
    "char id=66   x=40 y=0  width=18 height=22 xoffset=0 yoffset=4 xadvance=18 page=1 chnl=15\n"
    "kernings count=1\n"
    "kerning first=65 second=86 amount=-3\n";

TEST_F(LabelTest, BitmapFontFileIsRead) {
  BitmapFont font;
  std::string error;
  ASSERT_TRUE(font.parse(kFont, "share/", &error)) << error;
  EXPECT_EQ(font.getLineHeight(), 32);
  EXPECT_EQ(font.getBase(), 26);
  EXPECT_EQ(font.getPageFile(), "share/prim30.png");
  EXPECT_EQ(font.getGlyphCount(), 3u) << "the glyph on page 1 is dropped";
  ASSERT_NE(font.findGlyph('V'), nullptr);
  EXPECT_EQ(font.findGlyph('V')->rect, Rect(20, 0, 18, 22));
  EXPECT_EQ(font.getKerning('A', 'V'), -3);
  // Kerning belongs to an ordered pair: only 'A' followed by 'V' is listed, so the reverse order
  // gives 0.
  EXPECT_EQ(font.getKerning('V', 'A'), 0);

  // In turn: nothing at all, no common line, a line height of zero, and no page line. Each must be
  // refused with a message, since a label could not be measured or drawn from it.
  for (const char* bad :
       {"", "page id=0 file=\"a.png\"\n", "common lineHeight=0 base=0\npage id=0 file=\"a.png\"\n",
        "common lineHeight=32 base=26\n"}) {
    BitmapFont broken;
    EXPECT_FALSE(broken.parse(bad, "", &error)) << bad;
    EXPECT_FALSE(error.empty());
  }
}

TEST_F(LabelTest, BitmapFontLabelSizeComesFromTheMetrics) {
  assets.write("share/prim30.fnt", kFont);
  struct Case {
    const char* text;
    float maxWidth;
    Size size;
  } cases[] = {
      {"AV", 0, {19 - 3 + 18, 32}},           // kerning pulls V closer
      {"A?A", 0, {38, 32}},                   // a character the font lacks is skipped
      {"A\nAVA", 0, {19 - 3 + 18 + 19, 64}},  // the widest line
      {"AV AV", 40, {40, 64}},                // wraps between words within the given width
      {"", 0, {0, 0}},
  };
  // A maxWidth of 0 means no wrapping. "AVA" is 19 - 3 + 18 + 19 = 53 wide, as V followed by A has
  // no kerning. "AV AV" on one line would need 34 + 8 + 34 = 76, so at 40 it breaks at the space
  // into two lines of 32. Its width is then the given 40, not the 34 of its wider line. Unlike a
  // character map, an empty text has no height either.
  for (const Case& c : cases) {
    Label* label = Label::createWithBMFont("share/prim30.fnt", c.text, TextAlign::Left, c.maxWidth);
    EXPECT_EQ(label->getKind(), Label::Kind::BitmapFont);
    EXPECT_EQ(label->getContentSize(), c.size) << c.text;
  }
}

TEST_F(LabelTest, BitmapFontGlyphsSitOnTheirLine) {
  assets.write("share/prim30.fnt", kFont);
  Label* label = Label::createWithBMFont("share/prim30.fnt", "AV", TextAlign::Left, 0);
  label->setAnchorPoint({0, 0});
  uitest::RecordingRenderer renderer;
  label->visit(renderer, AffineTransform(), 1);
  ASSERT_EQ(renderer.calls.size(), 2u);
  EXPECT_EQ(renderer.calls[0].file, "share/prim30.png");
  // Line top at 32; a glyph's top is yoffset below it.
  EXPECT_EQ(renderer.calls[0].origin, Vec2(1, 32 - 4 - 22));
  // The pen stands at 19 after 'A', and kerning pulls it back to 16. The height works out as for
  // 'A': 32 - 4 - 22 = 6, measured upwards from the label's bottom.
  EXPECT_EQ(renderer.calls[1].origin, Vec2(19 - 3, 6));
  EXPECT_EQ(renderer.calls[1].rect, Rect(20, 0, 18, 22));
}

// A missing font must not return null, because callers use the label straight away. The text is
// kept, the size is zero and the problem is logged once.
TEST_F(LabelTest, MissingBitmapFontMakesAnEmptyLabel) {
  Label* label = Label::createWithBMFont("share/nope.fnt", "12", TextAlign::Center, 0);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getContentSize(), Size(0, 0));
  EXPECT_EQ(label->getString(), "12");
  EXPECT_EQ(takeLogLines().size(), 1u);
}

TEST_F(LabelTest, SystemFontSizeIsTheMeasureOrTheBox) {
  Label* label = Label::createWithSystemFont("Level 12", "Helvetica", 14);
  EXPECT_EQ(label->getKind(), Label::Kind::SystemFont);
  // Compared with the platform's own measurement and not with fixed numbers, as the font's metrics
  // are the platform's business. The check is repeated after setString() to show that the size
  // follows the text.
  EXPECT_EQ(label->getContentSize(), getPlatform().measureText("Level 12", "Helvetica", 14));
  label->setString("Lv");
  EXPECT_EQ(label->getContentSize(), getPlatform().measureText("Lv", "Helvetica", 14));

  Label* boxed =
      Label::createWithSystemFont("guide", "Arial", 14, Size(180, 64), TextAlign::Center, TextVAlign::Center);
  // With a box given, the size is the box itself, whatever the text would measure.
  EXPECT_EQ(boxed->getContentSize(), Size(180, 64));
  EXPECT_EQ(boxed->getFontName(), "Arial");
  EXPECT_EQ(boxed->getFontSize(), 14);

  boxed->setTextColor({0, 0, 0, 255});
  boxed->setAnchorPoint({0, 0});
  uitest::RecordingRenderer renderer;
  boxed->visit(renderer, AffineTransform(), 0.5f);
  ASSERT_EQ(renderer.calls.size(), 1u);
  EXPECT_EQ(renderer.calls[0].kind, "text");
  EXPECT_EQ(renderer.calls[0].far, Vec2(180, 64));
  // The opacity passed to visit() scales the colour's alpha: 255 x 0.5 is 127.5, which is rounded
  // up to 128.
  EXPECT_EQ(renderer.calls[0].color, (Color4B{0, 0, 0, 128}));
}

}  // namespace
