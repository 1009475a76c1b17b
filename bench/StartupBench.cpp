// Start-up of bubble-sim as a test or tool runs it: from exec to the answer of `play 1`, the first
// game frame. Against the same program built without the SDL back end (bubble-sim-headless), in
// alternating runs so that the ratio holds while the machine's speed drifts.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchEnvironment.h"

extern char** environ;

namespace {

// Wall seconds of one run fed `input`; negative when it could not run.
double timeRun(const std::string& program, const std::string& input) {
  int in[2];
  if (pipe(in) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_addclose(&actions, in[1]);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("--seed"), const_cast<char*>("1"), nullptr};
  auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  if (spawned != 0) {
    close(in[1]);
    return -1;
  }
  ssize_t ignored = write(in[1], input.data(), input.size());
  (void)ignored;
  close(in[1]);
  int status = 0;
  waitpid(pid, &status, 0);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void BM_SimStartToFirstGameFrame(benchmark::State& state) {
  const std::string sim = bench::binDir() + "/bubble-sim";
  const std::string headless = bench::binDir() + "/bubble-sim-headless";
  if (!std::filesystem::exists(headless)) return state.SkipWithError("no bubble-sim-headless (a build without SDL)");
  const std::string input = "play 1\nquit\n";
  std::vector<double> simTimes, headlessTimes, ratios;
  for (auto _ : state) {
    for (int pair = 0; pair < 15; ++pair) {
      double a = timeRun(sim, input), b = timeRun(headless, input);
      if (a < 0 || b < 0) return state.SkipWithError("a run failed");
      simTimes.push_back(a);
      headlessTimes.push_back(b);
      ratios.push_back(a / b);
    }
  }
  state.counters["sim_ms"] = median(simTimes) * 1e3;
  state.counters["headless_ms"] = median(headlessTimes) * 1e3;
  state.counters["x_headless"] = median(ratios);
}
BENCHMARK(BM_SimStartToFirstGameFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
