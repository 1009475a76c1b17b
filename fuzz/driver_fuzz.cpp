// libFuzzer: the headless driver's command line and its commands. The first input line is read as
// the driver's options (parsed only: a fuzzed --data must not create folders anywhere); the other
// lines are commands to a driver on the shipped assets, each answered by exactly one line of JSON.
// Commands that would run for minutes of frames are left out: their cost, not their parsing, grows.
#include <jansson.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "apps/driver/Driver.h"
#include "apps/driver/AppCommands.h"
#include "apps/driver/GameCommands.h"
#include "apps/driver/HostCommands.h"
#include "apps/driver/UiCommands.h"
#include "engine/base/Log.h"
#include "fuzz/FuzzSupport.h"

namespace {

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Whether a command asks for more than a few seconds of frames.
bool tooLong(const std::vector<std::string>& w) {
  if (w.size() < 2) return false;
  double n = std::strtod(w[1].c_str(), nullptr);
  if (w[0] == "frames") return !(n <= 300);
  if (w[0] == "wait" || w[0] == "settle") return !(n <= 5);
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input = fuzz::text(data, size);
  std::vector<std::string> lines;
  for (size_t start = 0; start <= input.size() && lines.size() < 12;) {
    size_t end = input.find('\n', start);
    if (end == std::string::npos) end = input.size();
    lines.push_back(input.substr(start, end - start));
    start = end + 1;
  }

  std::vector<std::string> optionWords = words(lines.empty() ? "" : lines[0]);
  std::vector<char*> argv{const_cast<char*>("bubble-sim")};
  for (std::string& w : optionWords) argv.push_back(w.data());
  sim::Options parsed;
  std::string error;
  sim::parseOptions(static_cast<int>(argv.size()), argv.data(), &parsed, &error);

  sim::Options options;
  options.assets = fuzz::assetTree();
  options.data = fuzz::scratchFolder() + "data";
  options.now = 1700000000;
  options.seeded = true;
  options.seed = 3;
  {
    sim::Driver driver(options);
    sim::addGameCommands(driver);
    sim::addHostCommands(driver);
    sim::addUiCommands(driver);
    sim::addAppCommands(driver);
    bool quit = false;
    for (size_t i = 1; i < lines.size() && !quit; ++i) {
      if (tooLong(words(lines[i]))) continue;
      std::string answer = driver.handle(lines[i], &quit);
      json_t* parsedAnswer = json_loads(answer.c_str(), 0, nullptr);
      if (!json_is_object(parsedAnswer) || answer.find('\n') != std::string::npos) std::abort();
      json_decref(parsedAnswer);
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(options.data, ignored);
  engine::takeLogLines();
  return 0;
}
