// Start-up, in alternating runs so that each ratio holds while the machine's speed drifts:
//  - bubble-sim as a test or tool runs it, from exec to the answer of `play 1` (the first game
//    frame) and from exec to the end of a run that only quits, against the same program built
//    without the SDL back end (bubble-sim-headless);
//  - bubble-play from exec to its first presented frame of level 1 (`--frames 1`), against a
//    program of ours on the same back end that presents one frame of an empty scene
//    (bubble-present-floor). Both draw with SDL's offscreen video driver, so no display is needed.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchEnvironment.h"

extern char** environ;

namespace {

// Wall seconds of one run of `args` fed `input`: until its answer number `answers` when that is
// above 0, else until it has ended. Negative when it could not run or failed.
double timeRun(const std::vector<std::string>& args, const std::string& input, int answers = 0) {
  int in[2], out[2];
  if (pipe(in) != 0) return -1;
  if (pipe(out) != 0) {
    close(in[0]), close(in[1]);
    return -1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_addclose(&actions, in[1]);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(out[1]);
  if (spawned != 0) {
    close(in[1]), close(out[0]);
    return -1;
  }
  ssize_t ignored = write(in[1], input.data(), input.size());
  (void)ignored;
  close(in[1]);
  double seconds = -1;
  int lines = 0;
  char buffer[4096];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
    for (ssize_t i = 0; i < n; ++i) {
      if (buffer[i] == '\n' && ++lines == answers) {
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      }
    }
  }
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (answers <= 0) seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

// `pairs` runs of each command taking turns (arguments and input): the medians of their times in
// milliseconds and of their ratios, under the three counters' names.
struct Command {
  std::vector<std::string> args;
  std::string input;
  int answers = 0;
};
void compareRuns(benchmark::State& state, int pairs, const Command& first, const Command& second,
                 const char* firstCounter, const char* secondCounter, const char* ratioCounter) {
  std::vector<double> firstTimes, secondTimes, ratios;
  for (auto _ : state) {
    for (int pair = 0; pair < pairs; ++pair) {
      double a = timeRun(first.args, first.input, first.answers);
      double b = timeRun(second.args, second.input, second.answers);
      if (a < 0 || b < 0) return state.SkipWithError("a run failed");
      firstTimes.push_back(a);
      secondTimes.push_back(b);
      ratios.push_back(a / b);
    }
  }
  state.counters[firstCounter] = bench::median(firstTimes) * 1e3;
  state.counters[secondCounter] = bench::median(secondTimes) * 1e3;
  state.counters[ratioCounter] = bench::median(ratios);
}

// bubble-sim against bubble-sim-headless, fed `input` and timed to answer number `answers` (0: to
// the end of the run).
void compareSimToHeadless(benchmark::State& state, const std::string& input, int answers) {
  const std::string sim = bench::binDir() + "/bubble-sim";
  const std::string headless = bench::binDir() + "/bubble-sim-headless";
  if (!std::filesystem::exists(headless))
    return state.SkipWithError("no bubble-sim-headless (a build without SDL)");
  compareRuns(state, 15, {{sim, "--seed", "1"}, input, answers}, {{headless, "--seed", "1"}, input, answers},
              "sim_ms", "headless_ms", "x_headless");
}

void BM_SimStartToFirstGameFrame(benchmark::State& state) {
  compareSimToHeadless(state, "play 1\nquit\n", 1);
}
BENCHMARK(BM_SimStartToFirstGameFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SimStartToQuit(benchmark::State& state) { compareSimToHeadless(state, "quit\n", 0); }
BENCHMARK(BM_SimStartToQuit)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PlayStartToFirstFrame(benchmark::State& state) {
  const std::string play = bench::binDir() + "/bubble-play";
  const std::string floor = bench::binDir() + "/bubble-present-floor";
  if (!std::filesystem::exists(play) || !std::filesystem::exists(floor)) {
    return state.SkipWithError("no bubble-play or bubble-present-floor (a build without SDL)");
  }
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  bench::Environment env;  // a data folder of its own
  compareRuns(state, 11, {{play, "--level", "1", "--frames", "1", "--data", env.dataFolder()}, ""},
              {{floor}, ""}, "play_ms", "floor_ms", "x_floor");
}
BENCHMARK(BM_PlayStartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
