#include "apps/bubble-levels/LevelReport.h"

#include <jansson.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

bool readPlan(const std::string& file, std::map<int, PlanRow>* plan, std::string* error) {
  std::ifstream in(file);
  if (!in) {
    *error = "cannot read " + file;
    return false;
  }
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#' || line.rfind("level", 0) == 0) continue;
    std::stringstream fields(line);
    std::string level, band, target;
    if (!std::getline(fields, level, ',') || !std::getline(fields, band, ',') || !std::getline(fields, target, ',')) {
      continue;
    }
    PlanRow row;
    row.band = band;
    row.targetWin = std::clamp(std::atof(target.c_str()), 0.0, 1.0);
    // Then the kind introduced and the win-rate limits; a plan without them keeps the defaults.
    std::string intro, low, high, weak;
    if (std::getline(fields, intro, ',') && std::getline(fields, low, ',') && std::getline(fields, high, ',') &&
        std::getline(fields, weak, ',')) {
      row.floor = std::clamp(std::atof(low.c_str()), 0.0, 1.0);
      row.ceiling = std::clamp(std::atof(high.c_str()), 0.0, 1.0);
      row.weakFloor = std::clamp(std::atof(weak.c_str()), 0.0, 1.0);
    }
    (*plan)[std::atoi(level.c_str())] = row;
  }
  return true;
}

// Picks the nearest element without interpolating. With 10 values q = 0.1 gives 0.9, rounded to
// index 1, and q = 0.5 gives 4.5, which lround takes to index 5, the upper of the two middle
// values.
int percentile(const std::vector<int>& sorted, double q) {
  if (sorted.empty()) return 0;
  double at = q * static_cast<double>(sorted.size() - 1);
  return sorted[static_cast<size_t>(std::lround(at))];
}

std::vector<LevelStats> summarise(const std::vector<GameResult>& results) {
  // The map's key order makes the output ascend by level. The pointers refer to the caller's
  // results, which must stay put until the loop below is done.
  std::map<int, std::vector<const GameResult*>> byLevel;
  for (const GameResult& r : results) byLevel[r.level].push_back(&r);
  std::vector<LevelStats> out;
  for (auto& [level, games] : byLevel) {
    LevelStats s;
    s.level = level;
    std::vector<int> scores, shotsLeft;
    int wins = 0;
    double seconds = 0;
    for (const GameResult* g : games) {
      // A game that did not start adds no score, stars or time, but it still counts in the total
      // below.
      if (!g->played) {
        ++s.unplayable;
        continue;
      }
      ++s.games;
      s.move = g->move;
      s.onestar = g->onestar;
      s.twostar = g->twostar;
      s.threestar = g->threestar;
      s.bubbles = g->bubbles;
      scores.push_back(g->score);
      seconds += g->seconds;
      // The counts are cumulative: a game with 2 stars adds to entries 1 and 2, and entry 0 stays
      // at zero.
      for (int k = 1; k <= 3; ++k) {
        if (g->stars >= k) s.atLeast[k] += 1;
      }
      if (g->won) {
        ++wins;
        shotsLeft.push_back(g->shotsLeft);
        s.winningScores.push_back(g->score);
      }
    }
    // Games that could not start weigh as losses: 8 wins in 9 played games plus 1 unplayable give
    // a win rate of 0.8, not 0.89. The star counts become shares of the same total.
    int total = s.games + s.unplayable;
    if (total > 0) {
      s.winRate = static_cast<double>(wins) / total;
      for (int k = 1; k <= 3; ++k) s.atLeast[k] /= total;
    }
    if (s.games > 0) s.secondsPerGame = seconds / s.games;
    std::sort(scores.begin(), scores.end());
    std::sort(shotsLeft.begin(), shotsLeft.end());
    std::sort(s.winningScores.begin(), s.winningScores.end());
    s.scoreP10 = percentile(scores, 0.1);
    s.scoreP50 = percentile(scores, 0.5);
    s.scoreP90 = percentile(scores, 0.9);
    s.shotsLeftMedian = shotsLeft.empty() ? 0 : percentile(shotsLeft, 0.5);
    out.push_back(std::move(s));
  }
  return out;
}

double requiredWinRate(int level) { return level <= 30 ? 0.90 : 0.60; }

const PlanRow& planFor(const std::map<int, PlanRow>& plan, int level) {
  static const PlanRow normal;
  auto it = plan.find(level);
  return it == plan.end() ? normal : it->second;
}

double leastWinRate(const std::map<int, PlanRow>& plan, int level) {
  const PlanRow& row = planFor(plan, level);
  double least = row.floor >= 0 ? row.floor : requiredWinRate(level);
  return level <= 30 ? std::max(least, 0.90) : least;
}

double mostWinRate(const std::map<int, PlanRow>& plan, int level) {
  const PlanRow& row = planFor(plan, level);
  return row.plannedHard() ? std::min(row.ceiling, 0.70) : row.ceiling;
}

std::vector<std::string> printBands(const std::vector<LevelStats>& stats, const std::vector<LevelStats>* weak,
                                    const std::map<int, PlanRow>& plan, std::FILE* out) {
  struct Band {
    int levels = 0, counted = 0;
    double sum = 0, all = 0, weakSum = 0;
    int weakLevels = 0;
  };
  std::map<int, Band> bands;
  for (const LevelStats& s : stats) {
    Band& b = bands[(s.level - 1) / 50];
    ++b.levels;
    b.all += s.winRate;
    if (planFor(plan, s.level).band == "breather") continue;
    ++b.counted;
    b.sum += s.winRate;
  }
  if (weak) {
    for (const LevelStats& s : *weak) {
      Band& b = bands[(s.level - 1) / 50];
      ++b.weakLevels;
      b.weakSum += s.winRate;
    }
  }
  std::vector<std::string> misses;
  std::fprintf(out, "%-9s %6s %9s %9s %7s %9s  %s\n", "band", "levels", "default%", "no-breath", "step", "weak%",
               "misses");
  const Band* before = nullptr;
  int beforeIndex = -1;
  for (const auto& [index, b] : bands) {
    char name[32], step[16] = "", weakMean[16] = "", miss[160] = "";
    std::snprintf(name, sizeof name, "%d-%d", index * 50 + 1, std::min(index * 50 + 50, 440));
    double mean = b.counted > 0 ? b.sum / b.counted : 0;
    if (before && beforeIndex == index - 1 && b.counted > 0 && before->counted > 0) {
      double previous = before->sum / before->counted;
      std::snprintf(step, sizeof step, "%+.1f", 100 * (mean - previous));
      if (mean > previous - 0.02 + 1e-9) {
        std::snprintf(miss, sizeof miss, "band %s: mean win rate %.1f%% is not 2 points below %.1f%%", name,
                      100 * mean, 100 * previous);
        misses.push_back(miss);
      }
    }
    if (b.weakLevels > 0) std::snprintf(weakMean, sizeof weakMean, "%.1f", 100 * b.weakSum / b.weakLevels);
    std::fprintf(out, "%-9s %6d %9.1f %9.1f %7s %9s  %s\n", name, b.levels, b.levels ? 100 * b.all / b.levels : 0.0,
                 100 * mean, step, weakMean, miss);
    before = &b;
    beforeIndex = index;
  }
  return misses;
}

const char* policyName(BotPolicy policy) { return policy == BotPolicy::Weak ? "weak" : "default"; }

std::vector<std::string> targetMisses(const std::vector<LevelStats>& stats, size_t index,
                                      const std::map<int, PlanRow>& plan, BotPolicy policy) {
  std::vector<std::string> misses;
  const LevelStats& s = stats[index];
  const PlanRow& row = planFor(plan, s.level);
  char text[160];
  if (s.unplayable > 0) {
    std::snprintf(text, sizeof text, "%d games could not start", s.unplayable);
    misses.push_back(text);
  }
  if (policy == BotPolicy::Weak) {
    // The weaker player must still win often enough everywhere; its stars and curve are not judged.
    if (s.winRate < row.weakFloor) {
      std::snprintf(text, sizeof text, "win rate %.0f%% below %.0f%%", 100 * s.winRate, 100 * row.weakFloor);
      misses.push_back(text);
    }
    return misses;
  }
  double least = leastWinRate(plan, s.level), most = mostWinRate(plan, s.level);
  if (s.winRate < least) {
    std::snprintf(text, sizeof text, "win rate %.0f%% below %.0f%%", 100 * s.winRate, 100 * least);
    misses.push_back(text);
  }
  if (s.winRate > most) {
    std::snprintf(text, sizeof text, "win rate %.0f%% above %.0f%%", 100 * s.winRate, 100 * most);
    misses.push_back(text);
  }
  // Against the five levels before it (those checked in this run).
  double sum = 0;
  int count = 0;
  for (size_t j = index; j-- > 0 && count < 5;) {
    if (stats[j].level < s.level - 5) break;
    sum += stats[j].winRate;
    ++count;
  }
  if (count == 5 && s.winRate < sum / count - 0.25 && !planFor(plan, s.level).plannedHard()) {
    std::snprintf(text, sizeof text, "win rate %.0f%% more than 25 points below its predecessors' %.0f%%",
                  100 * s.winRate, 100 * sum / count);
    misses.push_back(text);
  }
  if (planFor(plan, s.level).plannedHard() && index + 1 < stats.size() && stats[index + 1].level == s.level + 1 &&
      stats[index + 1].winRate < s.winRate) {
    misses.push_back("a planned hard level is not followed by an easier one");
  }
  return misses;
}

void printTable(const std::vector<LevelStats>& stats, const std::map<int, PlanRow>& plan, BotPolicy policy,
                std::FILE* out) {
  std::fprintf(out, "%5s %-8s %5s %5s %5s %6s %6s %6s %5s %5s %5s %7s  %s\n", "level", "band", "move", "win%",
               "left", "p10", "p50", "p90", "1*%", "2*%", "3*%", "s/game", "misses");
  for (size_t i = 0; i < stats.size(); ++i) {
    const LevelStats& s = stats[i];
    std::string misses;
    for (const std::string& m : targetMisses(stats, i, plan, policy)) misses += (misses.empty() ? "" : "; ") + m;
    std::fprintf(out, "%5d %-8s %5d %5.0f %5.0f %6d %6d %6d %5.0f %5.0f %5.0f %7.3f  %s\n", s.level,
                 planFor(plan, s.level).band.c_str(), s.move, 100 * s.winRate, s.shotsLeftMedian, s.scoreP10,
                 s.scoreP50, s.scoreP90, 100 * s.atLeast[1], 100 * s.atLeast[2], 100 * s.atLeast[3],
                 s.secondsPerGame, misses.c_str());
  }
}

bool writeJson(const std::vector<LevelStats>& stats, const std::map<int, PlanRow>& plan, double noise, int seeds,
               BotPolicy policy, const std::string& file, std::string* error) {
  json_t* root = json_object();
  json_object_set_new(root, "policy", json_string(policyName(policy)));
  json_object_set_new(root, "noise", json_real(noise));
  json_object_set_new(root, "seeds", json_integer(seeds));
  json_t* levels = json_array();
  for (size_t i = 0; i < stats.size(); ++i) {
    const LevelStats& s = stats[i];
    json_t* o = json_object();
    json_object_set_new(o, "level", json_integer(s.level));
    json_object_set_new(o, "band", json_string(planFor(plan, s.level).band.c_str()));
    json_object_set_new(o, "games", json_integer(s.games + s.unplayable));
    json_object_set_new(o, "move", json_integer(s.move));
    json_object_set_new(o, "onestar", json_integer(s.onestar));
    json_object_set_new(o, "twostar", json_integer(s.twostar));
    json_object_set_new(o, "threestar", json_integer(s.threestar));
    json_object_set_new(o, "winRate", json_real(s.winRate));
    json_object_set_new(o, "shotsLeftMedian", json_real(s.shotsLeftMedian));
    json_object_set_new(o, "scoreP10", json_integer(s.scoreP10));
    json_object_set_new(o, "scoreP50", json_integer(s.scoreP50));
    json_object_set_new(o, "scoreP90", json_integer(s.scoreP90));
    json_object_set_new(o, "oneStar", json_real(s.atLeast[1]));
    json_object_set_new(o, "twoStars", json_real(s.atLeast[2]));
    json_object_set_new(o, "threeStars", json_real(s.atLeast[3]));
    json_object_set_new(o, "secondsPerGame", json_real(s.secondsPerGame));
    json_t* misses = json_array();
    for (const std::string& m : targetMisses(stats, i, plan, policy)) json_array_append_new(misses, json_string(m.c_str()));
    json_object_set_new(o, "misses", misses);
    json_array_append_new(levels, o);
  }
  json_object_set_new(root, "levels", levels);
  int rc = json_dump_file(root, file.c_str(), JSON_INDENT(1) | JSON_REAL_PRECISION(4));
  json_decref(root);
  if (rc != 0) {
    *error = "cannot write " + file;
    return false;
  }
  return true;
}
