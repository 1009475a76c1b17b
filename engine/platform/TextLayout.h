// Line breaking for system-font text, shared by every back end that draws it: a back end measures
// lines in its own font, this decides where they end. Measuring and drawing go through the same
// breaks, so a label's content size is the size of what is drawn.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

struct TextLine {
  std::string text;
  float width = 0;  // as the measure function gave it
};

// Whether the text holds CJK ideographs, kana, hangul or full-width forms.
bool containsCjk(const std::string& text);

// Lines break at '\n' and, when maxWidth > 0, before the word (or CJK character) that would cross
// it; a word wider than maxWidth keeps a line of its own. `width` measures one line of text.
std::vector<TextLine> breakTextLines(const std::string& text, float maxWidth,
                                     const std::function<float(const std::string&)>& width);

}  // namespace engine
