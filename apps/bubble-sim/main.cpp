// bubble-sim: the whole game headless on a virtual clock, one JSON answer per command line.
#include <cstdio>
#include <iostream>
#include <string>

#include "apps/bubble-sim/AppCommands.h"
#include "apps/bubble-sim/Driver.h"
#include "apps/bubble-sim/GameCommands.h"
#include "apps/bubble-sim/HostCommands.h"
#include "apps/bubble-sim/ScreenshotCommand.h"
#include "apps/bubble-sim/UiCommands.h"

int main(int argc, char** argv) {
  sim::Options options;
  std::string error;
  if (!sim::parseOptions(argc, argv, &options, &error)) {
    std::fprintf(stderr, "bubble-sim: %s\n", error.c_str());
    std::fprintf(stderr,
                 "usage: bubble-sim [--assets DIR] [--overlay DIR] [--data DIR] [--now EPOCH] [--seed N]\n"
                 "                  [--lang en|zh] [--window-height H] [--online KEY=VALUE]...\n");
    return 2;
  }
  sim::Driver driver(options);
  sim::addGameCommands(driver);
  sim::addHostCommands(driver);
  sim::addUiCommands(driver);
  sim::addAppCommands(driver);
#ifdef BUBBLE_HAVE_SDL
  sim::addScreenshotCommand(driver);
#else
  driver.addCommand("screenshot", [](const std::vector<std::string>&, std::string* error) -> json_t* {
    *error = "built without the SDL back end";
    return nullptr;
  });
#endif
  bool quit = false;
  for (std::string line; !quit && std::getline(std::cin, line);) {
    std::cout << driver.handle(line, &quit) << std::endl;
  }
  return 0;
}
