/*
 * Parses a text file into key and text pairs, caches them at the first lookup, and builds
 * formatted strings on top of that lookup. The language is asked for only while the cache is
 * empty, so a later change of device language has no effect once texts are loaded. A file that
 * yields no pairs leaves the cache empty, and the next lookup reads again.
 */
#include "Classes/services/LocalizedString.h"

#include <map>
#include <set>

#include "engine/platform/Device.h"
#include "engine/storage/FileUtils.h"

namespace {

void trim(std::string& s, const char* characters) {
  size_t begin = s.find_first_not_of(characters);
  if (begin == std::string::npos) {
    s.clear();
    return;
  }
  s = s.substr(begin, s.find_last_not_of(characters) - begin + 1);
}

void trimFront(std::string& s, char c) {
  size_t first = s.find_first_not_of(c);
  s.erase(0, first == std::string::npos ? s.size() : first);
}
void trimBack(std::string& s, char c) {
  size_t last = s.find_last_not_of(c);
  s.erase(last == std::string::npos ? 0 : last + 1);
}

// Backslash + "n" is a line break; no other escape exists.
std::string unescapeLineBreaks(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // A backslash at the very end is copied as it is. Two backslashes and an "n" give one
    // backslash and a line break, since only the second pairs with the "n".
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::map<std::string, std::string>& cache() {
  static std::map<std::string, std::string> texts;  // never emptied: callers keep pointers into it
  return texts;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> parseLocalizedText(const std::string& fileBytes) {
  std::vector<std::pair<std::string, std::string>> pairs;
  std::set<std::string> seen;
  // Every text file ends with a line feed; its last byte is not part of the text.
  std::string text = fileBytes.empty() ? std::string() : fileBytes.substr(0, fileBytes.size() - 1);
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // Advanced before the skips below, so that a skipped line cannot be read again for ever.
    start = end + 1;
    // A marker anywhere drops the whole line. It takes four slashes, so a text holding a plain
    // "//" is kept.
    if (line.find("/*") != std::string::npos || line.find("////") != std::string::npos) continue;
    size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    // The character before "=" is the format's space or the key's closing quote.
    std::string key = line.substr(0, equals == 0 ? 0 : equals - 1);
    trim(key, " \t");
    trim(key, "\"");
    std::string value = line.substr(equals + 1);
    trim(value, " \t");
    trimFront(value, '"');
    // The order follows the nesting: from "Go"; the front quote goes first, then the semicolon,
    // and only then is the closing quote at the end where it can be trimmed.
    trimBack(value, ';');
    trimBack(value, '"');
    value = unescapeLineBreaks(value);
    if (seen.insert(key).second) pairs.emplace_back(std::move(key), std::move(value));
    if (end == text.size()) break;
  }
  return pairs;
}

// On a miss the caller's own pointer comes back, so that result lives only as long as the string
// passed in.
const char* LocalizedString(const char* key, const char* /*comment*/) {
  auto& texts = cache();
  if (texts.empty()) {
    std::string name = engine::getDeviceLanguage() == "zh" ? "share/local/Localized_zh" : "share/local/Localized_en";
    for (auto& [k, v] : parseLocalizedText(engine::FileUtils::getInstance()->getStringFromFile(name))) {
      texts.emplace(std::move(k), std::move(v));
    }
  }
  auto it = texts.find(key);
  return it != texts.end() && !it->second.empty() ? it->second.c_str() : key;
}

namespace {

// The text of `key` with its first "%<conversion>" replaced by `value` and "%%" by a percent sign.
std::string substituteFirst(const char* key, char conversion, const std::string& value) {
  std::string format = LocalizedString(key, nullptr);
  std::string out;
  bool used = false;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size()) {
      if (format[i + 1] == '%') {
        out += '%';
        ++i;
        continue;
      }
      // Only the first match is replaced, and the inserted value is not scanned again: "%d of %d,
      // 100%%" with 3 gives "3 of %d, 100%".
      if (format[i + 1] == conversion && !used) {
        out += value;
        used = true;
        ++i;
        continue;
      }
    }
    out += format[i];
  }
  return out;
}

}  // namespace

std::string formatLocalized(const char* key, long long number) { return substituteFirst(key, 'd', std::to_string(number)); }

std::string formatLocalizedText(const char* key, const std::string& text) { return substituteFirst(key, 's', text); }

std::string labelledNumber(const char* key, long long number) {
  return std::string(LocalizedString(key, nullptr)) + ": " + std::to_string(number);
}
