#include "engine/platform/Device.h"

#include <cstdlib>

namespace engine {
namespace {

std::string& language() {
  static std::string code = [] {
    const char* lang = std::getenv("LANG");
    std::string value = lang && lang[0] ? lang : "en";
    return value.substr(0, 2);
  }();
  return code;
}

}  // namespace

std::string getDeviceLanguage() { return language(); }
void setDeviceLanguage(const std::string& code) { language() = code; }

}  // namespace engine
