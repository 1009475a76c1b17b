// System fonts in the page: the same fonts as the desktop (DejaVu Sans; WenQuanYi Micro Hei for
// CJK text), loaded by the page as web fonts before the game starts, measured by the canvas.
// Line breaking is the engine's own (TextLayout), so measuring and drawing agree.
#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Types.h"
#include "engine/platform/TextLayout.h"

namespace engine {

class WebFonts {
 public:
  enum Font { kLatin = 0, kCjk = 1 };
  struct Metrics {
    float ascent = 0.93f, descent = 0.24f;  // per unit of font size
  };
  struct Layout {
    Font font = kLatin;
    std::vector<TextLine> lines;  // widths in design units
    float lineHeight = 0, ascent = 0, width = 0;
  };

  static Font fontFor(const std::string& text) { return containsCjk(text) ? kCjk : kLatin; }
  const Metrics& metrics(Font font);
  float lineWidth(Font font, float fontSize, const std::string& text);
  Layout layout(const std::string& text, float fontSize, float maxWidth);
  Size measure(const std::string& text, float fontSize);

  // Widths kept before the cache starts again.
  static constexpr size_t kMaxCachedWidths = 8192;

 private:
  bool haveMetrics_[2] = {false, false};
  Metrics metrics_[2];
  std::unordered_map<std::string, float> widths_;
};

}  // namespace engine
