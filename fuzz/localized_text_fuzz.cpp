// libFuzzer: an arbitrary localized text file parses into pairs without a crash, and no key or text
// is longer than the file. Inputs are capped (-max_len in the Makefile): the parser is linear, and
// long inputs only slow the search down.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Classes/services/LocalizedString.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const auto& [key, text] : parseLocalizedText(fuzz::text(data, size))) {
    if (key.size() > size || text.size() > size) std::abort();
  }
  return 0;
}
