#include "apps/bubble-levels/Population.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "apps/bubble-levels/LevelReport.h"

const std::vector<Player>& populationPlayers() {
  static const std::vector<Player> players = {
      {BotPolicy::Default, 0.75}, {BotPolicy::Default, 1.5}, {BotPolicy::Default, 2.5},
      {BotPolicy::Weak, 0.75},    {BotPolicy::Weak, 1.5},    {BotPolicy::Weak, 2.5},
  };
  return players;
}

int populationSeeds(int checkSeeds) { return std::max(2, checkSeeds / 4); }

namespace {

bool occurs(const std::vector<int>& occurring, int score) {
  return std::binary_search(occurring.begin(), occurring.end(), score);
}

// The roundest whole number from low to high that no game scored, within 2 % below high (ties go
// high); low - 1 when there is none.
int roundestFree(int low, int high, const std::vector<int>& occurring) {
  low = std::max(low, high - high / 50);
  for (int step : {1000, 500, 100, 50, 10, 5, 1}) {
    for (int x = high / step * step; x >= low && x > 0; x -= step) {
      if (!occurs(occurring, x)) return x;
    }
  }
  return low - 1;
}

// The roundest free number at most `cap`, within the gap of scores it falls in (or the first gap
// below it), so that it stays as close to `cap` as the scores allow; at least 1.
int freeAtMost(int cap, const std::vector<int>& occurring) {
  int top = std::max(1, cap);
  while (top > 1 && occurs(occurring, top)) --top;
  auto above = std::lower_bound(occurring.begin(), occurring.end(), top);
  int low = above == occurring.begin() ? 1 : *std::prev(above) + 1;
  return std::max(1, roundestFree(low, top, occurring));
}

int spacingOf(int threestar, const StarRules& rules) {
  return static_cast<int>(std::ceil(rules.spacing * static_cast<double>(threestar)));
}

struct Gap {
  int low = 0, high = 0;  // any threshold from low to high gives the same stars
  double three = 0, weakThree = 0;
};

}  // namespace

StarValues placeStars(const std::vector<PopulationGame>& games, int bubbles, const StarRules& rules) {
  std::vector<int> occurring, wins, weakWins;
  size_t weakGames = 0;
  for (const PopulationGame& g : games) {
    occurring.push_back(g.score);
    if (g.policy == BotPolicy::Weak) ++weakGames;
    if (!g.won) continue;
    wins.push_back(g.score);
    if (g.policy == BotPolicy::Weak) weakWins.push_back(g.score);
  }
  std::sort(occurring.begin(), occurring.end());
  occurring.erase(std::unique(occurring.begin(), occurring.end()), occurring.end());
  std::sort(wins.begin(), wins.end());
  std::sort(weakWins.begin(), weakWins.end());
  int boardPoints = std::max(10, 10 * bubbles);
  StarValues v;
  if (wins.empty()) {
    // Nobody won: stars still rise, from what a win would score at least.
    v.onestar = freeAtMost(boardPoints, occurring);
    v.twostar = freeAtMost(boardPoints * 6 / 5, occurring);
    v.threestar = freeAtMost(boardPoints * 3 / 2, occurring);
    return v;
  }
  auto share = [](const std::vector<int>& sorted, int threshold, size_t of) {
    auto n = sorted.end() - std::lower_bound(sorted.begin(), sorted.end(), threshold);
    return of > 0 ? static_cast<double>(n) / static_cast<double>(of) : 0.0;
  };
  // Every gap between the scores that occur, with the stars a threshold there would give.
  std::vector<Gap> gaps;
  int previous = 0;
  for (size_t i = 0; i <= occurring.size(); ++i) {
    int next = i < occurring.size() ? occurring[i] : occurring.back() + std::min(1000, INT_MAX - occurring.back());
    if (next - 1 >= previous + 1) {
      Gap g{previous + 1, next - 1, 0, 0};
      g.three = share(wins, g.low, games.size());
      g.weakThree = share(weakWins, g.low, weakGames);
      gaps.push_back(g);
    }
    previous = next;
  }
  double wanted = share(wins, percentile(wins, 0.7), games.size());
  struct Band {
    double low, high, weak;
  };
  const Band bands[] = {{0.15, 0.50, 0.03}, {rules.threeLow, rules.threeHigh, rules.weakThree}};
  auto miss = [&](const Gap& g, const Band& b) {
    double weak = weakGames > 0 ? std::max(0.0, b.weak - g.weakThree) : 0.0;
    return std::max(0.0, b.low - g.three) + std::max(0.0, g.three - b.high) + weak;
  };
  const Gap* best = nullptr;
  for (const Band& band : bands) {
    for (const Gap& g : gaps) {
      if (miss(g, band) > 0) continue;
      // On a tie the higher gap: nearer the winning scores it stands for.
      if (!best || std::fabs(g.three - wanted) <= std::fabs(best->three - wanted) + 1e-12) best = &g;
    }
    if (best) break;
  }
  if (!best) {
    // No gap keeps the rules (games that score much alike): 3 stars stay within reach, for as few
    // games as that allows; failing that, the gap that misses the rules least.
    for (const Gap& g : gaps) {
      bool reachable = g.three >= rules.threeLow && (weakGames == 0 || g.weakThree >= rules.weakThree);
      if (reachable && (!best || g.three <= best->three + 1e-12)) best = &g;
    }
  }
  if (!best) {
    for (const Gap& g : gaps) {
      if (!best || miss(g, bands[1]) < miss(*best, bands[1]) - 1e-12) best = &g;
    }
  }
  v.threestar = roundestFree(best->low, best->high, occurring);
  int gap = spacingOf(v.threestar, rules);
  v.twostar = freeAtMost(std::min(percentile(wins, 0.3), v.threestar - gap), occurring);
  v.onestar = freeAtMost(std::min({boardPoints, wins.front(), v.twostar - gap}), occurring);
  return v;
}

StarFigures starFigures(const std::vector<PopulationGame>& games, const StarValues& stars) {
  StarFigures f;
  int three = 0, weak = 0, weakThree = 0;
  for (const PopulationGame& g : games) {
    bool top = g.won && g.score >= stars.threestar;
    three += top;
    if (g.policy == BotPolicy::Weak) ++weak, weakThree += top;
    f.onThreshold += g.score == stars.onestar || g.score == stars.twostar || g.score == stars.threestar;
  }
  if (!games.empty()) f.three = static_cast<double>(three) / static_cast<double>(games.size());
  if (weak > 0) f.weakThree = static_cast<double>(weakThree) / weak;
  return f;
}

std::vector<std::string> starMisses(const std::vector<PopulationGame>& games, const StarValues& stars,
                                    const StarRules& rules) {
  std::vector<std::string> misses;
  char text[160];
  if (games.empty()) return {"no games to judge the stars by"};
  StarFigures f = starFigures(games, stars);
  if (f.three < rules.threeLow - 1e-9 || f.three > rules.threeHigh + 1e-9) {
    std::snprintf(text, sizeof text, "3 stars in %.0f%% of the population's games, outside %.0f-%.0f%%",
                  100 * f.three, 100 * rules.threeLow, 100 * rules.threeHigh);
    misses.push_back(text);
  }
  if (f.weakThree < rules.weakThree - 1e-9) {
    std::snprintf(text, sizeof text, "3 stars in %.1f%% of the weak policy's games, below %.0f%%", 100 * f.weakThree,
                  100 * rules.weakThree);
    misses.push_back(text);
  }
  double least = rules.spacing * stars.threestar;
  if (stars.threestar - stars.twostar < least || stars.twostar - stars.onestar < least || stars.onestar <= 0) {
    std::snprintf(text, sizeof text, "stars %d / %d / %d are not %.0f%% of threestar apart", stars.onestar,
                  stars.twostar, stars.threestar, 100 * rules.spacing);
    misses.push_back(text);
  }
  // Calibration keeps thresholds off every score its games made; other games may still land on
  // one now and then, but never half of one policy's games.
  for (BotPolicy policy : {BotPolicy::Default, BotPolicy::Weak}) {
    for (int threshold : {stars.onestar, stars.twostar, stars.threestar}) {
      int n = 0, on = 0;
      for (const PopulationGame& g : games) {
        if (g.policy != policy) continue;
        ++n;
        on += g.score == threshold;
      }
      if (n > 0 && 2 * on >= n) {
        std::snprintf(text, sizeof text, "%d of the %s policy's %d games score %d exactly", on, policyName(policy), n,
                      threshold);
        misses.push_back(text);
      }
    }
  }
  return misses;
}
