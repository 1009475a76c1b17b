/*
 * Answers clock and text-size requests; the destructor clears the global platform only if it is
 * still this one, so a replacement registered meanwhile stays in place.
 */
#include "engine/backends/android/AndroidPlatform.h"

#include <ctime>

namespace engine {

AndroidPlatform::~AndroidPlatform() {
  if (&getPlatform() == this) setPlatform(nullptr);
}

int64_t AndroidPlatform::wallClockSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

Size AndroidPlatform::measureText(const std::string& text, const std::string& fontName, float fontSize) {
  return measure_ ? measure_(text, fontName, fontSize) : estimateTextSize(text, fontSize);
}

}  // namespace engine
