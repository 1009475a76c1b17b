// The fall check: what still hangs from the top row or an anchor cell, and in which order the rest
// falls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/board/BoardFalling.h"
#include "tests/rules/FixtureBoard.h"

namespace {

using Cells = std::vector<RowCol>;

TEST(CheckFallBubble, WhatNothingHoldsFalls) {
  struct Case {
    std::string name;
    FixtureBoard board;
    Cells anchors;
    Cells expected;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"hanging from row 0; the cut-off group falls row by row",
       FixtureBoard{"1 1 . .",
                    " 1 . . .",
                    ". . . 2 2",
                    " . . 2"},
       {},
       {{2, 3}, {2, 4}, {3, 2}}},
      {"an anchor holds its group after its own bubble is gone",
       FixtureBoard{"",
                    "",
                    ". . . .",
                    " 1 1 . . 1"},
       {{2, 1}},
       {{3, 4}}},
      {"an anchor and the top row together",
       FixtureBoard{". 1",
                    "",
                    ". A",
                    " 1 . 3",
                    "4"},
       {{2, 1}},
       {{3, 2}}},
      {"nothing to fall", FixtureBoard{"1 2 3", " 4"}, {}, {}},
  };
  // clang-format on
  for (const Case& c : cases) {
    // The board's arrival order plays no part when something holds: the result is row-major.
    Cells rowMajor = c.board.bubblesRowMajor();
    Cells arrival(rowMajor.rbegin(), rowMajor.rend());
    EXPECT_EQ(checkFallBubble(c.board, c.anchors, arrival), c.expected) << c.name;
  }
}

TEST(CheckFallBubble, WithNothingToHangFromEverythingFallsNewestFirst) {
  const FixtureBoard board{"", " 1 2", "3"};
  const Cells oldestFirst = {{1, 1}, {2, 0}, {1, 0}};
  EXPECT_EQ(checkFallBubble(board, {}, oldestFirst), (Cells{{1, 0}, {2, 0}, {1, 1}}));
}

}  // namespace
