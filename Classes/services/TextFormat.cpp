/*
 * Fills one value into a text that is checked before printf sees it. The formatting functions take
 * or look up the text and pass it to the template below, which asks fitsOneConversion and returns
 * the text unchanged on a refusal.
 */
#include "Classes/services/TextFormat.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Classes/services/LocalizedString.h"

namespace {

// True when `format` holds at most one conversion and it is `kind` ('d' also admits 'i').
bool fitsOneConversion(const char* format, char kind) {
  int conversions = 0;
  for (const char* p = format; *p; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '%') continue;
    while (*p && std::strchr("-+ 0#", *p)) ++p;
    while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
    if (*p == '.') {
      ++p;
      while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
    }
    // A lone '%' at the end leaves p on the terminator, which matches no kind, so the scan returns
    // before stepping past it. "%ld" and "%*d" fail here too, as 'l' and '*' are not skipped.
    bool fits = *p == kind || (kind == 'd' && *p == 'i');
    if (!fits || ++conversions > 1) return false;
  }
  return true;
}

template <class T>
std::string format(const char* text, char kind, T value) {
  if (!text) return "";
  if (!fitsOneConversion(text, kind)) return text;
  // This call only measures; the buffer adds one byte for the terminator.
  int length = std::snprintf(nullptr, 0, text, value);
  if (length < 0) return text;
  std::vector<char> out(static_cast<size_t>(length) + 1);
  std::snprintf(out.data(), out.size(), text, value);
  return std::string(out.data(), static_cast<size_t>(length));
}

}  // namespace

std::string formatText(const char* text, int value) { return format(text, 'd', value); }

std::string formatText(const char* text, const char* value) { return format(text, 's', value ? value : ""); }

std::string formatLocalized(const char* key, int value) { return formatText(LocalizedString(key, ""), value); }

std::string formatLocalized(const char* key, const char* value) {
  return formatText(LocalizedString(key, ""), value);
}

std::string captionLocalized(const char* key, int value) {
  return std::string(LocalizedString(key, "")) + ": " + std::to_string(value);
}
