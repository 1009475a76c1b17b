/*
 * Plays a list of games on forked processes that share one block of memory: two counters, then a
 * result slot per job. Workers take job numbers from the first counter until none are left, write
 * their own slots and raise the second, which the parent reads for the progress bar. The parent
 * polls until each child has ended, then copies the results out and releases the block.
 */
#include "apps/bubble-levels/Workers.h"

#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

namespace {

struct Shared {
  std::atomic<int64_t> next{0};
  std::atomic<int64_t> done{0};
};

void drawProgress(int64_t done, int64_t total, double elapsed) {
  const int width = 40;
  // With 30 of 120 games done after 20 s, 40 * 30 / 120 = 10 marks are filled and 20 * 90 / 30 =
  // 60 s are left. No jobs at all give a full bar.
  int filled = total > 0 ? static_cast<int>(width * done / total) : width;
  char bar[width + 1];
  for (int i = 0; i < width; ++i) bar[i] = i < filled ? '#' : '.';
  bar[width] = '\0';
  double left = done > 0 ? elapsed * static_cast<double>(total - done) / static_cast<double>(done) : 0;
  std::fprintf(stderr, "\r[%s] %lld/%lld games, %.0f s, about %.0f s left   ", bar, static_cast<long long>(done),
               static_cast<long long>(total), elapsed, left);
  std::fflush(stderr);
}

[[noreturn]] void workerMain(const std::vector<GameJob>& jobs, const WorkerSetup& setup, Shared* shared,
                             GameResult* results, int index) {
  // A worker outliving its parent would play on for nobody.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  // The parent may have died before prctl took effect, and then no signal would come.
  if (getppid() == 1) _exit(1);
  headless::SessionOptions options = setup.session;
  // A store folder per worker, in memory where the machine has it: the store makes every write durable.
  std::string base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
  std::string pattern = base + "/bubble-levels-" + std::to_string(getpid()) + "-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data())) options.data = name.data();
  {
    headless::Session session(options);
    prepareGameAssets();
    PlayOptions play;
    for (;;) {
      // Each number is handed out once, so no two workers write the same slot and the results need
      // no lock. If a worker dies, the others still take the remaining jobs, and its unfinished
      // slot keeps the default result.
      int64_t i = shared->next.fetch_add(1);
      if (i >= static_cast<int64_t>(jobs.size())) break;
      const GameJob& job = jobs[static_cast<size_t>(i)];
      play.moveOverride = job.moveOverride;
      play.noise = job.ownPlayer ? job.player.noise : setup.noise;
      play.policy = job.ownPlayer ? job.player.policy : setup.policy;
      results[i] = playOneGame(session, job.level, job.seed, play);
      shared->done.fetch_add(1);
    }
  }
  std::error_code ec;
  // Only a folder made here is removed, never the caller's. The session's scope has closed by now,
  // so nothing still uses the store.
  if (!options.data.empty() && options.data != setup.session.data) std::filesystem::remove_all(options.data, ec);
  (void)index;
  // _exit flushes no stdio buffers and runs no exit handlers or static destructors inherited from
  // the parent, so output is flushed by hand.
  std::fflush(nullptr);
  _exit(0);
}

}  // namespace

std::vector<GameResult> runGames(const std::vector<GameJob>& jobs, const WorkerSetup& setup, int* failedWorkers) {
  *failedWorkers = 0;
  size_t bytes = sizeof(Shared) + jobs.size() * sizeof(GameResult);
  void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) {
    *failedWorkers = setup.workers;
    return std::vector<GameResult>(jobs.size());
  }
  auto* shared = new (memory) Shared;
  auto* results = reinterpret_cast<GameResult*>(static_cast<char*>(memory) + sizeof(Shared));
  for (size_t i = 0; i < jobs.size(); ++i) new (&results[i]) GameResult;

  // Text still buffered at the fork would be copied into each child and printed again by its own
  // flush.
  std::fflush(nullptr);
  std::vector<pid_t> children;
  // Never more workers than jobs, and at least one: 8 workers for 3 jobs become 3.
  int workers = std::max(1, std::min<int>(setup.workers, static_cast<int>(std::max<size_t>(jobs.size(), 1))));
  for (int w = 0; w < workers; ++w) {
    pid_t pid = fork();
    if (pid == 0) workerMain(jobs, setup, shared, results, w);
    if (pid > 0) children.push_back(pid);
  }
  auto start = std::chrono::steady_clock::now();
  size_t running = children.size();
  while (running > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    for (pid_t& pid : children) {
      if (pid <= 0) continue;
      int status = 0;
      // WNOHANG keeps the poll from blocking on one child while the bar needs drawing; a pid set
      // to 0 marks a child already collected.
      if (waitpid(pid, &status, WNOHANG) == pid) {
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++*failedWorkers;
        pid = 0;
        --running;
      }
    }
    if (setup.progress) {
      double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      drawProgress(shared->done.load(), static_cast<int64_t>(jobs.size()), elapsed);
    }
  }
  if (setup.progress) std::fprintf(stderr, "\n");
  // Copied before munmap, since the slots vanish with the mapping.
  std::vector<GameResult> out(results, results + jobs.size());
  shared->~Shared();
  munmap(memory, bytes);
  return out;
}
