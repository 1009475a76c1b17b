#include "Classes/board/ShotResolver.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <queue>

#include "Classes/board/BoardFalling.h"
#include "Classes/board/BoardSnapping.h"
#include "Classes/board/ScoreRules.h"
#include "Classes/board/ShotRules.h"

using engine::Vec2;

namespace {

constexpr double kFlightInterval = 0.0125;
constexpr double kFade = 0.2;
constexpr double kStagger = 0.05;
constexpr double kSignDelay = 0.5;
constexpr double kDieDelay = 1.4;
constexpr int kCelebratedShots = 50;

int finishBonus(int k) {
  if (k <= 0) return 0;
  long double bonus = 15.0L * k * k;
  return bonus >= static_cast<long double>(INT_MAX) ? INT_MAX : static_cast<int>(bonus);
}

// A bubble on its way off the board, as its fade or fall shows it.
struct Leaving {
  RowCol cell;
  BUBBLE_COLOR color;
  BUBBLE_TYPE type;
};

class Timeline : public ShotBoard {
 public:
  Timeline(const Board& board, const ShotPlayState& play, RandomSource& random)
      : random_(random) {
    result_.board = board;
    result_.play = play;
  }

  // The shot along a flight worked out beforehand (the board cannot change before the landing).
  ShotResult run(BUBBLE_COLOR color, const Flight& flight) {
    result_.flight = flight;
    for (const FlightBreak& b : flight.breaks) breakAt(b);
    return land(color);
  }

  // The shot flown step by step on the timeline's clock: what the bubbles broken on the way set
  // off before the shot gets there (a fragile neighbour breaking, an absorbing one taking the
  // pierceable colour, a mystery one drawing its colour) is what the rest of the flight meets.
  ShotResult fly(BUBBLE_COLOR color, Vec2 start, Vec2 direction, int maxSteps) {
    Flight& flight = result_.flight;
    ShotInFlight shot{start, direction};
    for (int step = 1; step <= maxSteps; ++step) {
      flight.steps = step;
      runBefore(flightTime(step));
      advanceShot(shot, board().windowWidth);
      RowCol hit;
      bool top = reachesTopLine(shot.position, board().boardHeight);
      if (!top && !shotTouches(board(), shot.position, &hit)) continue;
      ShotContact contact = top ? ShotContact::Rest : shotContactWith(board().at(hit).color);
      if (contact != ShotContact::Rest) {
        FlightBreak b{hit, contact, step};
        flight.breaks.push_back(b);
        breakAt(b);
        if (contact != ShotContact::Swallow) continue;
        flight.end = Flight::Swallowed;
        break;
      }
      RowCol cell = getAdjustBubbleRowCol(board(), shot.position, shot.velocity, board().boardHeight,
                                          board().windowWidth);
      if (!board().occupied(cell)) {  // else no room behind the shot: it is lost
        flight.cell = cell;
        flight.end = Flight::Landed;
      }
      break;
    }
    return land(color);
  }

  // ShotBoard
  CellInfo cell(int row, int column) const override { return result_.board.cell(row, column); }
  void removeList(const std::vector<RowCol>& cells) override {
    int shielded = 0;
    for (RowCol c : cells) {
      const BoardBubble& b = board().at(c);
      if (!b.occupied()) continue;
      if (b.type == TYPE_SHIELDED) {
        double at = now_ + std::min(static_cast<float>(shielded) * 0.05f, 0.5f);
        int end = schedule(at, [this, c] {
          board().setType(c, TYPE_NORMAL);
          add(ShotEventKind::Shielded, c).type = TYPE_NORMAL;
        });
        ShotEvent& e = add(ShotEventKind::ShieldStarted, c, end);
        e.amount = shielded;
        ++shielded;
        continue;
      }
      ++popped_;
      ++poppedTotal_;
      leave(c);
    }
  }
  void removeOne(RowCol c) override {
    if (board().at(c).occupied()) leave(c);
  }
  void removeShot() override {
    Leaving shot{shotCell_, shotColor_, TYPE_NORMAL};
    if (shotStillThere()) {
      shot.type = board().at(shotCell_).type;
      board().clear(shotCell_);
    }
    // Its colour is read when its fade ends: an infecting neighbour may still turn it.
    fade(shot, true);
  }
  void detonate(RowCol c) override {
    const BoardBubble& b = board().at(c);
    if (!b.occupied() || (b.color != COLOR_DIE && b.color != COLOR_COUNTDOWN)) return;
    result_.detonated = true;
    int end = schedule(now_ + kDieDelay, [this] {
      if (play().finished) return;
      changeShots(-play().shotsLeft);
    });
    add(ShotEventKind::DieStarted, c, end);
    leave(c);
  }
  void setColor(RowCol c, BUBBLE_COLOR color) override {
    board().setColor(c, color);
    add(ShotEventKind::Recolored, c).color = color;
  }
  void setType(RowCol c, BUBBLE_TYPE type) override {
    board().setType(c, type);
    add(ShotEventKind::Retyped, c).type = type;
  }
  void setShotColor(BUBBLE_COLOR color) override {
    shotColor_ = color;
    if (shotStillThere()) board().setColor(shotCell_, color);
    add(ShotEventKind::ShotRecolored, shotCell_).color = color;
  }
  BUBBLE_COLOR drawListColor() override { return ::drawListColor(play().listColors, random_); }
  std::vector<RowCol> cellsOldestFirst() const override { return result_.board.cellsOldestFirst(); }
  int countdown(RowCol c) const override { return result_.board.at(c).countdown; }
  void setCountdown(RowCol c, int countdown) override {
    board().setCountdown(c, countdown);
    add(ShotEventKind::Countdown, c).amount = countdown;
  }
  int spawnColor(RowCol c) const override { return result_.board.at(c).spawnColor; }
  void setSpawnColor(RowCol c, int color) override {
    board().setSpawnColor(c, color);
    add(ShotEventKind::SpawnColor, c).amount = color;
  }
  void spawn(RowCol from, RowCol to, BUBBLE_COLOR color) override {
    board().put(to, color, TYPE_NORMAL);
    ShotEvent& e = add(ShotEventKind::Spawned, to);
    e.from = from;
    e.color = color;
  }

 private:
  // A step waiting for its moment, ordered by its tick and then by the order steps were made.
  struct Due {
    long long tick;
    int id;
    bool operator>(const Due& other) const { return tick != other.tick ? tick > other.tick : id > other.id; }
  };
  struct Pending {
    double at = 0;
    std::function<void()> run;
  };

  Board& board() { return result_.board; }
  ShotPlayState& play() { return result_.play; }
  bool shotStillThere() const { return shotAge_ >= 0 && result_.board.at(shotCell_).age == shotAge_; }

  // Seconds from the shot's leaving to its flight step `step`.
  static double flightTime(int step) { return step * kFlightInterval; }

  // A bubble broken at its flight step, after whatever came due before that step.
  void breakAt(const FlightBreak& b) {
    double at = flightTime(b.step);
    runBefore(at);
    result_.breakSteps.push_back(runNow(at, [this, b] {
      popped_ = 0;
      if (b.contact == ShotContact::Swallow) {
        add(ShotEventKind::Swallowed, b.cell);
        removeOne(b.cell);
      } else {
        add(ShotEventKind::Pierced, b.cell);
        if (b.contact == ShotContact::Detonate) {
          detonate(b.cell);
        } else {
          removeOne(b.cell);
        }
      }
    }));
  }

  // The shot comes to rest (or goes) at its last flight step; then everything that follows, and
  // the times made relative to the landing.
  ShotResult land(BUBBLE_COLOR color) {
    const Flight flight = result_.flight;
    double at = flightTime(flight.steps);
    runBefore(at);
    result_.landingStep = runNow(at, [this, color, flight] {
      popped_ = 0;
      if (flight.end == Flight::Landed) {
        shotCell_ = flight.cell;
        shotColor_ = color;
        board().put(flight.cell, color, TYPE_NORMAL);
        shotAge_ = board().at(flight.cell).age;
        add(ShotEventKind::Landed, flight.cell).color = color;
        landShot(*this, flight.cell, color);
      } else if (flight.end == Flight::Lost) {
        add(ShotEventKind::Lost, {});
      }
      finishShot();
    });
    runAll();
    for (ShotEvent& e : result_.events) e.at -= at;
    result_.popped = poppedTotal_;
    return std::move(result_);
  }

  // Moments are counted in ticks of 0.1 us: times that round to the same tick are the same
  // moment, and the step made first comes first. A flight step comes before the other steps of
  // its moment, as the game's frame runs the flight first.
  static long long tickOf(double at) { return std::llround(at * 1e7); }

  // Runs the pending steps due before the moment `at` (all of them without one), in time order.
  void runBefore(double at) { runBeforeTick(tickOf(at)); }
  void runAll() { runBeforeTick(LLONG_MAX); }
  void runBeforeTick(long long limit) {
    while (!queue_.empty() && queue_.top().tick < limit) {
      int id = queue_.top().id;
      queue_.pop();
      Pending step = std::move(pending_[static_cast<size_t>(id)]);
      runStep(id, step.at, step.run);
    }
  }

  int runNow(double at, const std::function<void()>& run) {
    int id = newStep();
    runStep(id, at, run);
    return id;
  }

  void runStep(int id, double at, const std::function<void()>& run) {
    now_ = at;
    current_ = id;
    result_.steps[static_cast<size_t>(id)].first = result_.events.size();
    run();
    result_.steps[static_cast<size_t>(id)].end = result_.events.size();
  }

  int newStep() {
    result_.steps.emplace_back();
    pending_.emplace_back();
    return static_cast<int>(result_.steps.size()) - 1;
  }

  // A step of the timeline at `at`; its number, in the order steps are made, breaks ties.
  int schedule(double at, std::function<void()> run) {
    int id = newStep();
    pending_[static_cast<size_t>(id)] = {at, std::move(run)};
    queue_.push({tickOf(at), id});
    return id;
  }

  ShotEvent& add(ShotEventKind kind, RowCol cell, int opens = -1) {
    ShotEvent e{};
    e.kind = kind;
    e.at = now_;
    e.cell = cell;
    e.step = current_;
    e.opens = opens;
    result_.events.push_back(e);
    return result_.events.back();
  }

  void addScore(int points) {
    long long sum = static_cast<long long>(play().score) + points;
    play().score = static_cast<int>(std::clamp<long long>(sum, INT32_MIN, INT32_MAX));
  }

  void changeShots(int n) {
    if (play().finished) return;
    long long count = static_cast<long long>(play().shotsLeft) + n;
    play().shotsLeft = count < 0 ? 0 : count > INT_MAX ? INT_MAX : static_cast<int>(count);
    add(ShotEventKind::ShotsChanged, {}).amount = n;
  }

  // The bubble of cell leaves the board now and fades out.
  void leave(RowCol c) {
    const BoardBubble& b = board().at(c);
    Leaving leaving{c, b.color, b.type};
    if (b.color == COLOR_COUNTDOWN) ++result_.countdownsRemoved;
    board().clear(c);
    fade(leaving, false);
  }

  void fade(Leaving leaving, bool ofShot) {
    if (leaving.type == TYPE_POISON || leaving.type == TYPE_ENERGY) {
      bool poison = leaving.type == TYPE_POISON;
      int end = schedule(now_ + kSignDelay, [this, poison] {
        if (play().finished) return;
        changeShots(poison ? -3 : 3);
        result_.shotsGained += poison ? -3 : 3;
        if (!poison) refillShooter();
      });
      add(ShotEventKind::SignStarted, leaving.cell, end).type = leaving.type;
    }
    ++pendingPoints_;
    int end = schedule(now_ + popped_ * kStagger + kFade, [this, leaving, ofShot] {
      Leaving ended = leaving;
      if (ofShot) ended.color = shotColor_;
      arrive(ShotEventKind::Removed, ended);
    });
    ShotEvent& e = add(ShotEventKind::FadeStarted, leaving.cell, end);
    e.color = leaving.color;
    e.type = leaving.type;
    e.amount = popped_;
    e.ofShot = ofShot;
  }

  // A leaving bubble's fade or fall has ended: its neighbours react, a star is collected, 10 points.
  void arrive(ShotEventKind kind, const Leaving& b) {
    reactToRemoval(*this, b.cell, b.color);
    if (b.type == TYPE_STAR) {
      --play().starsLeft;
      ++result_.stars;
      add(ShotEventKind::Star, b.cell);
      if (!play().finished && play().starsLeft <= 0) win();
    }
    ShotEvent& e = add(kind, b.cell);
    e.color = b.color;
    e.type = b.type;
    e.points = 10;
    addScore(10);
    releasePoints();
  }

  // The shot's points still to come; the win is recorded once they are in.
  void releasePoints() {
    if (pendingPoints_ > 0) --pendingPoints_;
    if (pendingPoints_ == 0 && winWaiting_) recordWin();
  }

  void recordWin() {
    winWaiting_ = false;
    play().winScore = play().score;
    add(ShotEventKind::Won, {});
  }

  void fall(RowCol c) {
    const BoardBubble& b = board().at(c);
    Leaving leaving{c, b.color, b.type};
    if (b.color == COLOR_COUNTDOWN) ++result_.countdownsRemoved;
    float y = cellCentre(c.row, c.column, board().boardHeight).y;
    float target = 230 - play().boardLayerY;
    int32_t draw = random_.next();  // where it lands, to the side: the picture's only
    float duration = std::min(std::fabs(y - target) / 300.0f, 0.9f);
    board().clear(c);
    ++pendingPoints_;
    int end = schedule(now_ + duration, [this, leaving] { arrive(ShotEventKind::Fell, leaving); });
    add(ShotEventKind::FallStarted, c, end).draw = draw;
  }

  void win() {
    add(ShotEventKind::WinBegan, {});
    int left = play().shotsLeft;
    int celebrated = std::min(left, kCelebratedShots);
    for (int i = 0; i < celebrated; ++i) {
      BUBBLE_COLOR color = drawBasicColor(random_);
      int32_t u = random_.next();
      int32_t v = random_.next();
      int end = schedule(now_ + static_cast<float>(i) * 0.1f + 0.5f, [this] {
        add(ShotEventKind::Points, {}).points = 10;
        addScore(10);
      });
      ShotEvent& e = add(ShotEventKind::Celebrated, {}, end);
      e.amount = i;
      e.color = color;
      e.draw = u;
      e.draw2 = v;
    }
    for (RowCol c : board().cellsOldestFirst()) fall(c);
    if (left > 0) {
      ShotEvent& e = add(ShotEventKind::FinishBonus, {});
      e.points = finishBonus(left);
      addScore(finishBonus(left));
      if (left > celebrated) {
        e.amount = static_cast<int>(std::min<long long>(10LL * (left - celebrated), INT_MAX));
        addScore(e.amount);
      }
    }
    play().finished = true;
    play().won = true;
    double delay = std::max(1.0f, static_cast<float>(celebrated) * 0.1f + 0.5f);
    int end = schedule(now_ + delay, [this] {
      if (pendingPoints_ > 0) {
        winWaiting_ = true;
      } else {
        recordWin();
      }
    });
    add(ShotEventKind::WinWait, {}, end).amount = celebrated;
  }

  void refillShooter() {
    if (play().finished) return;
    if (!play().readyBubble && play().shotsLeft >= 1) {
      play().readyBubble = true;
      fillShooter(play().shotColorIndex, 0);
    }
    if (!play().waitBubble && play().shotsLeft >= 2) {
      play().waitBubble = true;
      fillShooter(play().shotColorIndex + 1, 1);
    }
  }

  void fillShooter(int entryIndex, int slot) {
    const std::vector<int>& entries = play().shooterEntries;
    if (entries.empty()) return;
    int count = static_cast<int>(entries.size());
    int value = entries[static_cast<size_t>(((entryIndex % count) + count) % count)];
    BUBBLE_COLOR color = value == RANDOM_BASIC_ENTRY ? drawBasicColor(random_) : static_cast<BUBBLE_COLOR>(value);
    ShotEvent& e = add(ShotEventKind::ShooterFilled, {});
    e.color = color;
    e.amount = slot;
  }

  // The wrap-up as the shot comes to rest (or goes): the removals' end is awaited, the shot is
  // counted and the shooter moves up.
  void finishShot() {
    int popped = popped_;
    double wait = popped != 0 ? popped * 0.05 + 0.2 + 0.5 : 0;
    ++pendingPoints_;  // the two bonuses
    int end = schedule(now_ + wait, [this, popped] { removalsEnded(popped); });
    add(ShotEventKind::RemovalsWait, {}, end).amount = popped;
    if (play().shotsLeft > 0) --play().shotsLeft;
    add(ShotEventKind::ShotCounted, {});
    if (play().waitBubble) {
      play().readyBubble = true;
      play().waitBubble = play().shotsLeft >= 2;
      if (play().waitBubble) fillShooter(play().shotColorIndex + 1, 1);
    } else {
      play().readyBubble = false;
    }
  }

  void removalsEnded(int popped) {
    if (popped > 0) {
      add(ShotEventKind::PopBonus, {}).points = getPopBonus(popped);
      addScore(getPopBonus(popped));
    }
    std::vector<RowCol> falling = checkFallBubble(board(), board().anchorCells, board().cellsOldestFirst());
    for (RowCol c : falling)
      if (board().at(c).occupied()) fall(c);
    int dropped = static_cast<int>(falling.size());
    result_.dropped += dropped;
    int end = schedule(now_ + (dropped > 0 ? 1.0f : 0.0f), [this, dropped] {
      if (dropped > 0) {
        add(ShotEventKind::DropBonus, {}).points = getDropBonus(dropped);
        addScore(getDropBonus(dropped));
      }
      releasePoints();
      int advance = schedule(now_, [this] {
        advanceBoard(*this);
        add(ShotEventKind::Camera, {}).amount = board().bubbleCount() == 0 ? 1 : board().deepestRow() + 1;
        // A level without stars is won at the end of its first shot.
        if (!play().finished && play().starsLeft <= 0) win();
      });
      add(ShotEventKind::AdvanceWait, {}, advance);
    });
    add(ShotEventKind::DropWait, {}, end).amount = dropped;
  }

  ShotResult result_;
  RandomSource& random_;
  std::priority_queue<Due, std::vector<Due>, std::greater<Due>> queue_;
  std::vector<Pending> pending_;  // by step number
  double now_ = 0;
  int current_ = 0;
  int popped_ = 0;
  int poppedTotal_ = 0;
  int pendingPoints_ = 0;
  bool winWaiting_ = false;
  RowCol shotCell_{-1, -1};
  long shotAge_ = -1;
  BUBBLE_COLOR shotColor_ = COLOR_NONE;
};

}  // namespace

ShotResult resolveShot(const Board& board, BUBBLE_COLOR color, const Flight& flight, const ShotPlayState& play,
                       RandomSource& random) {
  Timeline timeline(board, play, random);
  return timeline.run(color, flight);
}

ShotResult resolveShot(const Board& board, BUBBLE_COLOR color, Vec2 start, Vec2 direction,
                       const ShotPlayState& play, RandomSource& random, int maxSteps, const Flight* worked) {
  Timeline timeline(board, play, random);
  // The first thing a break sets off is its fade's end: a flight that lands before then meets
  // nothing but the board it was worked out on.
  if (worked && (worked->breaks.empty() ||
                 (worked->steps - worked->breaks.front().step) * kFlightInterval <= kFade + 1e-9))
    return timeline.run(color, *worked);
  return timeline.fly(color, start, direction, maxSteps);
}
