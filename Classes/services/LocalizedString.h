// The text of a key in the device language ("share/local/Localized_en" or "Localized_zh"),
// read once per process into a cache; a missing or empty text gives the key itself.
// The returned pointer stays valid for the process.
#pragma once
#include <string>
#include <utility>
#include <vector>

const char* LocalizedString(const char* key, const char* comment);

// The (key, text) pairs that one text file defines, in file order, first definition of a key
// only. Exposed for tests and the asset checks.
std::vector<std::pair<std::string, std::string>> parseLocalizedText(const std::string& fileBytes);
