// How the key-value store reads its text values back as numbers and flags. Stored files may come
// from older builds or other tools, so reading is lenient and never fails loudly.
#pragma once
#include <string>

namespace engine {

// Leading blanks, an optional sign and digits; whatever follows is ignored ("12abc" is 12).
// Saturates at the int32 range. False when there are no digits.
bool parseStoredInteger(const std::string& text, int* out);
// "true"/"false" in any case, else a number that is true when not zero. False when neither.
bool parseStoredFlag(const std::string& text, bool* out);

}  // namespace engine
