/*
 * Decodes Base64 by looking up each character in a 256-entry table built at compile time and
 * shifting its six bits into a group. The loop writes three bytes for each full group of four
 * characters, and the switch after it turns a shorter last group into one or two bytes.
 */
#include "engine/base/Base64.h"

#include <array>

namespace engine {

namespace {

// The marks are negative so that they cannot be mistaken for the alphabet's values, 0 to 63.
constexpr int kInvalid = -1;
constexpr int kWhiteSpace = -2;
constexpr int kPadding = -3;

constexpr std::array<int, 256> makeTable() {
  std::array<int, 256> table{};
  table.fill(kInvalid);
  constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (size_t i = 0; i < alphabet.size(); ++i) {
    // Where char is signed, a byte above 127 would give a negative index without the cast.
    table[static_cast<unsigned char>(alphabet[i])] = static_cast<int>(i);
  }
  for (char c : std::string_view(" \t\r\n\f\v")) table[static_cast<unsigned char>(c)] = kWhiteSpace;
  table['='] = kPadding;
  return table;
}

constexpr std::array<int, 256> kTable = makeTable();

}  // namespace

std::optional<std::vector<uint8_t>> base64Decode(std::string_view text) {
  std::vector<uint8_t> out;
  // Seven characters need 7 / 4 * 3 + 2 = 5 bytes: one full group and a two-byte tail.
  out.reserve(text.size() / 4 * 3 + 2);
  uint32_t bits = 0;
  int pending = 0;  // characters of the current group of four seen so far
  int padding = 0;
  for (char c : text) {
    int value = kTable[static_cast<unsigned char>(c)];
    if (value == kWhiteSpace) continue;
    if (value == kInvalid) return std::nullopt;
    if (value == kPadding) {
      // "x=" can never be valid: a single character carries only six bits.
      if (pending + padding < 2) return std::nullopt;
      ++padding;
      if (pending + padding > 4) return std::nullopt;
      continue;
    }
    if (padding > 0) return std::nullopt;  // data after padding
    bits = (bits << 6) | static_cast<uint32_t>(value);
    if (++pending == 4) {
      out.push_back(static_cast<uint8_t>(bits >> 16));
      out.push_back(static_cast<uint8_t>(bits >> 8));
      out.push_back(static_cast<uint8_t>(bits));
      bits = 0;
      pending = 0;
    }
  }
  if (padding > 0 && pending + padding != 4) return std::nullopt;
  switch (pending) {
    case 0:
      break;
    case 1:
      return std::nullopt;
    case 2:
      // Two characters hold 12 bits, of which the low four are dropped: "QQ" gives 0x410, hence
      // the byte 0x41.
      out.push_back(static_cast<uint8_t>(bits >> 4));
      break;
    case 3:
      out.push_back(static_cast<uint8_t>(bits >> 10));
      out.push_back(static_cast<uint8_t>(bits >> 2));
      break;
  }
  return out;
}

}  // namespace engine
