// bubble-levels: the level bot on the real game screen, run headless. play one game, check many
// levels over many seeded games on worker processes, calibrate the stage table from what the bot
// scores, and draw a contact sheet of starting boards. `bubble-levels help` lists the options.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <cerrno>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "apps/bubble-levels/GameRun.h"
#include "apps/bubble-levels/LevelReport.h"
#include "apps/bubble-levels/Preview.h"
#include "apps/bubble-levels/SourceOverlay.h"
#include "apps/bubble-levels/StageFile.h"
#include "apps/bubble-levels/Workers.h"
#include "apps/shared/HeadlessSession.h"

namespace {

const char* kUsage =
    "usage: bubble-levels play --level N [--mode 0|1] [--seed S] [--noise DEG] [--policy P] [--inputs FILE]\n"
    "       bubble-levels check [--levels A-B|LIST] [--seeds N] [--noise DEG] [--policy P] [--jobs J] [--json FILE]\n"
    "       bubble-levels calibrate [--levels A-B] [--seeds N] [--noise DEG] [--jobs J] [--stars-only]\n"
    "       bubble-levels preview [--levels A-B] [--columns C] [--width PX] --out FILE.png\n"
    "options for all: --assets DIR (the built asset tree), --source DIR (play level sources: DIR/maps/m<N>.tmx\n"
    "       and DIR/stage.xml, packed on the fly; calibrate always does, default the repository's assets/),\n"
    "       --plan FILE (the level plan, default tools/levelgen/plan.csv of the repository)\n"
    "--policy default|weak: the bot's play; weak looks at no next bubble and never swaps\n"
    "--inputs FILE writes the game as bubble-sim input lines (replayed with --seed S --now 1767225600)\n"
    "--mode 1 plays the stage as an Up-mode rung does\n";

struct Args {
  std::string command;
  std::vector<int> levels;  // ascending; empty = 1 to 440
  bool levelsGiven = false;
  int level = 0;
  int mode = 0;  // play: 1 = as an Up-mode rung
  uint64_t seed = 1;
  int seeds = 100;
  double noise = 0;
  bool noiseGiven = false;
  BotPolicy policy = BotPolicy::Default;
  int jobs = 0;
  int columns = 20;
  int width = 160;
  bool starsOnly = false;
  std::string json, out, assets, source, plan, inputs;
};

bool parseWhole(const std::string& text, long long low, long long high, long long* out) {
  char* end = nullptr;
  long long v = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || v < low || v > high) return false;
  *out = v;
  return true;
}

bool parseArgs(int argc, char** argv, Args* a, std::string* error) {
  if (argc < 2) {
    *error = "no command";
    return false;
  }
  a->command = argv[1];
  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&](std::string* out) {
      if (i + 1 >= argc) {
        *error = arg + " needs a value";
        return false;
      }
      *out = argv[++i];
      return true;
    };
    std::string v;
    long long n = 0;
    if (arg == "--stars-only") {
      a->starsOnly = true;
      continue;
    }
    if (!value(&v)) return false;
    if (arg == "--levels") {
      // A-B, or a comma-separated list of levels and ranges.
      a->levels.clear();
      std::stringstream pieces(v);
      for (std::string piece; std::getline(pieces, piece, ',');) {
        long long x = 0, y = 0;
        auto dash = piece.find('-');
        std::string from = dash == std::string::npos ? piece : piece.substr(0, dash);
        std::string to = dash == std::string::npos ? piece : piece.substr(dash + 1);
        if (!parseWhole(from, 1, 100000, &x) || !parseWhole(to, 1, 100000, &y) || y < x) {
          *error = "--levels needs A-B (1 <= A <= B) or a list such as 3,7,10-12";
          return false;
        }
        for (long long l = x; l <= y; ++l) a->levels.push_back(static_cast<int>(l));
      }
      std::sort(a->levels.begin(), a->levels.end());
      a->levels.erase(std::unique(a->levels.begin(), a->levels.end()), a->levels.end());
      if (a->levels.empty()) return *error = "--levels names no level", false;
      a->levelsGiven = true;
    } else if (arg == "--level") {
      if (!parseWhole(v, 1, 100000, &n)) return *error = "--level needs a level number", false;
      a->level = static_cast<int>(n);
    } else if (arg == "--mode") {
      if (!parseWhole(v, 0, 1, &n)) return *error = "--mode needs 0 (a level) or 1 (an Up rung)", false;
      a->mode = static_cast<int>(n);
    } else if (arg == "--seed") {
      if (!parseWhole(v, 0, (1LL << 62), &n)) return *error = "--seed needs a whole number", false;
      a->seed = static_cast<uint64_t>(n);
    } else if (arg == "--seeds") {
      if (!parseWhole(v, 1, 100000, &n)) return *error = "--seeds needs a number from 1 to 100000", false;
      a->seeds = static_cast<int>(n);
    } else if (arg == "--jobs") {
      if (!parseWhole(v, 1, 1024, &n)) return *error = "--jobs needs a number from 1 to 1024", false;
      a->jobs = static_cast<int>(n);
    } else if (arg == "--columns") {
      if (!parseWhole(v, 1, 100, &n)) return *error = "--columns needs a number from 1 to 100", false;
      a->columns = static_cast<int>(n);
    } else if (arg == "--width") {
      if (!parseWhole(v, 40, 1280, &n)) return *error = "--width needs pixels from 40 to 1280", false;
      a->width = static_cast<int>(n);
    } else if (arg == "--noise") {
      char* end = nullptr;
      a->noise = std::strtod(v.c_str(), &end);
      if (v.empty() || *end != '\0' || !(a->noise >= 0 && a->noise <= 20)) {
        return *error = "--noise needs degrees from 0 to 20", false;
      }
      a->noiseGiven = true;
    } else if (arg == "--policy") {
      if (v == "default") {
        a->policy = BotPolicy::Default;
      } else if (v == "weak") {
        a->policy = BotPolicy::Weak;
      } else {
        return *error = "--policy needs default or weak", false;
      }
    } else if (arg == "--json") {
      a->json = v;
    } else if (arg == "--inputs") {
      a->inputs = v;
    } else if (arg == "--out") {
      a->out = v;
    } else if (arg == "--assets") {
      a->assets = v;
    } else if (arg == "--source") {
      a->source = v;
    } else if (arg == "--plan") {
      a->plan = v;
    } else {
      *error = "unknown option " + arg;
      return false;
    }
  }
  if (a->levels.empty()) {
    for (int l = 1; l <= 440; ++l) a->levels.push_back(l);
  }
  if (a->jobs == 0) a->jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  return true;
}

std::string repositoryPath(const char* relative) { return std::string(BUBBLE_SOURCE_DIR) + "/" + relative; }

std::map<int, PlanRow> loadPlan(const Args& a) {
  std::map<int, PlanRow> plan;
  std::string file = a.plan.empty() ? repositoryPath("tools/levelgen/plan.csv") : a.plan;
  std::string error;
  if (!readPlan(file, &plan, &error) && !a.plan.empty()) std::fprintf(stderr, "bubble-levels: %s\n", error.c_str());
  return plan;
}

// The session options for the level sources when asked for, else the built tree; says on standard
// error why the sources cannot be used.
bool sessionFor(const Args& a, SourceOverlay* overlay, headless::SessionOptions* options) {
  options->assets = a.assets;
  options->now = 1767225600;  // a fixed wall clock: runs replay exactly
  if (!a.source.empty()) {
    std::string error;
    if (!overlay->build(a.source, &error)) {
      std::fprintf(stderr, "bubble-levels: %s\n", error.c_str());
      return false;
    }
    options->overlay = overlay->folder();
  }
  return true;
}

std::vector<GameJob> jobsFor(const std::vector<int>& levels, int seeds, const std::map<int, int>& moves) {
  std::vector<GameJob> jobs;
  for (int level : levels) {
    auto it = moves.find(level);
    for (int s = 1; s <= seeds; ++s) jobs.push_back({level, static_cast<uint64_t>(s), it == moves.end() ? 0 : it->second});
  }
  return jobs;
}

int play(const Args& a) {
  if (a.level == 0) {
    std::fprintf(stderr, "bubble-levels: play needs --level N\n%s", kUsage);
    return 2;
  }
  SourceOverlay overlay;
  headless::SessionOptions options;
  if (!sessionFor(a, &overlay, &options)) return 1;
  std::unique_ptr<std::FILE, decltype(&std::fclose)> inputs(nullptr, &std::fclose);
  if (!a.inputs.empty()) {
    inputs.reset(std::fopen(a.inputs.c_str(), "w"));
    if (!inputs) {
      std::fprintf(stderr, "bubble-levels: cannot write %s: %s\n", a.inputs.c_str(), std::strerror(errno));
      return 1;
    }
  }
  headless::Session session(options);
  prepareGameAssets();
  PlayOptions play;
  play.noise = a.noise;
  play.policy = a.policy;
  play.shotLog = stdout;
  play.driverLines = inputs.get();
  play.mode = a.mode;
  GameResult r = playOneGame(session, a.level, a.seed, play);
  if (inputs && std::fflush(inputs.get()) != 0) {
    std::fprintf(stderr, "bubble-levels: cannot write %s\n", a.inputs.c_str());
    return 1;
  }
  if (!r.played) {
    std::fprintf(stderr, "bubble-levels: level %d cannot be played\n", a.level);
    return 1;
  }
  std::printf("{\"level\":%d,\"seed\":%llu,\"won\":%s,\"score\":%d,\"stars\":%d,\"shotsLeft\":%d}\n", r.level,
              static_cast<unsigned long long>(r.seed), r.won ? "true" : "false", r.score, r.stars, r.shotsLeft);
  return 0;
}

int check(const Args& a) {
  SourceOverlay overlay;
  WorkerSetup setup;
  std::string error;
  if (!sessionFor(a, &overlay, &setup.session)) return 1;
  setup.noise = a.noise;
  setup.policy = a.policy;
  setup.workers = a.jobs;
  std::map<int, PlanRow> plan = loadPlan(a);
  int failedWorkers = 0;
  auto started = std::chrono::steady_clock::now();
  std::vector<GameResult> results = runGames(jobsFor(a.levels, a.seeds, {}), setup, &failedWorkers);
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::vector<LevelStats> stats = summarise(results);
  printTable(stats, plan, a.policy, stdout);
  double cpu = 0;
  for (const GameResult& r : results) cpu += r.seconds;
  std::printf("%zu games in %.1f s on %d workers: %.1f games per second, %.1f games per second per core\n",
              results.size(), wall, setup.workers, static_cast<double>(results.size()) / wall,
              cpu > 0 ? static_cast<double>(results.size()) / cpu : 0.0);
  if (!a.json.empty() && !writeJson(stats, plan, a.noise, a.seeds, a.policy, a.json, &error)) {
    std::fprintf(stderr, "bubble-levels: %s\n", error.c_str());
    return 1;
  }
  std::vector<int> missing;
  for (size_t i = 0; i < stats.size(); ++i) {
    if (!targetMisses(stats, i, plan, a.policy).empty()) missing.push_back(stats[i].level);
  }
  if (failedWorkers > 0) std::fprintf(stderr, "bubble-levels: %d worker processes failed\n", failedWorkers);
  if (!missing.empty()) {
    std::fprintf(stderr, "bubble-levels: %zu levels miss their targets:", missing.size());
    for (int level : missing) std::fprintf(stderr, " %d", level);
    std::fprintf(stderr, "\n");
  }
  return missing.empty() && failedWorkers == 0 ? 0 : 1;
}

// Calibration, in two rounds of games per level:
//  1. with shots to spare (kGenerous), to learn how many shots each game needs to win;
//     `move` becomes the smallest count that would have won the plan's share of those games
//     (at least the required rate plus 5 points), plus one, and never fewer than 8;
//  1b. without aim noise over three seeds: a level the bot never wins there gets a quarter more
//     shots (at least 3) until it does;
//  2. with that `move`, to learn the scores. A level below its required win rate + 2 points gets more
//     shots and is played again (up to three times). Then, from the winning games' scores:
//     threestar = the 80th percentile, twostar = the 40th, onestar = 10 per bubble of the starting
//     board (a win always scores that), rounded down to tens; where they tie, the lower ones move
//     down so that they rise strictly.
// --stars-only keeps every `move` and sets the stars from one round.
int calibrate(const Args& aIn) {
  Args a = aIn;
  if (a.source.empty()) a.source = repositoryPath("assets");
  if (!a.levelsGiven) {
    a.levels.clear();
    for (int l = 21; l <= 440; ++l) a.levels.push_back(l);
  }
  if (!a.noiseGiven) a.noise = 1.5;
  std::map<int, PlanRow> plan = loadPlan(a);
  SourceOverlay overlay;
  WorkerSetup setup;
  std::string error;
  if (!sessionFor(a, &overlay, &setup.session)) return 1;
  setup.noise = a.noise;
  setup.workers = a.jobs;
  int failedWorkers = 0;
  constexpr int kGenerous = 150;
  constexpr int kFewestShots = 8;  // fewer would end a level before it has begun
  std::map<int, int> moves;
  if (!a.starsOnly) {
    std::map<int, int> generous;
    for (int level : a.levels) generous[level] = kGenerous;
    std::fprintf(stderr, "calibrate: round 1, shots to spare\n");
    std::vector<GameResult> results = runGames(jobsFor(a.levels, a.seeds, generous), setup, &failedWorkers);
    std::map<int, std::vector<int>> needs;
    for (const GameResult& r : results) needs[r.level].push_back(r.played && r.won ? kGenerous - r.shotsLeft : 100000);
    for (auto& [level, need] : needs) {
      std::sort(need.begin(), need.end());
      auto it = plan.find(level);
      double target = it == plan.end() ? 0.8 : it->second.targetWin;
      target = std::max(target, requiredWinRate(level) + 0.05);
      size_t index = std::min(need.size() - 1, static_cast<size_t>(std::ceil(target * static_cast<double>(need.size()))) - 1);
      int m = need[index] >= 100000 ? kGenerous : need[index] + 1;
      if (need[index] >= 100000) std::fprintf(stderr, "calibrate: level %d is too hard for the bot\n", level);
      moves[level] = std::max(m, kFewestShots);
    }
  }
  if (!a.starsOnly) {
    // Without aim noise the bot must win in one of three seeds (the content test plays that).
    WorkerSetup plain = setup;
    plain.noise = 0;
    std::vector<int> levels = a.levels;
    for (int round = 0; round < 5 && !levels.empty(); ++round) {
      std::fprintf(stderr, "calibrate: plain round %d, %zu levels\n", round + 1, levels.size());
      std::vector<LevelStats> stats = summarise(runGames(jobsFor(levels, 3, moves), plain, &failedWorkers));
      levels.clear();
      for (const LevelStats& s : stats) {
        if (s.winRate > 0) continue;
        moves[s.level] = s.move + std::max(3, s.move / 4);
        levels.push_back(s.level);
      }
    }
  }
  std::map<int, StageValues> values;
  std::vector<int> pending = a.levels;
  for (int round = 0; round < 4 && !pending.empty(); ++round) {
    std::fprintf(stderr, "calibrate: scoring round %d, %zu levels\n", round + 1, pending.size());
    std::vector<GameJob> jobs;
    for (int level : pending) {
      std::vector<GameJob> some = jobsFor({level}, a.seeds, moves);
      jobs.insert(jobs.end(), some.begin(), some.end());
    }
    std::vector<LevelStats> stats = summarise(runGames(jobs, setup, &failedWorkers));
    pending.clear();
    for (const LevelStats& s : stats) {
      StageValues v;
      v.move = s.move;
      if (!a.starsOnly && s.winRate < requiredWinRate(s.level) + 0.02 && round < 3) {
        moves[s.level] = s.move + std::max(2, s.move / 8);
        pending.push_back(s.level);
        continue;
      }
      // A win takes every bubble of the board off it, 10 points each: one star for any win.
      int onestar = 10 * s.bubbles;
      if (!s.winningScores.empty()) onestar = std::min(onestar, s.winningScores.front());
      // Kept strictly rising by moving the lower thresholds down, never the top one up: games that
      // all score alike (a level without random draws) must still reach three stars.
      v.threestar = std::max(30, percentile(s.winningScores, 0.8) / 10 * 10);
      v.twostar = std::min(std::max(20, percentile(s.winningScores, 0.4) / 10 * 10), v.threestar - 10);
      v.onestar = std::min(std::max(10, onestar / 10 * 10), v.twostar - 10);
      values[s.level] = v;
      int three = 0;
      for (int score : s.winningScores) three += score >= v.threestar;
      std::printf("level %d: move %d, win %.0f%%, stars %d / %d / %d, 3 stars in %.0f%% of games\n", s.level, v.move,
                  100 * s.winRate, v.onestar, v.twostar, v.threestar,
                  s.games > 0 ? 100.0 * three / (s.games + s.unplayable) : 0.0);
    }
  }
  if (failedWorkers > 0) std::fprintf(stderr, "bubble-levels: %d worker processes failed\n", failedWorkers);
  std::string stageFile = a.source + "/stage.xml";
  if (!rewriteStageFile(stageFile, values, &error)) {
    std::fprintf(stderr, "bubble-levels: %s\n", error.c_str());
    return 1;
  }
  std::printf("calibrate: %zu stages written to %s\n", values.size(), stageFile.c_str());
  return 0;
}

int preview(const Args& a) {
  if (a.out.empty()) {
    std::fprintf(stderr, "bubble-levels: preview needs --out FILE.png\n%s", kUsage);
    return 2;
  }
  SourceOverlay overlay;
  headless::SessionOptions options;
  std::string error;
  if (!sessionFor(a, &overlay, &options)) return 1;
  headless::Session session(options);
  prepareGameAssets();
  if (!writeContactSheet(session, a.levels, a.columns, a.width, a.out, &error)) {
    std::fprintf(stderr, "bubble-levels: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Args args;
  std::string error;
  if (!parseArgs(argc, argv, &args, &error)) {
    std::fprintf(stderr, "bubble-levels: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  if (args.command == "play") return play(args);
  if (args.command == "check") return check(args);
  if (args.command == "calibrate") return calibrate(args);
  if (args.command == "preview") return preview(args);
  if (args.command == "help" || args.command == "--help") {
    std::printf("%s", kUsage);
    return 0;
  }
  std::fprintf(stderr, "bubble-levels: unknown command %s\n%s", args.command.c_str(), kUsage);
  return 2;
}
