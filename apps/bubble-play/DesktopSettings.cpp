/*
 * Adds three entries to the settings dialog, each a pair of closures: one returns the entry's
 * label, the other takes the PauseLayer, does the work and returns a short result text. Export and
 * import share one progress file and write the reason of a failure to stderr, while the dialog is
 * given only a localized text. The calm entry builds its label from the engine's current flag, so
 * it follows changes made elsewhere.
 */
#include "apps/bubble-play/DesktopSettings.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "Classes/dialogs/PauseLayer.h"
#include "Classes/dialogs/SettingsExtras.h"
#include "Classes/services/LocalizedString.h"
#include "Classes/services/ProgressTransfer.h"
#include "engine/base/Motion.h"
#include "engine/storage/UserDefault.h"

namespace {

std::string text(const char* key) { return LocalizedString(key, nullptr); }

}  // namespace

// With HOME unset or empty the file lands in the current folder.
std::string defaultProgressFile() {
  const char* home = std::getenv("HOME");
  return (std::filesystem::path(home && *home ? home : ".") / "bubblecore-progress.json").string();
}

void installDesktopSettings(const std::string& progressFile) {
  setSettingsExtras({
      {[] { return text("setting_export"); },
       [progressFile](PauseLayer&) {
         // The path is captured by value, as the entry runs after installDesktopSettings has
         // returned.
         std::string error, file = progressFile;
         if (!exportProgressToFile(file, &error)) {
           std::fprintf(stderr, "bubble-play: progress export: %s\n", error.c_str());
           return text("setting_failed");
         }
         std::fprintf(stderr, "bubble-play: progress saved to %s\n", file.c_str());
         return text("setting_saved");
       }},
      {[] { return text("setting_import"); },
       [progressFile](PauseLayer& dialog) {
         std::string error, file = progressFile;
         if (!importProgressFromFile(file, &error)) {
           std::fprintf(stderr, "bubble-play: progress import refused, nothing changed: %s\n", error.c_str());
           return text("setting_refused");
         }
         std::fprintf(stderr, "bubble-play: progress loaded from %s\n", file.c_str());
         // The import may have changed settings that the open dialog shows as toggles.
         dialog.updateToggleButtons();
         return text("setting_loaded");
       }},
      {[] { return text(engine::isReducedMotion() ? "setting_calm_on" : "setting_calm_off"); },
       [](PauseLayer&) {
         bool calm = !engine::isReducedMotion();
         // Stored for later starts, where main reads the same key, then applied to this run.
         engine::UserDefault::getInstance()->setBoolForKey(kReducedMotionKey, calm);
         engine::setReducedMotion(calm);
         return text(calm ? "setting_calm_on" : "setting_calm_off");
       }},
  });
}
