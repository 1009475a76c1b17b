// Moving the player's progress between installations: every progress key of the store, and the
// host's once-per-key grant flags, in a versioned JSON file with a SHA-256 checksum.
//
// An import checks everything (format, version, checksum, every key name, kind and range) before
// it changes anything, and then replaces the progress in one store transaction. Grant flags are
// only ever added, never cleared, so that importing an older file cannot make a grant claimable
// again. Main thread only, like GameData.
#pragma once
#include <string>

inline constexpr int kProgressFileVersion = 1;

// The file's text for the progress stored now.
std::string exportProgress();
// Writes exportProgress() to `path` (through a temporary file renamed into place). False with a
// reason in *error.
bool exportProgressToFile(const std::string& path, std::string* error);

// Replaces the progress with the file's; false with the reason in *error, and then nothing has
// changed.
bool importProgress(const std::string& text, std::string* error);
bool importProgressFromFile(const std::string& path, std::string* error);
