// libFuzzer: the game's text formats (stage table, localized texts, plists) never crash on bad input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Classes/services/LocalizedString.h"
#include "Classes/services/StageTable.h"
#include "engine/base/Plist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<StageInfo> stages;
  std::string error;
  parseStageTable(text, &stages, &error);
  parseLocalizedText(text);
  engine::parsePlist(text, &error);
  return 0;
}
