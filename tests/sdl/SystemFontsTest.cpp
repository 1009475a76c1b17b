// The headless tools measure text with SystemFonts and the window draws it with SDL_ttf: both must
// give the same numbers for every font file, size and kind of text, or a screenshot would not show
// what the driver reports.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <string>

#include "engine/backends/fonts/SystemFonts.h"
#include "engine/base/Log.h"
#include "engine/platform/TextLayout.h"
#include "engine/storage/FileUtils.h"
#include "tests/support/TempDir.h"

using engine::SystemFonts;

namespace {

// Measures the same texts with SDL_ttf and with SystemFonts and requires equal numbers. SdlTtf is
// the reference side: it opens fonts on demand, keeps them until it is destroyed and builds a
// layout from SDL_ttf's own widths. The first test compares raw whole-pixel metrics per font file
// and size, and the second compares complete layouts with fractional sizes and wrapping. The last
// test leaves SDL_ttf out and covers the fallback for a font file that cannot be read.
class SdlTtf {
 public:
  SdlTtf() { ready_ = TTF_Init() == 0; }
  // Fonts must be closed while the library is still up, so TTF_Quit comes last, and it runs only
  // to match an initialisation that succeeded.
  ~SdlTtf() {
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
    if (ready_) TTF_Quit();
  }
  TTF_Font* font(const std::string& file, int size) {
    // The reference points into the map, so the opened font is stored as it is assigned. A failed
    // open leaves null there and is tried again at the next call.
    TTF_Font*& f = fonts_[{file, size}];
    if (!f) f = TTF_OpenFont(file.c_str(), size);
    return f;
  }
  int width(TTF_Font* f, const std::string& text) {
    int w = 0, h = 0;
    // The whole "or" is the condition of the ?:, so an empty text or a failed measurement gives 0
    // and anything else gives w.
    return text.empty() || TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0 ? 0 : w;
  }
  // A layout as the window made it before SystemFonts: SDL_ttf's widths at the nearest whole size.
  SystemFonts::Layout layout(const std::string& text, const std::string& fontName, float size,
                             float maxWidth) {
    SystemFonts::Layout out;
    out.fontFile = SystemFonts::fileFor(fontName, text);
    // SDL_ttf is given whole sizes here, so 13.5 is measured at 14 and scaled by 13.5 / 14, about
    // 0.964. The clamp keeps tiny sizes from becoming 0.
    int whole = std::clamp(static_cast<int>(std::lround(size)), 1, 512);
    TTF_Font* f = font(out.fontFile, whole);
    float scale = size / static_cast<float>(whole);
    out.lineHeight = static_cast<float>(TTF_FontLineSkip(f)) * scale;
    // Lines are broken in the units of the whole size, so the limit is divided by the scale: 60 at
    // size 24.4 becomes about 59.02 at size 24. A limit of 0 means no wrapping and stays 0.
    auto lines = engine::breakTextLines(text, maxWidth > 0 ? maxWidth / scale : 0, [&](const std::string& t) {
      return static_cast<float>(width(f, t));
    });
    for (auto& line : lines) {
      // Widths go back to the requested size here, and the layout is as wide as its widest line.
      out.lines.push_back({line.text, line.width * scale});
      out.width = std::max(out.width, line.width * scale);
    }
    return out;
  }

 private:
  bool ready_ = false;
  // Keyed by file and size together, because each TTF_Font is opened at one size.
  std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
};

// Both comparison tests run through this list, so a text added here is checked per file and size
// and also as a layout.
const char* const kTexts[] = {
    "",
    "Hello, bubbles",
    "AVATAR To Ty We Yo LT",  // kerned pairs
    "fj gy Qp ,.;:!?'\"",     // overhangs and descenders
    "Score 12345 / 1,000,000",
    "  spaces  around  ",
    " ",
    "e\xCC\x81 n\xCC\x83 Ge\xCC\x81ne\xCC\x81ral",  // combining accents
    "你好泡泡",
    "泡泡，泡泡。「好」！",
    "第3关 Level 3",
    "\xE2\x80\x9C"
    "Quotes"
    "\xE2\x80\x9D \xE2\x80\x94 dash\xE2\x80\xA6",
    "broken \xFF\xFE bytes",
    "Line one\nLine two\n\nafter an empty line",
};

}  // namespace

TEST(SystemFontsTest, LinesHaveSdlTtfsWidthsLineSkipsAndHeights) {
  SdlTtf ttf;
  SystemFonts fonts;
  // Each text is measured with both files, so the two libraries must also agree on Chinese text in
  // the Latin font.
  for (const char* file : {SystemFonts::kLatinFontFile, SystemFonts::kCjkFontFile}) {
    for (int size : {1, 6, 9, 12, 13, 16, 20, 24, 31, 48, 97}) {
      TTF_Font* f = ttf.font(file, size);
      // An assertion and not an expectation, because the font is passed straight to SDL_ttf below.
      ASSERT_NE(f, nullptr) << file << " " << size << ": " << TTF_GetError();
      SCOPED_TRACE(std::string(file) + " at " + std::to_string(size));
      EXPECT_EQ(fonts.lineSkip(file, size), TTF_FontLineSkip(f));
      EXPECT_EQ(fonts.fontHeight(file, size), TTF_FontHeight(f));
      for (const char* text : kTexts) {
        // Each line of a text, as the layout measures it.
        for (const auto& line : engine::breakTextLines(text, 0, [](const std::string&) { return 0.0f; })) {
          EXPECT_EQ(fonts.lineWidth(file, size, line.text), ttf.width(f, line.text))
              << '"' << line.text << '"';
        }
      }
    }
  }
}

TEST(SystemFontsTest, LayoutsMatchTheOnesSdlTtfGave) {
  SdlTtf ttf;
  SystemFonts fonts;
  struct Case {
    float size;
    float maxWidth;
  };
  const Case cases[] = {{13.5f, 0}, {20, 0}, {20, 90}, {24.4f, 60}, {9.6f, 0}, {30, 150}};
  for (const char* text : kTexts) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(text) + " at " + std::to_string(c.size) + " in " + std::to_string(c.maxWidth));
      SystemFonts::Layout got;
      ASSERT_TRUE(fonts.layout(text, "Arial", c.size, c.maxWidth, &got));
      SystemFonts::Layout want = ttf.layout(text, "Arial", c.size, c.maxWidth);
      EXPECT_EQ(got.fontFile, want.fontFile);
      // Floats are compared exactly, so SystemFonts has to reach the same rounding as the
      // reference, not merely a close value.
      EXPECT_EQ(got.lineHeight, want.lineHeight);
      EXPECT_EQ(got.width, want.width);
      // Stops here on a mismatch, since the loop indexes both lists by the length of one.
      ASSERT_EQ(got.lines.size(), want.lines.size());
      for (size_t i = 0; i < got.lines.size(); ++i) {
        EXPECT_EQ(got.lines[i].text, want.lines[i].text);
        EXPECT_EQ(got.lines[i].width, want.lines[i].width);
      }
      if (c.maxWidth == 0) {
        // measure takes no width limit, so it can be compared only with layouts that were not
        // wrapped.
        EXPECT_EQ(fonts.measure(text, "Arial", c.size), (engine::Size{want.width, want.height()}));
      }
    }
  }
}

// A font file of the asset tree that FreeType cannot read is logged once and DejaVu stands in.
TEST(SystemFontsTest, AFontFileThatDoesNotOpenFallsBackToDejaVu) {
  TempDir assets;
  // The temporary stream closes at the end of this statement, so the bytes are on disk before a
  // font is opened from them.
  std::ofstream(assets / "broken.ttf") << "not a font";
  engine::FileUtils::getInstance()->addSearchPathFront(assets.path());
  // Drops lines logged earlier, so the count below belongs to this test.
  engine::takeLogLines();
  SystemFonts fonts;
  // Asked for by path, the broken file reports -1; asked for by name through layout, it is
  // replaced by the fallback font.
  EXPECT_EQ(fonts.lineWidth(assets / "broken.ttf", 12, "text"), -1);
  SystemFonts::Layout layout;
  ASSERT_TRUE(fonts.layout("text", "broken.ttf", 12, 0, &layout));
  EXPECT_EQ(layout.fontFile, SystemFonts::kLatinFontFile);
  // Size 12 is already whole, so no scaling comes between the layout's width and the integer line
  // width.
  EXPECT_EQ(layout.width, static_cast<float>(fonts.lineWidth(SystemFonts::kLatinFontFile, 12, "text")));
  auto lines = engine::takeLogLines();
  // Both lineWidth and layout met the broken file, yet one line is allowed.
  EXPECT_EQ(
      std::count_if(lines.begin(), lines.end(),
                    [](const std::string& l) { return l.find("broken.ttf unusable") != std::string::npos; }),
      1);
  // FileUtils is shared by the whole process, so the folder must not stay on the search path for
  // later tests.
  engine::FileUtils::getInstance()->clearSearchPathsFront();
}
