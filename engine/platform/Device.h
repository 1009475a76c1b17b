// Facts about the device the game runs on: its language.
#pragma once
#include <string>

namespace engine {

// Two-letter language code of the device ("en", "zh", …). The default comes from the LANG
// environment variable ("en" when unset); the driver's --lang sets it.
std::string getDeviceLanguage();
void setDeviceLanguage(const std::string& code);

}  // namespace engine
