// Texts of the localised files used as printf formats ("Rung %d", "Version %s"). The text files
// are data that translators edit, so a text is handed to printf only when its conversions fit the
// argument: at most one conversion of the argument's kind ("%d" / "%i" for a number, "%s" for a
// text, with flags, width and precision), and "%%" for a percent sign. Any other text is shown as
// it stands rather than read as a format.
#pragma once
#include <string>

std::string formatText(const char* format, int value);
std::string formatText(const char* format, const char* value);
// LocalizedString(key) used as the format.
std::string formatLocalized(const char* key, int value);
std::string formatLocalized(const char* key, const char* value);
// "<localised key>: <value>", the caption of a number ("Score: 0").
std::string captionLocalized(const char* key, int value);
