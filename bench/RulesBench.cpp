// The board rules that run inside a frame: the long guide on every touch move, the snapping of a
// shot, and a flight step's collision walk, each against a board of 150 rows; and the resolver,
// which the bot runs for every distinct shot it considers.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "Classes/board/BoardGrid.h"
#include "Classes/board/BoardSnapping.h"
#include "Classes/board/GuidePath.h"
#include "Classes/board/ShotResolver.h"

namespace {

using engine::Vec2;

constexpr float kWindowWidth = 320;

// The first `rows` rows full, less the cells whose centre lies within `gap` of x = 160.
class DenseBoard : public BoardGrid {
 public:
  explicit DenseBoard(int rows, float gap = 0) : height_(getRowHeight(BOARD_ROWS)) {
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columnsInRow(r); ++c) {
        Vec2 centre = cellCentre(r, c, height_);
        if (std::fabs(centre.x - 160) < gap) continue;
        cells_[r][c] = {true, static_cast<BUBBLE_COLOR>(c % 7), TYPE_NORMAL};
        arrival_.push_back(centre);
      }
    }
  }
  CellInfo cell(int row, int column) const override {
    return isInsideBoard(row, column) ? cells_[row][column] : CellInfo{};
  }
  float height() const { return height_; }
  std::vector<Vec2> centresNewestFirst() const { return {arrival_.rbegin(), arrival_.rend()}; }

 private:
  float height_;
  std::array<std::array<CellInfo, BOARD_COLUMNS>, BOARD_ROWS> cells_{};
  std::vector<Vec2> arrival_;
};

// Where the ready bubble sits when the camera shows the lowest of 150 rows (see the camera's rule:
// 25 pixels from the pivot along the aim).
Vec2 readyBubbleAt(float degrees) {
  float a = degrees * 0.017453292f;
  return {kWindowWidth * 0.5f + 25 * std::cos(a), -130 - (50 - (25 * std::sin(a) + 24))};
}

void runLongGuide(benchmark::State& state, const DenseBoard& board, float degrees) {
  std::vector<Vec2> centres = board.centresNewestFirst();
  float a = degrees * 0.017453292f;
  Vec2 direction{std::cos(a), std::sin(a)};
  size_t dots = 0;
  for (auto _ : state) {
    std::vector<Vec2> path =
        longGuidePath(board, centres, readyBubbleAt(degrees), direction, board.height(), kWindowWidth);
    dots = path.size();
    benchmark::DoNotOptimize(path.data());
  }
  state.counters["bubbles"] = static_cast<double>(centres.size());
  state.counters["dots"] = static_cast<double>(dots);
}

void BM_LongGuideFullBoard(benchmark::State& state) { runLongGuide(state, DenseBoard(BOARD_ROWS), 60); }
BENCHMARK(BM_LongGuideFullBoard)->Unit(benchmark::kMicrosecond);

// The longest path a full-height board allows: straight up an empty channel to the top line.
void BM_LongGuideOpenChannel(benchmark::State& state) { runLongGuide(state, DenseBoard(BOARD_ROWS, 26), 90); }
BENCHMARK(BM_LongGuideOpenChannel)->Unit(benchmark::kMicrosecond);

// A shot that touched the lowest of 140 full rows walks back below it.
void BM_SnapCrowdedBoard(benchmark::State& state) {
  DenseBoard board(140);
  Vec2 touch = cellCentre(139, 5, board.height()) + Vec2(0, -8);  // nearest cell taken
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        getAdjustBubbleRowCol(board, touch, {0.5f, 0.8660254f}, board.height(), kWindowWidth));
  }
}
BENCHMARK(BM_SnapCrowdedBoard)->Unit(benchmark::kMicrosecond);

// The longest walk a board allows: from the middle of a board full to row 149, back through 75
// occupied rows and out below the grid, where it gives up.
void BM_SnapFullBoardNoFreeCell(benchmark::State& state) {
  DenseBoard board(BOARD_ROWS);
  Vec2 touch = cellCentre(75, 5, board.height());
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        getAdjustBubbleRowCol(board, touch, {0.5f, 0.8660254f}, board.height(), kWindowWidth));
  }
}
BENCHMARK(BM_SnapFullBoardNoFreeCell)->Unit(benchmark::kMicrosecond);

// One flight step's collision test: every bubble, newest first, none touched.
void BM_FlightStepCollisionFullBoard(benchmark::State& state) {
  DenseBoard board(BOARD_ROWS);
  std::vector<Vec2> centres = board.centresNewestFirst();
  Vec2 shot = readyBubbleAt(60);
  for (auto _ : state) {
    bool hit = false;
    for (const Vec2& c : centres) {
      if (isCollisionWithBubble(shot, kCollisionRadius, c, kCollisionRadius)) {
        hit = true;
        break;
      }
    }
    benchmark::DoNotOptimize(hit);
  }
  state.counters["bubbles"] = static_cast<double>(centres.size());
}
BENCHMARK(BM_FlightStepCollisionFullBoard)->Unit(benchmark::kMicrosecond);

// A whole shot resolved on a board of 40 full rows: its flight straight up into the bottom row,
// the landing, the group it pops, the fall check and the end-of-shot advance.
void BM_ResolveShotFortyRows(benchmark::State& state) {
  Board board;
  board.boardHeight = getRowHeight(40);
  for (int r = 0; r < 40; ++r)
    for (int c = 0; c < columnsInRow(r); ++c) board.put({r, c}, static_cast<BUBBLE_COLOR>((c / 2) % 7), TYPE_NORMAL);
  ShotPlayState play;
  play.shotsLeft = 20;
  play.starsLeft = 1;
  play.shooterEntries = play.listColors = {0, 1, 2};
  play.readyBubble = play.waitBubble = true;
  Flight flight = flyShot(board, {160, -100}, {0, 1});
  for (auto _ : state) {
    Random48 random(0x1234ABCD330EULL);
    ShotResult result = resolveShot(board, COLOR_2, flight, play, random);
    benchmark::DoNotOptimize(result.play.score);
  }
}
BENCHMARK(BM_ResolveShotFortyRows)->Unit(benchmark::kMicrosecond);

}  // namespace
