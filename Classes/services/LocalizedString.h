// The text of a key in the device language ("share/local/Localized_en" or "Localized_zh"),
// read once per process into a cache; a missing or empty text gives the key itself.
// The returned pointer stays valid for the process.
#pragma once
#include <string>
#include <utility>
#include <vector>

const char* LocalizedString(const char* key, const char* comment);

// A localised text used as a format for one number: its first "%d" becomes `number` and "%%" a
// percent sign; any other conversion stays as written. Texts come from translators, so they are
// never handed to printf.
std::string formatLocalized(const char* key, long long number);
// The same for one text: its first "%s" becomes `text` ("Version %s").
std::string formatLocalizedText(const char* key, const std::string& text);
// "<text of key>: <number>", the form of the dialogs' score and coin lines.
std::string labelledNumber(const char* key, long long number);

// The (key, text) pairs that one text file defines, in file order, first definition of a key
// only. Exposed for tests and the asset checks.
std::vector<std::pair<std::string, std::string>> parseLocalizedText(const std::string& fileBytes);
