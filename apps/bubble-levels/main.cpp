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
#include "apps/bubble-levels/Population.h"
#include "apps/bubble-levels/Preview.h"
#include "apps/bubble-levels/SourceOverlay.h"
#include "apps/bubble-levels/StageFile.h"
#include "apps/bubble-levels/Workers.h"
#include "apps/shared/HeadlessSession.h"

namespace {

const char* kUsage =
    "usage: bubble-levels play --level N [--mode 0|1] [--seed S] [--noise DEG] [--policy P] [--inputs FILE]\n"
    "       bubble-levels check [--levels A-B|LIST] [--seeds N] [--noise DEG] [--policy P] [--jobs J] [--json FILE]\n"
    "       bubble-levels check --population [--levels ...] [--seeds N] [--noise DEG] [--jobs J] [--report PREFIX]\n"
    "       bubble-levels calibrate [--levels A-B] [--seeds N] [--noise DEG] [--jobs J] [--stars-only]\n"
    "       bubble-levels preview [--levels A-B] [--columns C] [--width PX] --out FILE.png\n"
    "options for all: --assets DIR (the built asset tree), --source DIR (play level sources: DIR/maps/m<N>.tmx\n"
    "       and DIR/stage.xml, packed on the fly; calibrate always does, default the repository's assets/),\n"
    "       --plan FILE (the level plan, default tools/levelgen/plan.csv of the repository)\n"
    "--policy default|weak: the bot's play; weak looks at no next bubble and never swaps\n"
    "--population: both policies over N seeds, both again at 0.75 and 2.5 degrees over N/4 seeds, then the\n"
    "       stars judged over that population and the curve by bands of 50 levels; --report PREFIX writes\n"
    "       PREFIX-default.txt/.json, PREFIX-weak.txt/.json, PREFIX-stars.txt and PREFIX-bands.txt\n"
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
  bool population = false;
  std::string json, report, out, assets, source, plan, inputs;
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
    if (arg == "--stars-only" || arg == "--population") {
      (arg == "--population" ? a->population : a->starsOnly) = true;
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
    } else if (arg == "--report") {
      a->report = v;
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
    for (int s = 1; s <= seeds; ++s) jobs.push_back({level, static_cast<uint64_t>(s), it == moves.end() ? 0 : it->second, false, {}});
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

// The games of a full look at some levels: the default and the weak policy at the check's noise over
// every seed (the win rates the plan judges), the rest of the star population over its seeds, and
// (for calibration) three seeds without aim noise, which the content tests play.
struct Survey {
  std::vector<GameJob> jobs;
  std::vector<GameResult> results;
};

std::vector<GameJob> surveyJobs(int level, int seeds, double noise, int move, bool plain) {
  std::vector<GameJob> jobs;
  auto add = [&](Player player, int count) {
    for (int s = 1; s <= count; ++s) jobs.push_back({level, static_cast<uint64_t>(s), move, true, player});
  };
  add({BotPolicy::Default, noise}, seeds);
  add({BotPolicy::Weak, noise}, seeds);
  for (const Player& p : populationPlayers()) {
    if (p.noise != noise) add(p, populationSeeds(seeds));
  }
  if (plain) add({BotPolicy::Default, 0}, 3);
  return jobs;
}

// One level's share of a survey.
struct LevelSurvey {
  std::vector<GameResult> main, weak, plain;
  std::vector<PopulationGame> population;
  int bubbles = 0;
};

std::map<int, LevelSurvey> splitSurvey(const Survey& survey, int seeds, double noise) {
  std::map<int, LevelSurvey> out;
  int share = populationSeeds(seeds);
  for (size_t i = 0; i < survey.jobs.size(); ++i) {
    const GameJob& job = survey.jobs[i];
    const GameResult& r = survey.results[i];
    LevelSurvey& l = out[job.level];
    if (r.played) l.bubbles = r.bubbles;
    bool atNoise = job.player.noise == noise;
    if (job.player.noise == 0 && noise != 0) {
      l.plain.push_back(r);
      continue;
    }
    if (atNoise) (job.player.policy == BotPolicy::Weak ? l.weak : l.main).push_back(r);
    bool inPopulation = false;
    for (const Player& p : populationPlayers()) {
      inPopulation = inPopulation || (p.noise == job.player.noise && p.policy == job.player.policy);
    }
    if (inPopulation && static_cast<int>(job.seed) <= share) {
      l.population.push_back({job.player.policy, r.played && r.won, r.score});
    }
  }
  return out;
}

Survey runSurvey(const std::vector<GameJob>& jobs, const WorkerSetup& setup, int* failedWorkers) {
  int failed = 0;
  Survey survey{jobs, runGames(jobs, setup, &failed)};
  *failedWorkers += failed;
  return survey;
}

struct StarSummary {
  std::vector<double> three, weakThree;
  void print(std::FILE* out) const {
    if (three.empty()) return;
    std::vector<double> t = three, w = weakThree;
    std::sort(t.begin(), t.end());
    std::sort(w.begin(), w.end());
    size_t reach = static_cast<size_t>(std::count_if(w.begin(), w.end(), [](double x) { return x >= 0.02 - 1e-9; }));
    std::fprintf(out,
                 "stars: 3 stars in %.0f%% / %.0f%% / %.0f%% (least / median / most) of the population's games; "
                 "weak policy: 3 stars in at least %.1f%% of its games, reachable (2%%) on %zu of %zu levels\n",
                 100 * t.front(), 100 * t[t.size() / 2], 100 * t.back(), 100 * w.front(), reach, w.size());
  }
};

int check(const Args& aIn) {
  Args a = aIn;
  if (a.population && !a.noiseGiven) a.noise = 1.5;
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
  std::vector<GameJob> jobs;
  if (a.population) {
    for (int level : a.levels) {
      std::vector<GameJob> some = surveyJobs(level, a.seeds, a.noise, 0, false);
      jobs.insert(jobs.end(), some.begin(), some.end());
    }
  } else {
    jobs = jobsFor(a.levels, a.seeds, {});
  }
  Survey survey = runSurvey(jobs, setup, &failedWorkers);
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::vector<std::pair<BotPolicy, std::vector<LevelStats>>> tables;
  std::map<int, LevelSurvey> levels;
  if (a.population) {
    levels = splitSurvey(survey, a.seeds, a.noise);
    std::vector<GameResult> main, weak;
    for (const auto& [level, l] : levels) {
      main.insert(main.end(), l.main.begin(), l.main.end());
      weak.insert(weak.end(), l.weak.begin(), l.weak.end());
    }
    tables.push_back({BotPolicy::Default, summarise(main)});
    tables.push_back({BotPolicy::Weak, summarise(weak)});
  } else {
    tables.push_back({a.policy, summarise(survey.results)});
  }
  std::vector<std::string> missing;
  auto report = [&](const char* suffix) -> std::FILE* {
    if (a.report.empty()) return nullptr;
    std::string file = a.report + "-" + suffix;
    std::FILE* f = std::fopen(file.c_str(), "w");
    if (!f) std::fprintf(stderr, "bubble-levels: cannot write %s: %s\n", file.c_str(), std::strerror(errno));
    return f;
  };
  auto both = [](std::FILE* file, auto&& write) {
    write(stdout);
    if (file) write(file), std::fclose(file);
  };
  for (const auto& [policy, stats] : tables) {
    std::printf("%s policy, %d seeds at %.2f degrees:\n", policyName(policy), a.seeds, a.noise);
    both(report((std::string(policyName(policy)) + ".txt").c_str()),
         [&, &stats = stats, policy = policy](std::FILE* f) { printTable(stats, plan, policy, f); });
    std::string json = !a.report.empty() ? a.report + "-" + policyName(policy) + ".json" : a.json;
    if (!json.empty() && !writeJson(stats, plan, a.noise, a.seeds, policy, json, &error)) {
      std::fprintf(stderr, "bubble-levels: %s\n", error.c_str());
      return 1;
    }
    for (size_t i = 0; i < stats.size(); ++i) {
      for (const std::string& m : targetMisses(stats, i, plan, policy)) {
        missing.push_back("level " + std::to_string(stats[i].level) + " (" + policyName(policy) + "): " + m);
      }
    }
  }
  if (a.population) {
    const std::vector<LevelStats>& main = tables[0].second;
    StarSummary summary;
    both(report("stars.txt"), [&](std::FILE* f) {
      std::fprintf(f, "stars over %d seeds of each of %zu players (both policies at 0.75, 1.5, 2.5 degrees):\n",
                   populationSeeds(a.seeds), populationPlayers().size());
      std::fprintf(f, "%5s %6s %6s %6s %6s %6s %6s  %s\n", "level", "one", "two", "three", "3*%", "weak3*", "exact",
                   "misses");
      summary = {};
      for (const LevelStats& s : main) {
        StarValues v{s.onestar, s.twostar, s.threestar};
        const std::vector<PopulationGame>& games = levels[s.level].population;
        StarFigures fig = starFigures(games, v);
        summary.three.push_back(fig.three);
        summary.weakThree.push_back(fig.weakThree);
        std::string text;
        for (const std::string& m : starMisses(games, v)) {
          text += (text.empty() ? "" : "; ") + m;
          if (f == stdout) missing.push_back("level " + std::to_string(s.level) + " (stars): " + m);
        }
        std::fprintf(f, "%5d %6d %6d %6d %6.0f %6.1f %6d  %s\n", s.level, v.onestar, v.twostar, v.threestar,
                     100 * fig.three, 100 * fig.weakThree, fig.onThreshold, text.c_str());
      }
      summary.print(f);
    });
    both(report("bands.txt"), [&](std::FILE* f) {
      std::vector<std::string> bands = printBands(main, &tables[1].second, plan, f);
      if (f == stdout) missing.insert(missing.end(), bands.begin(), bands.end());
    });
  }
  double cpu = 0;
  for (const GameResult& r : survey.results) cpu += r.seconds;
  std::printf("%zu games in %.1f s on %d workers: %.1f games per second, %.1f games per second per core\n",
              survey.results.size(), wall, setup.workers, static_cast<double>(survey.results.size()) / wall,
              cpu > 0 ? static_cast<double>(survey.results.size()) / cpu : 0.0);
  if (failedWorkers > 0) std::fprintf(stderr, "bubble-levels: %d worker processes failed\n", failedWorkers);
  if (!missing.empty()) {
    std::fprintf(stderr, "bubble-levels: %zu targets missed:\n", missing.size());
    for (const std::string& m : missing) std::fprintf(stderr, "  %s\n", m.c_str());
  }
  return missing.empty() && failedWorkers == 0 ? 0 : 1;
}

constexpr int kGenerous = 150;
constexpr int kFewestShots = 5;  // a level lasts a few shots at least, with one to spare
constexpr int kLost = 100000;    // the shots a lost game of the generous round needed

// The share of the generous round's games that `move` shots would have won (needs sorted).
double wonWith(const std::vector<int>& needs, int move) {
  if (needs.empty()) return 0;
  auto n = std::upper_bound(needs.begin(), needs.end(), move) - needs.begin();
  return static_cast<double>(n) / static_cast<double>(needs.size());
}

// The shots that bring the default policy's win rate nearest the plan's target while both policies
// keep their limits (with 2 points to spare where they can); where none does, the count that misses
// them least.
int chooseMove(const std::vector<int>& needs, const std::vector<int>& weakNeeds, const std::map<int, PlanRow>& plan,
               int level) {
  double target = planFor(plan, level).targetWin, least = leastWinRate(plan, level);
  double most = mostWinRate(plan, level), weakLeast = planFor(plan, level).weakFloor;
  int best = kGenerous;
  double bestMiss = 1e9, bestDistance = 1e9;
  for (double spare : {0.02, 0.0}) {
    for (int m = kFewestShots; m <= kGenerous; ++m) {
      double w = wonWith(needs, m), weak = wonWith(weakNeeds, m);
      double miss = std::max(0.0, least + spare - w) + std::max(0.0, w - (most - spare)) +
                    std::max(0.0, weakLeast + spare - weak);
      double distance = std::fabs(w - target);
      if (miss < bestMiss - 1e-9 || (miss < bestMiss + 1e-9 && distance < bestDistance - 1e-9)) {
        best = m, bestMiss = miss, bestDistance = distance;
      }
    }
    if (bestMiss < 1e-9) break;
    bestMiss = bestDistance = 1e9;
  }
  return best;
}

// After a survey at `move`: the shots to try next, or `move` when the level keeps its limits (or
// cannot be helped by shots). needs: the generous round's, sorted, to size the step.
int adjustMove(int level, int move, const LevelSurvey& l, const std::map<int, PlanRow>& plan,
               const std::vector<int>& needs, const std::vector<int>& weakNeeds) {
  if (!l.plain.empty() && std::none_of(l.plain.begin(), l.plain.end(), [](const GameResult& r) { return r.won; })) {
    return move + std::max(3, move / 4);  // a steady hand must win it
  }
  double w = summarise(l.main).front().winRate, weak = summarise(l.weak).front().winRate;
  double least = leastWinRate(plan, level), most = mostWinRate(plan, level);
  double weakLeast = planFor(plan, level).weakFloor;
  auto step = [&](const std::vector<int>& list, double rise) {
    // The fewest more shots that the generous round says would add `rise` of wins.
    for (int m = move + 1; m <= kGenerous; ++m) {
      if (wonWith(list, m) >= wonWith(list, move) + rise - 1e-9) return m;
    }
    return std::min(kGenerous, move + std::max(1, move / 8));
  };
  if (w < least || weak < weakLeast) {
    if (w > most) return move;  // no count of shots keeps both
    int m = move + 1;
    if (w < least) m = std::max(m, step(needs, least - w));
    if (weak < weakLeast) m = std::max(m, step(weakNeeds, weakLeast - weak));
    return std::min(m, kGenerous);
  }
  if (w > most && move > kFewestShots) return move - 1;
  return move;
}

// The curve by bands of 50 levels, on the generous round's win rates: where the shots chosen level
// by level leave a band's mean (planned breathers left out) above its planned mean or less than
// 2.5 points below the band before, the levels furthest above their targets give up a shot each
// (within their limits, 2 points to spare) until it is not; where a band falls more than a point
// below its goal, the levels furthest below their targets get one.
void balanceBands(const std::vector<int>& levels, const std::map<int, PlanRow>& plan,
                  const std::map<int, std::vector<int>>& needs, const std::map<int, std::vector<int>>& weakNeeds,
                  std::map<int, int>* moves) {
  std::map<int, std::vector<int>> bands;
  for (int level : levels) {
    if (planFor(plan, level).band != "breather") bands[(level - 1) / 50].push_back(level);
  }
  auto rate = [&](int level, int move) { return wonWith(needs.at(level), move); };
  auto weakRate = [&](int level, int move) { return wonWith(weakNeeds.at(level), move); };
  double previous = -1;
  int previousIndex = -2;
  for (const auto& [index, list] : bands) {
    auto mean = [&, &list = list] {
      double sum = 0;
      for (int level : list) sum += rate(level, (*moves)[level]);
      return sum / static_cast<double>(list.size());
    };
    double goal = 0;
    for (int level : list) goal += planFor(plan, level).targetWin;
    goal /= static_cast<double>(list.size());
    if (previousIndex == index - 1) goal = std::min(goal, previous - 0.025);
    for (int guard = 0; guard < 2000 && mean() > goal + 1e-9; ++guard) {
      int best = 0;
      double most = -1e9;
      for (int level : list) {
        int m = (*moves)[level];
        if (m - 1 < kFewestShots || rate(level, m - 1) < leastWinRate(plan, level) + 0.02 ||
            weakRate(level, m - 1) < planFor(plan, level).weakFloor + 0.02 || rate(level, m - 1) >= rate(level, m)) {
          continue;
        }
        double above = rate(level, m) - planFor(plan, level).targetWin;
        if (above > most) most = above, best = level;
      }
      if (best == 0) break;
      --(*moves)[best];
    }
    for (int guard = 0; guard < 2000 && mean() < goal - 0.01; ++guard) {
      int best = 0;
      double most = -1e9;
      for (int level : list) {
        int m = (*moves)[level];
        if (m + 1 > kGenerous || rate(level, m + 1) > mostWinRate(plan, level) - 0.02 || rate(level, m + 1) <= rate(level, m)) {
          continue;
        }
        double below = planFor(plan, level).targetWin - rate(level, m);
        if (below > most) most = below, best = level;
      }
      if (best == 0) break;
      ++(*moves)[best];
    }
    previous = mean();
    previousIndex = index;
  }
}

// The curve as the surveys played it, band by band of 50 levels (breathers left out): where a
// band's mean win rate is above its planned mean or less than 2.5 points below the band before,
// its levels furthest above their targets give up shots (down to the most that the generous round
// says would lose a game more), as long as they keep their limits (2 points to spare), until the
// drop it foresees closes the gap. Returns the levels to survey again.
std::vector<int> easeCurve(const std::map<int, LevelStats>& main, const std::map<int, LevelStats>& weak,
                           const std::map<int, PlanRow>& plan, const std::map<int, std::vector<int>>& needs,
                           const std::map<int, std::vector<int>>& weakNeeds, std::map<int, int>* moves) {
  std::map<int, std::vector<int>> bands;
  for (const auto& [level, s] : main) {
    if (planFor(plan, level).band != "breather") bands[(level - 1) / 50].push_back(level);
  }
  std::vector<int> eased;
  double previous = -1;
  int previousIndex = -2;
  for (const auto& [index, list] : bands) {
    double mean = 0, goal = 0;
    for (int level : list) mean += main.at(level).winRate, goal += planFor(plan, level).targetWin;
    mean /= static_cast<double>(list.size());
    goal /= static_cast<double>(list.size());
    if (previousIndex == index - 1) goal = std::min(goal, previous - 0.025);
    std::vector<std::pair<double, int>> above;
    for (int level : list) above.push_back({main.at(level).winRate - planFor(plan, level).targetWin, level});
    std::sort(above.begin(), above.end(), [](auto x, auto y) { return x.first != y.first ? x.first > y.first : x.second < y.second; });
    for (const auto& [excess, level] : above) {
      if (mean <= goal + 1e-9) break;
      // The most shots that the generous round says would lose a game more.
      int m = (*moves)[level], fewer = m - 1;
      const std::vector<int>& n = needs.at(level);
      while (fewer >= kFewestShots && wonWith(n, fewer) >= wonWith(n, m)) --fewer;
      double drop = wonWith(n, m) - wonWith(n, fewer);
      double weakDrop = wonWith(weakNeeds.at(level), m) - wonWith(weakNeeds.at(level), fewer);
      if (fewer < kFewestShots || main.at(level).winRate - drop < leastWinRate(plan, level) + 0.02 ||
          weak.at(level).winRate - weakDrop < planFor(plan, level).weakFloor + 0.02) {
        continue;
      }
      (*moves)[level] = fewer;
      eased.push_back(level);
      mean -= drop / static_cast<double>(list.size());
    }
    previous = mean;
    previousIndex = index;
  }
  std::sort(eased.begin(), eased.end());
  return eased;
}

// Calibration, from the bot's games (`--seeds N`, default 100, at --noise, default 1.5):
//  1. every level with shots to spare (kGenerous), played by the default and the weak policy, to
//     learn how many shots each game needs to win; `move` becomes the count whose share of won
//     games comes nearest the plan's target while the default policy stays within the plan's
//     floor and ceiling and the weak one above its floor (see chooseMove), never fewer than 5;
//     then a band of 50 levels too easy for the curve gives up shots (balanceBands);
//  2. a survey at that `move`: both policies over the N seeds (the check's own games), the other
//     players of the star population (populationPlayers) over N/4 seeds, and three seeds without
//     aim noise, which must win one. A level that misses a limit gets shots added or taken and
//     is surveyed again (up to three times); then a band the surveys left too easy for the curve
//     gives up shots on the levels furthest above their targets (easeCurve, twice at most);
//  3. the stars from the population's games of the last survey (placeStars: threestar at the
//     70th percentile of the winning scores, twostar at the 30th, onestar below every win, moved
//     off the scores that occur and into the 3-star targets).
// --stars-only keeps every `move` and runs step 3 from one survey.
int calibrate(const Args& aIn) {
  Args a = aIn;
  if (a.source.empty()) a.source = repositoryPath("assets");
  std::map<int, PlanRow> plan = loadPlan(a);
  if (!a.levelsGiven) {
    // The levels the plan does not mark as shipped by hand (21-440 without a plan).
    a.levels.clear();
    for (int l = 1; l <= 440; ++l) {
      if (plan.empty() ? l >= 21 : planFor(plan, l).band != "shipped") a.levels.push_back(l);
    }
  }
  if (!a.noiseGiven) a.noise = 1.5;
  SourceOverlay overlay;
  WorkerSetup setup;
  std::string error;
  if (!sessionFor(a, &overlay, &setup.session)) return 1;
  setup.noise = a.noise;
  setup.workers = a.jobs;
  int failedWorkers = 0;
  auto started = std::chrono::steady_clock::now();
  std::map<int, int> moves;  // 0: the stage's own
  std::map<int, std::vector<int>> needs, weakNeeds;
  for (int level : a.levels) moves[level] = 0;
  if (!a.starsOnly) {
    std::fprintf(stderr, "calibrate: round 1 of %zu levels, shots to spare\n", a.levels.size());
    std::vector<GameJob> jobs;
    for (int level : a.levels) {
      for (BotPolicy policy : {BotPolicy::Default, BotPolicy::Weak}) {
        for (int s = 1; s <= a.seeds; ++s) {
          jobs.push_back({level, static_cast<uint64_t>(s), kGenerous, true, {policy, a.noise}});
        }
      }
    }
    Survey round = runSurvey(jobs, setup, &failedWorkers);
    for (size_t i = 0; i < jobs.size(); ++i) {
      const GameResult& r = round.results[i];
      auto& list = jobs[i].player.policy == BotPolicy::Weak ? weakNeeds : needs;
      list[r.level].push_back(r.played && r.won ? kGenerous - r.shotsLeft : kLost);
    }
    for (int level : a.levels) {
      std::sort(needs[level].begin(), needs[level].end());
      std::sort(weakNeeds[level].begin(), weakNeeds[level].end());
      moves[level] = chooseMove(needs[level], weakNeeds[level], plan, level);
      if (wonWith(needs[level], kGenerous) == 0) std::fprintf(stderr, "calibrate: level %d is too hard for the bot\n", level);
      double easiest = wonWith(needs[level], kFewestShots);
      if (moves[level] == kFewestShots && easiest > planFor(plan, level).targetWin + 0.05) {
        std::fprintf(stderr, "calibrate: level %d is easier than its plan: %.0f%% won with %d shots\n", level,
                     100 * easiest, kFewestShots);
      }
    }
    balanceBands(a.levels, plan, needs, weakNeeds, &moves);
  }
  std::map<int, StageValues> values;
  std::map<int, LevelStats> finalMain, finalWeak;
  std::map<int, StarFigures> figures;
  std::vector<int> pending = a.levels;
  int curvePasses = 0;
  for (int round = 0; !pending.empty(); ++round) {
    std::fprintf(stderr, "calibrate: survey %d of %zu levels\n", round + 1, pending.size());
    std::vector<GameJob> jobs;
    for (int level : pending) {
      std::vector<GameJob> some = surveyJobs(level, a.seeds, a.noise, moves[level], !a.starsOnly);
      jobs.insert(jobs.end(), some.begin(), some.end());
    }
    std::map<int, LevelSurvey> surveyed = splitSurvey(runSurvey(jobs, setup, &failedWorkers), a.seeds, a.noise);
    pending.clear();
    for (auto& [level, l] : surveyed) {
      std::vector<LevelStats> main = summarise(l.main), weak = summarise(l.weak);
      if (main.empty() || weak.empty()) continue;
      if (!a.starsOnly && round < 3 && curvePasses == 0) {
        int next = adjustMove(level, main.front().move, l, plan, needs[level], weakNeeds[level]);
        if (next != main.front().move) {
          std::fprintf(stderr, "calibrate: level %d won %.0f%% (weak %.0f%%) with %d shots, again with %d\n", level,
                       100 * main.front().winRate, 100 * weak.front().winRate, main.front().move, next);
          moves[level] = next;
          pending.push_back(level);
          continue;
        }
      }
      finalMain[level] = main.front();
      finalWeak[level] = weak.front();
      StarValues stars = placeStars(l.population, l.bubbles);
      figures[level] = starFigures(l.population, stars);
      values[level] = {main.front().move, stars.onestar, stars.twostar, stars.threestar};
      std::printf("level %d: move %d, win %.0f%% (weak %.0f%%), stars %d / %d / %d, 3 stars in %.0f%% of the "
                  "population's games (weak %.0f%%)\n",
                  level, main.front().move, 100 * main.front().winRate, 100 * weak.front().winRate, stars.onestar,
                  stars.twostar, stars.threestar, 100 * figures[level].three, 100 * figures[level].weakThree);
    }
    if (pending.empty() && !a.starsOnly && curvePasses < 2) {
      // The curve as played: a band the surveys left too easy gives up shots and is surveyed again.
      pending = easeCurve(finalMain, finalWeak, plan, needs, weakNeeds, &moves);
      if (!pending.empty()) std::fprintf(stderr, "calibrate: the curve, %zu levels give up a shot\n", pending.size());
      ++curvePasses;
    }
  }
  StarSummary summary;
  for (const auto& [level, f] : figures) {
    summary.three.push_back(f.three);
    summary.weakThree.push_back(f.weakThree);
  }
  if (failedWorkers > 0) std::fprintf(stderr, "bubble-levels: %d worker processes failed\n", failedWorkers);
  std::string stageFile = a.source + "/stage.xml";
  if (!rewriteStageFile(stageFile, values, &error)) {
    std::fprintf(stderr, "bubble-levels: %s\n", error.c_str());
    return 1;
  }
  std::vector<LevelStats> mainList, weakList;
  for (const auto& [level, s] : finalMain) mainList.push_back(s);
  for (const auto& [level, s] : finalWeak) weakList.push_back(s);
  printBands(mainList, &weakList, plan, stdout);
  summary.print(stdout);
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("calibrate: %zu stages written to %s in %.0f s\n", values.size(), stageFile.c_str(), wall);
  return failedWorkers == 0 ? 0 : 1;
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
