// libFuzzer: an arbitrary stage table parses or fails cleanly, and what it gives serves the
// progress store's star totals and every stage's shooter colours without a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Classes/services/GameData.h"
#include "Classes/services/StageTable.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The star totals read best scores from the progress store: keep it out of the working folder.
  static bool ready = [] {
    engine::FileUtils::getInstance()->setWritablePath(fuzz::scratchFolder());
    engine::UserDefault::reset();
    return true;
  }();
  (void)ready;
  std::vector<StageInfo> stages;
  std::string error;
  if (parseStageTable(fuzz::text(data, size), &stages, &error)) {
    GameData* game = GameData::getInstance();
    game->clearStages();
    for (const StageInfo& stage : stages) game->addStage(stage);
    game->getOwnTotalStarsCount();
    for (size_t i = 0; i < game->getStageCount(); ++i) starsForScore(0, *game->getStage(static_cast<int>(i)));
    game->clearStages();
  }
  parseLenientInt(fuzz::text(data, size).c_str());
  return 0;
}
