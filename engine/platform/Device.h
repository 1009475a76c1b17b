// Facts about the device the game runs on: its language and its identifier.
#pragma once
#include <string>

namespace engine {

// Two-letter language code of the device ("en", "zh", …). The default comes from the LANG
// environment variable ("en" when unset); the driver's --lang sets it.
std::string getDeviceLanguage();
void setDeviceLanguage(const std::string& code);

// The identifier the host gives the device (the phone's glue hands one over at start);
// "desktop-device" until then.
std::string getDeviceId();
void setDeviceId(const std::string& id);

}  // namespace engine
