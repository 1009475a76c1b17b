/*
 * Chooses the asset password as text, from the environment or the build, and separately turns
 * UTF-8 text into UTF-16LE bytes. The choosing functions don't encode, so their result still has
 * to go through the encoder. Decoding is strict: the first malformed sequence discards everything,
 * so an empty result can mean bad input as well as an empty string.
 */
#include "crypto/AssetPassword.h"

#include <cstdlib>

#ifndef BUBBLE_ASSET_PASSWORD
#define BUBBLE_ASSET_PASSWORD "Rq7vTm2XpL9d"
#endif

namespace {

void appendUnit(std::vector<uint8_t>& out, uint32_t unit) {
  out.push_back(static_cast<uint8_t>(unit & 0xFF));
  out.push_back(static_cast<uint8_t>(unit >> 8));
}

}  // namespace

std::string defaultAssetPassword() { return BUBBLE_ASSET_PASSWORD; }

std::vector<uint8_t> encodeAssetPassword(const std::string& utf8) {
  std::vector<uint8_t> out;
  out.reserve(utf8.size() * 2);
  size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<uint8_t>(utf8[i]);
    uint32_t codePoint = 0;
    size_t continuations = 0;
    uint32_t smallest = 0;  // anything below is an overlong form
    if (lead < 0x80) {
      codePoint = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      codePoint = lead & 0x1F;
      continuations = 1;
      smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      codePoint = lead & 0x0F;
      continuations = 2;
      smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      codePoint = lead & 0x07;
      continuations = 3;
      smallest = 0x10000;
    } else {
      return {};
    }
    // Checked before the loop reads ahead, so a sequence cut off at the end of the string is
    // rejected.
    if (utf8.size() - i - 1 < continuations) return {};
    for (size_t k = 1; k <= continuations; ++k) {
      const auto next = static_cast<uint8_t>(utf8[i + k]);
      if ((next & 0xC0) != 0x80) return {};
      codePoint = (codePoint << 6) | (next & 0x3F);
    }
    if (codePoint < smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
      return {};
    }
    i += 1 + continuations;

    if (codePoint < 0x10000) {
      appendUnit(out, codePoint);
    } else {
      // Beyond 16 bits a surrogate pair is needed: U+1F600 leaves 0xF600, whose upper bits give
      // 0xD83D and lower ten bits 0xDE00.
      codePoint -= 0x10000;
      appendUnit(out, 0xD800 | (codePoint >> 10));
      appendUnit(out, 0xDC00 | (codePoint & 0x3FF));
    }
  }
  return out;
}

std::string assetPasswordFromEnvironment() {
  const char* value = std::getenv("BUBBLECORE_ASSET_PASSWORD");
  return value != nullptr && *value != '\0' ? std::string(value) : defaultAssetPassword();
}
