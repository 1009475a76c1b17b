/*
 * Keeps the device's language and identifier as two process-wide strings, each built on first use
 * and reached by its getter and setter through one shared accessor. LANG is read once, on the
 * first call of either language function.
 */
#include "engine/platform/Device.h"

#include <cctype>
#include <cstdlib>

namespace engine {
namespace {

std::string& language() {
  static std::string code = [] {
    // "zh_CN.UTF-8" is "zh"; "C", "POSIX" and "C.UTF-8" name no language and count as English.
    const char* lang = std::getenv("LANG");
    std::string value = lang ? lang : "";
    value = value.substr(0, value.find_first_of("_.@"));
    // Longer codes fall back too: "fil_PH" is cut to "fil", three letters, and gives "en".
    bool letters = value.size() == 2 && std::islower(static_cast<unsigned char>(value[0])) &&
                   std::islower(static_cast<unsigned char>(value[1]));
    return letters ? value : std::string("en");
  }();
  return code;
}

std::string& deviceId() {
  static std::string id = "desktop-device";
  return id;
}

}  // namespace

std::string getDeviceLanguage() { return language(); }
void setDeviceLanguage(const std::string& code) { language() = code; }
std::string getDeviceId() { return deviceId(); }
void setDeviceId(const std::string& id) { deviceId() = id; }

}  // namespace engine
