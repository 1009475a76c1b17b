// bubble-sim: the whole game headless on a virtual clock, one JSON answer per command line.
// `bubble-sim replay FILE` plays a recorded run back instead and checks every shot.
#include <cstdio>
#include <iostream>
#include <string>

#include "apps/bubble-sim/AppCommands.h"
#include "Classes/screens/KeyboardFocus.h"
#include "apps/bubble-sim/Driver.h"
#include "apps/bubble-sim/GameCommands.h"
#include "apps/bubble-sim/HostCommands.h"
#include "apps/bubble-sim/Replay.h"
#include "apps/bubble-sim/ScreenshotCommand.h"
#include "apps/bubble-sim/SolveCommand.h"
#include "apps/bubble-sim/UiCommands.h"

namespace {

void addCommands(sim::Driver& driver) {
  sim::addGameCommands(driver);
  sim::addHostCommands(driver);
  sim::addUiCommands(driver);
  sim::addAppCommands(driver);
  sim::addSolveCommand(driver);
  KeyboardFocus::install();
  sim::addScreenshotCommand(driver);
}

}  // namespace

int main(int argc, char** argv) {
  std::string replay;
  if (argc >= 3 && std::string(argv[1]) == "replay") {
    replay = argv[2];
    argv[2] = argv[0];  // the options after the file are parsed as usual
    argc -= 2;
    argv += 2;
  }
  sim::Options options;
  std::string error;
  if (!sim::parseOptions(argc, argv, &options, &error) || (!replay.empty() && !options.record.empty())) {
    if (error.empty()) error = "a replay cannot be recorded";
    std::fprintf(stderr, "bubble-sim: %s\n", error.c_str());
    std::fprintf(stderr,
                 "usage: bubble-sim [--assets DIR] [--overlay DIR] [--data DIR] [--now EPOCH] [--seed N]\n"
                 "                  [--lang en|zh] [--window-height H] [--online KEY=VALUE]... [--record FILE]\n"
                 "                  [--reduced-motion]\n"
                 "       bubble-sim replay FILE [--assets DIR] [--overlay DIR] [--reduced-motion]\n");
    return 2;
  }
  if (!replay.empty()) return sim::runReplay(replay, options, addCommands);

  sim::ReplayRecorder recorder;
  bool recording = !options.record.empty();
  if (recording) sim::makeRepeatable(&options);
  sim::Driver driver(options);
  addCommands(driver);
  if (recording) {
    if (!recorder.open(options.record, options, &error)) {
      std::fprintf(stderr, "bubble-sim: %s\n", error.c_str());
      return 2;
    }
    driver.setFrameObserver([&recorder] { recorder.frame(); });
  }
  bool quit = false;
  for (std::string line; !quit && std::getline(std::cin, line);) {
    if (recording) recorder.beforeCommand();
    std::string answer = driver.handle(line, &quit);
    if (recording) recorder.afterCommand(line, answer);
    std::cout << answer << std::endl;
  }
  if (recording) {
    driver.setFrameObserver(nullptr);
    recorder.finish();
  }
  return 0;
}
