/*
 * Turns stored text into integers and flags; the flag reader tries the two words first and hands
 * everything else to the integer reader, so both share its leniency.
 */
#include "engine/storage/StoredValue.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace engine {
namespace {

// `word` must be lower case, since only `text` is folded.
bool equalsIgnoringCase(const std::string& text, const char* word) {
  size_t i = 0;
  for (; word[i]; ++i) {
    if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
  }
  return i == text.size();
}

}  // namespace

bool parseStoredInteger(const std::string& text, int* out) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  size_t firstDigit = i;
  int64_t magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Further digits are skipped once past the int32 range, so the magnitude stays below
    // 21474836480 and cannot overflow: "99999999999" stops at 9999999999 and clamps to 2147483647.
    if (magnitude <= INT32_MAX) magnitude = magnitude * 10 + (text[i] - '0');
  }
  if (i == firstDigit) return false;
  int64_t value = negative ? -magnitude : magnitude;
  *out = static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
  return true;
}

bool parseStoredFlag(const std::string& text, bool* out) {
  if (equalsIgnoringCase(text, "true")) return *out = true, true;
  if (equalsIgnoringCase(text, "false")) return *out = false, true;
  int value;
  if (!parseStoredInteger(text, &value)) return false;
  *out = value != 0;
  return true;
}

}  // namespace engine
