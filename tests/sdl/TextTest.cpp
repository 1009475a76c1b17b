// System-font text on the SDL back end: measured sizes are drawn sizes, the font follows the text,
// lines wrap inside a label's box, and the cache of line pictures stays bounded.
#include <climits>

#include "engine/backends/sdl/SdlFonts.h"
#include "engine/node/LayerColor.h"
#include "engine/ui/Label.h"
#include "tests/sdl/SdlFixture.h"

using namespace engine;

namespace {

// Draws labels offscreen and scans the pixels to see where text really landed, then compares that
// with the measured sizes. blackScene supplies an opaque background, a test adds labels and draws,
// and inkOf returns the bounds of whatever is brighter than the background. Wrapping is checked on
// layouts from the fixture's own SdlFonts, without drawing. Pixel positions equal design units
// here because the fixture's picture is 320 × 480.
struct Ink {
  // The bounds start inside out, so the first inked pixel sets all four, and any() stays false
  // until then.
  int left = INT_MAX, right = INT_MIN, bottom = INT_MAX, top = INT_MIN;  // design units, inclusive
  bool any() const { return left <= right; }
};

}  // namespace

class TextTest : public SdlFixture {
 protected:
  // Where anything but the black background was drawn.
  Ink inkOf() {
    Ink ink;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 320; ++x) {
        Color4B c = at(static_cast<float>(x), static_cast<float>(y));
        // Faint edge pixels count as background: (20, 20, 19) sums to 59 and is skipped, while
        // (20, 20, 20) counts as ink.
        if (c.r + c.g + c.b < 60) continue;
        ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
        ink.bottom = std::min(ink.bottom, y), ink.top = std::max(ink.top, y);
      }
    }
    return ink;
  }
  Scene* blackScene() {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B{0, 0, 0, 255}, 320, 480));
    return scene;
  }
  SdlFonts fonts;
};

TEST_F(TextTest, ALabelDrawsInsideTheSizeItMeasuredAndFillsIt) {
  struct Case {
    const char* text;
    const char* font;
    float size;
    std::string expectedFile;
    int lines;
    float minFill = 0.85f;  // of the measured width
  };
  const Case cases[] = {
      {"Hello, bubbles", "Arial", 24, SystemFonts::latinFontFile(), 1},
      {"Score 12345", "Helvetica", 13.5f, SystemFonts::latinFontFile(), 1},
      {"你好泡泡", "Arial", 24, SystemFonts::cjkFontFile(), 1},
      {"Line one\nLine two", "Helvetica", 18, SystemFonts::latinFontFile(), 2},
      // Characters that the shipped fonts leave out show the font's box, inside the measured size.
      {"\xD0\x96\xD0\xB4", "Arial", 24, SystemFonts::latinFontFile(), 1},  // Cyrillic
      {"\xE9\xBE\x98", "Arial", 24, SystemFonts::cjkFontFile(), 1, 0.3f},    // a rare Chinese character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(fonts.fileFor(c.font, c.text), c.expectedFile);
    Scene* scene = blackScene();
    auto* label = Label::createWithSystemFont(c.text, c.font, c.size);
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(20, 200);
    scene->addChild(label);
    Size box = label->getContentSize();
    EXPECT_EQ(box, platform->measureText(c.text, c.font, c.size));
    draw(scene);
    Ink ink = inkOf();
    ASSERT_TRUE(ink.any());
    EXPECT_GE(ink.left, 20);
    EXPECT_LE(ink.right, 20 + static_cast<int>(box.width));
    EXPECT_GE(ink.bottom, 200);
    EXPECT_LE(ink.top, 200 + static_cast<int>(box.height));
    EXPECT_GE(static_cast<float>(ink.right - ink.left + 1), c.minFill * box.width);
    EXPECT_GE(ink.top - ink.bottom + 1, 0.5f * box.height);
  }
}

TEST_F(TextTest, LinesWrapBeforeTheWordThatWouldCrossTheWidth) {
  struct Case {
    const char* text;
    float maxWidth;  // in widths of "aaaa " at the font's size, 0 = none
    std::vector<std::string> lines;
  };
  // Limits are given in multiples of this width, so the cases do not depend on the font's exact
  // metrics. At 2.2 two words fit and the third does not; at 1.1 just one fits.
  const float word = fonts.measure("aaaa ", "Arial", 20).width;
  const Case cases[] = {
      {"aaaa bbbb cccc", 0, {"aaaa bbbb cccc"}},
      {"aaaa bbbb cccc", 2.2f, {"aaaa bbbb", "cccc"}},
      {"aaaa bbbb cccc", 1.1f, {"aaaa", "bbbb", "cccc"}},
      {"aaaaaaaaaaaaaaaa bb", 1.1f, {"aaaaaaaaaaaaaaaa", "bb"}},  // a long word keeps a line of its own
      {"one\ntwo three", 1.5f, {"one", "two", "three"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SdlFonts::Layout layout;
    ASSERT_TRUE(fonts.layout(c.text, "Arial", 20, c.maxWidth * word, &layout));
    std::vector<std::string> lines;
    for (const auto& line : layout.lines) lines.push_back(line.text);
    EXPECT_EQ(lines, c.lines);
  }
  // CJK text has no spaces: it breaks between characters.
  SdlFonts::Layout cjk;
  ASSERT_TRUE(fonts.layout("泡泡泡泡泡泡泡泡", "Arial", 20, 1.2f * word, &cjk));
  EXPECT_GT(cjk.lines.size(), 2u);
  for (const auto& line : cjk.lines) EXPECT_LE(line.width, 1.2f * word);
  // A full-width comma or stop never starts a line: it goes with the character before it.
  const float three = fonts.measure("泡泡泡", "Arial", 20).width + 0.5f;
  // The limit holds three characters with half a unit to spare, so in each text the plain break
  // would fall right before the first punctuation mark and has to move back.
  for (const char* text : {"泡泡泡，泡泡", "泡泡泡。泡泡", "泡泡泡、泡，泡"}) {
    SCOPED_TRACE(text);
    SdlFonts::Layout punctuated;
    ASSERT_TRUE(fonts.layout(text, "Arial", 20, three, &punctuated));
    // A single line would pass the checks below without testing a break.
    ASSERT_GT(punctuated.lines.size(), 1u);
    for (const auto& line : punctuated.lines) {
      // rfind with position 0 can match only at the start, so a result of 0 means the line begins
      // with that mark.
      EXPECT_NE(line.text.rfind("，", 0), 0u) << line.text;
      EXPECT_NE(line.text.rfind("。", 0), 0u) << line.text;
      EXPECT_NE(line.text.rfind("、", 0), 0u) << line.text;
    }
  }
}

TEST_F(TextTest, ALabelWithABoxWrapsInsideItsWidth) {
  Scene* scene = blackScene();
  auto* label = Label::createWithSystemFont("tap the bubbles to pop them all", "Arial", 20, Size(120, 100),
                                            TextAlign::Center, TextVAlign::Top);
  label->setAnchorPoint(Vec2(0, 0));
  label->setPosition(100, 200);
  scene->addChild(label);
  draw(scene);
  Ink ink = inkOf();
  ASSERT_TRUE(ink.any());
  // The box covers x from 100 to 220 and y from 200 to 300. The text is aligned to the top, so its
  // lines hang down from 300.
  EXPECT_GE(ink.left, 100);
  EXPECT_LE(ink.right, 220);
  EXPECT_LE(ink.top, 300);
  EXPECT_LT(ink.bottom, 300 - 2 * 20);  // three lines or more
}

TEST_F(TextTest, TheCacheOfLinePicturesStaysWithinItsBounds) {
  Scene* scene = blackScene();
  for (int i = 0; i < 700; ++i) {
    // Each label has a different text, so no line picture can serve two of them.
    auto* label = Label::createWithSystemFont("label " + std::to_string(i), "Arial", 10);
    // Ten columns and 70 rows keep the labels on the picture: number 699 lands at (285, 424).
    label->setPosition(static_cast<float>(i % 10) * 30 + 15, static_cast<float>(i / 10) * 6 + 10);
    scene->addChild(label);
  }
  draw(scene);
  // The cache has two separate limits, the number of pictures and their bytes, and both must hold
  // after one frame with 700 texts.
  EXPECT_LE(platform->sdlRenderer().textCacheEntries(), SdlRenderer::kTextCacheEntries);
  EXPECT_LE(platform->sdlRenderer().textCacheBytes(), SdlRenderer::kTextCacheBytes);
  draw(scene);  // pictures dropped from the cache are made again
  EXPECT_TRUE(inkOf().any());
}
