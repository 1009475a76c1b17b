// The resolver on small fixture boards, one table per kind of bubble: what a landing next to it
// does, how it reacts when a neighbour leaves, what the end of the shot does to it, and the
// points, shots and random draws that follow.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/board/ScoreRules.h"
#include "Classes/board/ShotResolver.h"

namespace {

// Draws handed out in order, then zeros; counts how many were taken.
class ScriptedRandom : public RandomSource {
 public:
  explicit ScriptedRandom(std::vector<int32_t> draws = {}) : draws_(std::move(draws)) {}
  int32_t next() override { return taken_ < draws_.size() ? draws_[taken_++] : (++taken_, 0); }
  size_t taken() const { return taken_; }

 private:
  std::vector<int32_t> draws_;
  size_t taken_ = 0;
};

// Rows from the top, cells by whitespace: "." empty, else a colour number with an optional type
// suffix (* star, s shielded, p poison, e energy, c changing, x closed box, o open box) and an
// optional ":countdown". Bubbles arrive in row-major order.
Board boardOf(std::initializer_list<std::string> rows) {
  Board board;
  board.boardHeight = getRowHeight(12);
  int r = 0;
  for (const std::string& line : rows) {
    std::istringstream tokens(line);
    std::string t;
    int c = 0;
    while (tokens >> t) {
      if (t != ".") {
        size_t end = 0;
        int color = std::stoi(t, &end);
        BUBBLE_TYPE type = TYPE_NORMAL;
        int countdown = 0;
        for (; end < t.size(); ++end) {
          switch (t[end]) {
            case '*': type = TYPE_STAR; break;
            case 's': type = TYPE_SHIELDED; break;
            case 'p': type = TYPE_POISON; break;
            case 'e': type = TYPE_ENERGY; break;
            case 'c': type = TYPE_CHANGING; break;
            case 'x': type = TYPE_BOX_CLOSED; break;
            case 'o': type = TYPE_BOX_OPEN; break;
            case ':': countdown = std::stoi(t.substr(end + 1)); end = t.size() - 1; break;
            default: ADD_FAILURE() << "token " << t;
          }
        }
        board.put({r, c}, static_cast<BUBBLE_COLOR>(color), type, countdown);
      }
      ++c;
    }
    ++r;
  }
  return board;
}

ShotPlayState playState(int shots = 10, int stars = 5) {
  ShotPlayState play;
  play.shotsLeft = shots;
  play.starsLeft = stars;
  play.shooterEntries = {0, 1, 2, 3};
  play.listColors = {0, 1, 2, 3};
  play.readyBubble = true;
  play.waitBubble = true;
  return play;
}

Flight landsAt(RowCol cell) {
  Flight flight;
  flight.end = Flight::Landed;
  flight.cell = cell;
  flight.steps = 1;
  return flight;
}

struct Cell {
  RowCol at;
  int color;  // -1: empty
  BUBBLE_TYPE type = TYPE_NORMAL;
};

struct ResolverCase {
  const char* name;
  Board board;
  BUBBLE_COLOR shot;
  RowCol lands;
  std::vector<Cell> expected;  // cells after the shot has settled
  int points;                  // the shot's score
  std::vector<int32_t> draws = {};
};

void check(const ResolverCase& c, ShotPlayState play = playState()) {
  SCOPED_TRACE(c.name);
  ScriptedRandom random(c.draws);
  ShotResult result = resolveShot(c.board, c.shot, landsAt(c.lands), play, random);
  for (const Cell& e : c.expected) {
    const BoardBubble& b = result.board.at(e.at);
    if (e.color < 0) {
      EXPECT_FALSE(b.occupied()) << "(" << e.at.row << "," << e.at.column << ")";
      continue;
    }
    ASSERT_TRUE(b.occupied()) << "(" << e.at.row << "," << e.at.column << ")";
    EXPECT_EQ(b.color, e.color) << "(" << e.at.row << "," << e.at.column << ")";
    EXPECT_EQ(b.type, e.type) << "(" << e.at.row << "," << e.at.column << ")";
  }
  EXPECT_EQ(result.play.score - play.score, c.points);
}

// The draw that picks entry i of a four-colour list.
int32_t entry(int i) { return static_cast<int32_t>(static_cast<unsigned>(i * 2 + 1) * (1u << 28)); }

TEST(ShotResolver, LandingNextToBombsPaintAndInfect) {
  const ResolverCase cases[] = {
      // Paint recolours its plain neighbours (not the star), then goes with the shot: 20 points.
      {"paint", boardOf({"1 19 2*", " . 1"}), COLOR_3, {1, 0},
       {{{0, 0}, 3}, {{0, 1}, -1}, {{0, 2}, 2, TYPE_STAR}, {{1, 1}, 3}, {{1, 0}, -1}}, 20},
      // A row bomb clears its row, itself included, and what then hangs free falls.
      {"row bomb", boardOf({"1 2 3 10", " 4"}), COLOR_5, {1, 3},
       {{{0, 0}, -1}, {{0, 3}, -1}, {{1, 0}, -1}, {{1, 3}, -1}},
       10 * 4 + getPopBonus(4) + 10 * 2 + getDropBonus(2)},
      // A colour bomb takes every bubble of the shot's colour and then itself.
      {"colour bomb", boardOf({"2 14 1 2", " . . . ."}), COLOR_2, {1, 1},
       {{{0, 0}, -1}, {{0, 1}, -1}, {{0, 2}, 1}, {{0, 3}, -1}, {{1, 1}, -1}}, 10 * 4 + getPopBonus(4)},
      // A bomb shot blasts its cell and the rings around its neighbours; a shield holds once.
      {"bomb shot", boardOf({"1 2s 3 4"}), COLOR_BOMB, {1, 1},
       {{{0, 0}, -1}, {{0, 1}, 2}, {{0, 2}, -1}, {{0, 3}, -1}, {{1, 1}, -1}}, 10 * 4 + getPopBonus(4)},
      // Infect turns the shot: three of its former colour no longer match.
      {"infect", boardOf({"3 3 24"}), COLOR_3, {1, 1}, {{{0, 0}, 3}, {{1, 1}, COLOR_INFECT}}, 0},
      // Without infect the same three pop.
      {"no infect", boardOf({"3 3 5"}), COLOR_3, {1, 1}, {{{0, 0}, -1}, {{0, 2}, 5}}, 30 + getPopBonus(3)},
  };
  for (const ResolverCase& c : cases) check(c);
}

TEST(ShotResolver, MysteryDrawsItsColourFromTheShooterList) {
  const ResolverCase cases[] = {
      // Touched by the landing: recoloured at once, so it can join the match (entry 2 = colour 2).
      {"landing", boardOf({"2 18 . ."}), COLOR_1, {1, 1}, {{{0, 0}, 2}, {{0, 1}, 2}, {{1, 1}, 1}}, 0, {entry(2)}},
      // Beside a popped bubble: it draws when that bubble's fade ends (entry 3 = colour 3).
      {"removal", boardOf({"1 1 18 . 0", " . . . ."}), COLOR_1, {1, 0}, {{{0, 2}, 3}}, 30 + getPopBonus(3),
       {entry(3)}},
  };
  for (const ResolverCase& c : cases) check(c);
}

TEST(ShotResolver, NeighboursReactWhenABubbleLeaves) {
  const ResolverCase cases[] = {
      // Absorb takes the colour of the bubble that left beside it.
      {"absorb", boardOf({"4 4 9 1"}), COLOR_4, {1, 0}, {{{0, 2}, 4}}, 30 + getPopBonus(3)},
      // Fragile breaks (uncounted) when a neighbour pops; a row bomb's own leaving breaks none.
      {"fragile",
       boardOf({"4 4 21 1", " . . . ."}),
       COLOR_4,
       {1, 0},
       {{{0, 2}, -1}, {{0, 3}, 1}},
       30 + getPopBonus(3) + 10},
      // A fragile bubble's own breaking breaks no fragile neighbour.
      {"fragile beside fragile",
       boardOf({"4 4 21 21", " . . . ."}),
       COLOR_4,
       {1, 0},
       {{{0, 2}, -1}, {{0, 3}, 21}},
       30 + getPopBonus(3) + 10},
  };
  for (const ResolverCase& c : cases) check(c);
}

TEST(ShotResolver, TheEndOfAShotAdvancesTheBoard) {
  const ResolverCase cases[] = {
      // Nothing pops; then each kind acts once.
      {"countdown ticks", boardOf({"16:3 0"}), COLOR_5, {1, 1}, {{{0, 0}, COLOR_COUNTDOWN}}, 0},
      // The converter's first basic neighbour is the shot below it, not the changing one beside it.
      {"converter", boardOf({"22 0c 1"}), COLOR_5, {1, 0},
       {{{1, 0}, COLOR_PIERCEABLE}, {{0, 1}, 2, TYPE_CHANGING}, {{0, 2}, 1}}, 0, {entry(2)}},
      {"changing", boardOf({"0c 1"}), COLOR_5, {1, 1}, {{{0, 0}, 3, TYPE_CHANGING}}, 0, {entry(3)}},
      {"spawner", boardOf({"20 1"}), COLOR_5, {1, 1}, {{{1, 0}, 1}, {{0, 0}, COLOR_SPAWNER}}, 0, {entry(1)}},
      {"boxes toggle", boardOf({"3x 4o"}), COLOR_5, {1, 1}, {{{0, 0}, 3, TYPE_BOX_OPEN}, {{0, 1}, 4, TYPE_BOX_CLOSED}},
       0},
  };
  for (const ResolverCase& c : cases) check(c);
}

// Counts, shots and the win, read from the result's play state and events.
TEST(ShotResolver, SignsPenaltiesAndTheWin) {
  struct Row {
    const char* name;
    Board board;
    int stars;
    int shotsAfter;
    bool won;
  };
  const Row rows[] = {
      {"energy", boardOf({"4e 4 0"}), 5, 10 - 1 + 3, false},
      {"poison", boardOf({"4p 4 0"}), 5, 10 - 1 - 3, false},
      {"countdown goes off", boardOf({"16:1 0"}), 5, 0, false},
      {"last star", boardOf({"4* 4 0"}), 1, 9, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ScriptedRandom random;
    ShotResult result = resolveShot(r.board, COLOR_4, landsAt({1, 0}), playState(10, r.stars), random);
    EXPECT_EQ(result.play.shotsLeft, r.shotsAfter);
    EXPECT_EQ(result.play.won, r.won);
    if (r.won) {
      // Recorded with every point of the shot, the bonuses included.
      EXPECT_EQ(result.play.winScore, result.play.score);
      EXPECT_EQ(result.events.back().kind, ShotEventKind::Won);
    }
  }
}

// A shield takes the first hit and turns normal; the next removal takes the bubble.
TEST(ShotResolver, AShieldHoldsOnceThenPops) {
  Board board = boardOf({"1 2s 3 4"});
  ScriptedRandom random;
  ShotResult first = resolveShot(board, COLOR_BOMB, landsAt({1, 1}), playState(), random);
  ASSERT_TRUE(first.board.at({0, 1}).occupied());
  EXPECT_EQ(first.board.at({0, 1}).type, TYPE_NORMAL);
  first.board.clear({1, 1});
  ShotResult second = resolveShot(first.board, COLOR_BOMB, landsAt({1, 1}), playState(), random);
  EXPECT_FALSE(second.board.at({0, 1}).occupied());
}

TEST(ShotResolver, FlightBreaksAndSwallows) {
  Board board = boardOf({". . . . . 0", "", ". . . . . 8", "", ". . . . . 17"});
  // Straight up from below: the swallow at (4, 5) takes the shot before the pierceable is reached.
  Flight flight = flyShot(board, cellCentre(11, 5, board.boardHeight), {0, 1});
  ASSERT_EQ(flight.end, Flight::Swallowed);
  ASSERT_EQ(flight.breaks.size(), 1u);
  EXPECT_EQ(flight.breaks[0].cell, (RowCol{4, 5}));
  board.clear({4, 5});
  flight = flyShot(board, cellCentre(11, 5, board.boardHeight), {0, 1});
  ASSERT_EQ(flight.end, Flight::Landed);
  EXPECT_EQ(flight.breaks.size(), 1u);  // pierced (2, 5) on the way
  EXPECT_FALSE(board.occupied(flight.cell));  // beside the bubble it touched
}

// Flown on the timeline's clock, the rest of a flight meets what a break on the way set off.
TEST(ShotResolver, WhatABreakSetsOffMeetsTheRestOfTheFlight) {
  // Up and to the left: the shot pierces (3, 2), bounces off the left wall and comes back past
  // (2, 3), which has taken the pierceable colour from it by then.
  Board board = boardOf({"1 1 1 1 1 1 1 1 1 1 1", "", ". . . 9", ". . 8"});
  board.boardHeight = getRowHeight(14);
  double radians = 158.1 * M_PI / 180;
  engine::Vec2 start(35, 20);
  engine::Vec2 direction =
      engine::Vec2(static_cast<float>(std::cos(radians)), static_cast<float>(std::sin(radians))).normalized();
  ScriptedRandom worked, flown;
  // Worked out on the board as it stood, the flight ends against (2, 3).
  Flight before = flyShot(board, start, direction);
  ASSERT_EQ(before.breaks.size(), 1u);
  EXPECT_EQ(before.cell, (RowCol{1, 2}));
  ShotResult stale = resolveShot(board, COLOR_2, before, playState(), worked);
  EXPECT_TRUE(stale.board.at({2, 3}).occupied());
  ShotResult result = resolveShot(board, COLOR_2, start, direction, playState(), flown);
  ASSERT_EQ(result.flight.breaks.size(), 2u);
  EXPECT_EQ(result.flight.breaks[1].cell, (RowCol{2, 3}));
  EXPECT_EQ(result.flight.end, Flight::Landed);
  EXPECT_EQ(result.flight.cell, (RowCol{1, 3}));
  EXPECT_FALSE(result.board.at({2, 3}).occupied());
  EXPECT_EQ(result.play.score - playState().score, 20);  // the two broken bubbles
  // Each break is a step of its own, at its flight step, before the landing.
  ASSERT_EQ(result.breakSteps.size(), 2u);
  const ShotEvent& second = result.events[result.steps[static_cast<size_t>(result.breakSteps[1])].first];
  EXPECT_EQ(second.kind, ShotEventKind::Pierced);
  EXPECT_NEAR(second.at, (result.flight.breaks[1].step - result.flight.steps) * 0.0125, 1e-9);
}

}  // namespace
