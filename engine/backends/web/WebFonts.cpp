/*
 * Measures text through the page's script and lays it out in lines. layout picks one font for the
 * whole text, scales its metrics by the size and lets the line breaker call lineWidth for its
 * candidates; measure reduces that to a box. Metrics and widths are kept, since finding them means
 * a call into the script.
 */
#include "engine/backends/web/WebFonts.h"

#include <emscripten.h>

#include <algorithm>

extern "C" {
// Both in WebLibrary.js.
double bc_web_text_width(int font, double size, const char* text);
void bc_web_font_metrics(int font, float* ascentAndDescent);
}

namespace engine {

const WebFonts::Metrics& WebFonts::metrics(Font font) {
  if (!haveMetrics_[font]) {
    float values[2] = {0, 0};
    bc_web_font_metrics(font, values);
    // Without a positive ascent the default metrics stay, and the flag below is set either way, so
    // the script is asked once per font.
    if (values[0] > 0) metrics_[font] = Metrics{values[0], values[1]};
    haveMetrics_[font] = true;
  }
  return metrics_[font];
}

float WebFonts::lineWidth(Font font, float fontSize, const std::string& text) {
  if (text.empty()) return 0;
  std::string key = std::to_string(font) + '\x1f' + std::to_string(fontSize) + '\x1f' + text;
  if (auto it = widths_.find(key); it != widths_.end()) return it->second;
  // A full cache is emptied whole; a lost width is simply measured again.
  if (widths_.size() >= kMaxCachedWidths) widths_.clear();
  float width = static_cast<float>(bc_web_text_width(font, fontSize, text.c_str()));
  widths_.emplace(std::move(key), width);
  return width;
}

WebFonts::Layout WebFonts::layout(const std::string& text, float fontSize, float maxWidth) {
  Layout out;
  out.font = fontFor(text);
  const Metrics& m = metrics(out.font);
  out.ascent = m.ascent * fontSize;
  out.lineHeight = (m.ascent + m.descent) * fontSize;
  out.lines = breakTextLines(text, maxWidth, [&](const std::string& line) { return lineWidth(out.font, fontSize, line); });
  for (const auto& line : out.lines) out.width = std::max(out.width, line.width);
  return out;
}

Size WebFonts::measure(const std::string& text, float fontSize) {
  if (fontSize <= 0) return {0, 0};
  Layout l = layout(text, fontSize, 0);
  // At size 20 the default metrics give lines of 23.4, so two lines are 46.8 high.
  return {l.width, l.lineHeight * static_cast<float>(l.lines.size())};
}

}  // namespace engine
