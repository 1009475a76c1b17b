#include "apps/bubble-levels/Bot.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "Classes/game/GameScene.h"
#include "engine/base/Random.h"

namespace {

// propTag is -1 for a plain bubble; swap means the waiting bubble is fired instead of the ready
// one.
struct Option {
  BUBBLE_COLOR color;
  bool swap;
  int propTag;
};

int lowestCountdown(const Board& board) {
  int lowest = 1000;
  for (RowCol c : board.cellsOldestFirst()) {
    if (board.at(c).color == COLOR_COUNTDOWN) lowest = std::min(lowest, board.at(c).countdown);
  }
  return lowest;
}

// How good a shot is. Stars decide; then what leaves the board, shots won or lost, countdowns
// defused; a shot that pops nothing should at least build a group and keep the board short.
double valueOf(const ShotOutcome& o, int starsLeft, int countdown) {
  if (o.hitDie) return -1e6;
  double v = 0;
  if (starsLeft > 0 && o.stars >= starsLeft) v += 1e5;
  v += 1000.0 * o.stars + o.points + 40.0 * o.shotsGained;
  // A countdown showing 1 goes off after this shot: then nothing matters more than removing it.
  if (o.countdownsRemoved > 0) v += countdown <= 1 ? 2e5 : 20000.0 / (countdown * countdown);
  // Two neighbours of the same colour with deepest row 8 give 50 - 24 = 26.
  if (o.popped == 0 && o.dropped == 0) v += 25.0 * o.sameColourNeighbours - 3.0 * o.deepestRow;
  if (o.swallowed) v -= 20;
  if (!o.landed && !o.swallowed) v -= 50;
  return v;
}

std::vector<double> angles() {
  std::vector<double> list;
  // The small tolerance keeps the last angle in the list when repeated addition overshoots it by a
  // rounding error.
  for (double a = Bot::kLowestAngle; a <= Bot::kHighestAngle + 1e-9; a += Bot::kAngleStep) list.push_back(a);
  return list;
}

// The share of its real aim error the bot allows for when it chooses: a person believes their
// hand steadier than it is, so the error still changes a shot now and then.
constexpr double kBelievedNoise = 0.25;

// Each value averaged over its neighbours, weighted by the chance the believed noise lands there.
std::vector<double> smoothed(const std::vector<double>& values, double noise) {
  double sigma = std::max(kBelievedNoise * noise, 0.35) / Bot::kAngleStep;
  int reach = static_cast<int>(std::ceil(2.5 * sigma));
  std::vector<double> weights;
  for (int k = -reach; k <= reach; ++k) weights.push_back(std::exp(-0.5 * k * k / (sigma * sigma)));
  std::vector<double> out(values.size());
  int n = static_cast<int>(values.size());
  for (int i = 0; i < n; ++i) {
    double sum = 0, total = 0;
    for (int k = -reach; k <= reach; ++k) {
      int j = std::clamp(i + k, 0, n - 1);
      sum += weights[static_cast<size_t>(k + reach)] * values[static_cast<size_t>(j)];
      total += weights[static_cast<size_t>(k + reach)];
    }
    out[static_cast<size_t>(i)] = sum / total;
  }
  return out;
}

}  // namespace

BotChoice Bot::choose(const GameScene& game) const {
  Board board = boardOf(game);
  PlayState state = game.state();
  ShotPlayState play = playStateOf(state);
  Random48 random(engine::random48State());
  std::vector<Option> options;
  if (state.hasReady) options.push_back({state.ready.color, false, -1});
  if (policy_ == BotPolicy::Default && state.hasWait && state.hasReady && state.wait.color != state.ready.color) {
    options.push_back({state.wait.color, true, -1});
  }
  if (state.hasReady && game.bombPrice() == 0 && state.ready.color != COLOR_BOMB) {
    options.push_back({COLOR_BOMB, false, 3});
  }
  if (state.hasReady && game.colorPrice() == 0 && state.ready.color != COLOR_COLORFUL) {
    options.push_back({COLOR_COLORFUL, false, 4});
  }
  BotChoice best;
  if (options.empty()) return best;

  static const std::vector<double> sweep = angles();
  std::vector<Aim> aims;
  aims.reserve(sweep.size());
  for (double a : sweep) aims.push_back(aimFor(state, a));
  int countdown = lowestCountdown(board);

  struct Candidate {
    size_t option;
    size_t angle;
    double score;
  };
  std::vector<Candidate> candidates;
  std::vector<std::vector<ShotOutcome>> outcomes(options.size());
  for (size_t o = 0; o < options.size(); ++o) {
    std::unordered_map<uint64_t, ShotOutcome> cache;
    std::vector<double> values;
    for (const Aim& aim : aims) {
      outcomes[o].push_back(predictShot(board, play, random, options[o].color, aim, nullptr, &cache));
      values.push_back(valueOf(outcomes[o].back(), state.starsLeft, countdown));
    }
    std::vector<double> smooth = smoothed(values, noise_);
    // The best angle of each distinct outcome.
    std::unordered_map<uint64_t, size_t> bestOfKey;
    for (size_t i = 0; i < smooth.size(); ++i) {
      auto [it, fresh] = bestOfKey.try_emplace(outcomes[o][i].key, i);
      if (!fresh && smooth[i] > smooth[it->second]) it->second = i;
    }
    for (auto [key, i] : bestOfKey) {
      // A prop is spent for good: use it only where it clearly beats the plain bubble.
      double cost = options[o].propTag >= 0 ? 150 : 0;
      candidates.push_back({o, i, smooth[i] - cost});
    }
  }
  std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    if (a.score != b.score) return a.score > b.score;
    return a.option != b.option ? a.option < b.option : a.angle < b.angle;
  });
  if (candidates.size() > 6) candidates.resize(6);

  double bestTotal = -1e18;
  for (const Candidate& c : candidates) {
    const Option& option = options[c.option];
    double total = c.score;
    const ShotOutcome& first = outcomes[c.option][c.angle];
    bool wins = state.starsLeft > 0 && first.stars >= state.starsLeft;
    // The bubble that comes next: the one not fired.
    const PlacedBubble* next = option.swap ? (state.hasReady ? &state.ready : nullptr) : (state.hasWait ? &state.wait : nullptr);
    if (policy_ == BotPolicy::Default && !wins && !first.hitDie && next && state.leftBubbleCount > 1) {
      Board after;
      predictShot(board, play, random, option.color, aims[c.angle], &after);
      int rows = first.deepestRow + 1;
      std::unordered_map<uint64_t, ShotOutcome> cache;
      double bestNext = -1e18;
      for (double a = kLowestAngle; a <= kHighestAngle; a += 1.5) {
        ShotOutcome o = predictShot(after, play, random, next->color, aimFor(state.shooterOrigin, rows, state.boardHeight, a),
                                    nullptr, &cache);
        bestNext = std::max(bestNext, valueOf(o, state.starsLeft - first.stars, countdown - 1));
      }
      total += 0.7 * bestNext;
    }
    if (total > bestTotal) {
      bestTotal = total;
      best.angle = sweep[c.angle];
      best.swap = option.swap;
      best.propTag = option.propTag;
      best.color = option.color;
      best.expected = first;
      best.value = total;
    }
  }
  return best;
}

double AimNoise::uniform() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  // The shift leaves 53 bits, as many as a double holds exactly, and the divisor is 2^53. The
  // added half keeps the result above 0, which the logarithm in gaussian() depends on.
  return (static_cast<double>(z >> 11) + 0.5) / 9007199254740992.0;
}

// Box-Muller transform: two uniform numbers give one normal value with mean 0 and deviation 1.
// Each call advances the state twice.
double AimNoise::gaussian() {
  double u = uniform(), v = uniform();
  return std::sqrt(-2 * std::log(u)) * std::cos(2 * M_PI * v);
}
