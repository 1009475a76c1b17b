// bubble-sim: the whole game headless on a virtual clock, one JSON answer per command line.
// `bubble-sim replay FILE` plays a recorded run back instead and checks every shot.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "apps/driver/AppCommands.h"
#include "Classes/screens/KeyboardFocus.h"
#include "apps/driver/Driver.h"
#include "apps/driver/GameCommands.h"
#include "apps/driver/HostCommands.h"
#include "apps/driver/Replay.h"
#include "apps/bubble-sim/ScreenshotCommand.h"
#include "apps/driver/UiCommands.h"

namespace {

void addCommands(sim::Driver& driver) {
  sim::addGameCommands(driver);
  sim::addHostCommands(driver);
  sim::addUiCommands(driver);
  sim::addAppCommands(driver);
  KeyboardFocus::install();
  sim::addScreenshotCommand(driver);
}

}  // namespace

int main(int argc, char** argv) {
  // `replay FILE...`: the files up to the first option, each played on a fresh driver in this
  // process (a test of many files pays for one start only).
  std::vector<std::string> replays;
  bool replaying = argc >= 2 && std::string(argv[1]) == "replay";
  if (replaying) {
    int first = 2;
    while (first < argc && std::strncmp(argv[first], "--", 2) != 0) replays.push_back(argv[first++]);
    argv[first - 1] = argv[0];  // the options after the files are parsed as usual
    argc -= first - 1;
    argv += first - 1;
  }
  sim::Options options;
  std::string error;
  bool parsed = sim::parseOptions(argc, argv, &options, &error);
  if (parsed && replaying && replays.empty()) parsed = false, error = "replay needs a file";
  if (parsed && replays.size() > 1 && !options.record.empty())
    parsed = false, error = "a replay is recorded again from one file at a time";
  if (!parsed) {
    std::fprintf(stderr, "bubble-sim: %s\n", error.c_str());
    std::fprintf(stderr,
                 "usage: bubble-sim [--assets DIR] [--overlay DIR] [--data DIR] [--now EPOCH] [--seed N]\n"
                 "                  [--lang en|zh] [--window-height H] [--online KEY=VALUE]... [--record FILE]\n"
                 "                  [--reduced-motion]\n"
                 "       bubble-sim replay FILE... [--assets DIR] [--overlay DIR] [--reduced-motion]\n"
                 "       bubble-sim replay FILE --record NEW   (the same inputs recorded again)\n");
    return 2;
  }
  if (replaying) {
    // The worst outcome decides: 2 for a file that cannot be read, else 1 for any difference.
    int status = 0;
    for (const std::string& file : replays)
      status = std::max(status, sim::runReplay(file, options, addCommands, options.record));
    return status;
  }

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
    // A replay holds inputs only: what else would change the game (the store, an imported file)
    // could not be played back, so it is refused while recording.
    if (recording && !sim::isReplayInput(line) && !sim::leavesTheGameAlone(line)) {
      std::cout << "{\"error\":\"not while recording a replay: a replay holds only inputs\"}" << std::endl;
      continue;
    }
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
