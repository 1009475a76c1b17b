// The desktop's own entries in the settings dialog: export and import of the progress (to and
// from one file, by default in the home folder) and the reduced-motion switch.
#pragma once
#include <string>

// The stored reduced-motion setting.
inline constexpr const char* kReducedMotionKey = "reduced_motion";

// The file that Export writes and Import reads unless --progress-file names another.
std::string defaultProgressFile();
void installDesktopSettings(const std::string& progressFile);
