// Base64 decoding (RFC 4648 standard alphabet), as used by TMX layer data.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

// Decodes `text`, skipping white space anywhere in it (Tiled indents and breaks the encoded data).
// Padding with '=' may be left out; when present it must complete the last group of four and be
// followed by nothing but white space. Empty when the text has a character outside the alphabet,
// misplaced padding, or a dangling single character.
std::optional<std::vector<uint8_t>> base64Decode(std::string_view text);

}  // namespace engine
