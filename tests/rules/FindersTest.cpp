// The landing rules' finders on small boards: groups, matches, bomb blasts, rows and colours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/board/BoardFinders.h"
#include "tests/rules/FixtureBoard.h"

namespace {

using Cells = std::vector<RowCol>;

// Runs the finders on boards written as text and compares the cells they return, order included.
// The first three groups of tests share this case type: a board, the cell where the shot came to
// rest and the cells expected from there. The row and colour finders take other arguments and are
// called directly. An empty expected list means that the finder takes nothing.
struct FinderCase {
  std::string name;
  FixtureBoard board;
  RowCol start;
  Cells expected;
};

// The start cell comes first in the result and is returned even when it is empty, so a result of
// one cell does not prove that a bubble is there. A colourful bubble links neighbours of different
// colours, as in "1 W 4 4", where a flood from the 1 also takes both 4s.
TEST(FindSameBubble, FloodsBreadthFirstInNeighbourOrder) {
  const std::vector<FinderCase> cases = {
      // From (1,1): left, right, upper, (lower is empty), upper diagonal, lower diagonal; then the
      // neighbours of (1,0). The 4 never joins.
      // clang-format off
      {"neighbour order",
       FixtureBoard{"3 3 3 4",
                    " 3 3 3",
                    "3 . 3"},
       {1, 1},
       {{1, 1}, {1, 0}, {1, 2}, {0, 1}, {0, 2}, {2, 2}, {0, 0}, {2, 0}}},
      // clang-format on
      {"colourful shot joins two groups",
       FixtureBoard{"1 1 W 4 4 5"},
       {0, 2},
       {{0, 2}, {0, 1}, {0, 3}, {0, 0}, {0, 4}}},
      {"colourful collects no special colour", FixtureBoard{"B W 2 2"}, {0, 1}, {{0, 1}, {0, 2}, {0, 3}}},
      {"colourful bubble carries the flood",
       FixtureBoard{"1 W 4 4"},
       {0, 0},
       {{0, 0}, {0, 1}, {0, 2}, {0, 3}}},
      {"closed box neither joins nor carries", FixtureBoard{"3 3x 3"}, {0, 0}, {{0, 0}}},
      {"open box joins and carries", FixtureBoard{"3 3o 3"}, {0, 0}, {{0, 0}, {0, 1}, {0, 2}}},
      {"star and shielded bubbles join", FixtureBoard{"3 3* 3s"}, {0, 0}, {{0, 0}, {0, 1}, {0, 2}}},
      {"empty start", FixtureBoard{". 3 3"}, {0, 0}, {{0, 0}}},
  };
  for (const FinderCase& c : cases) EXPECT_EQ(findSameBubble(c.board, c.start), c.expected) << c.name;
}

// Unlike the flood, this finder returns nothing for an empty start or for a group that is too
// small. Three joined cells are enough for a plain colour, and a colourful shot may make them from
// a 1 and a 4. Infect bubbles need five, so four of them give an empty list.
TEST(FindMatch3Bubble, PopsThreeOrFiveForInfect) {
  const std::vector<FinderCase> cases = {
      {"three of a colour", FixtureBoard{"3 3 3"}, {0, 0}, {{0, 0}, {0, 1}, {0, 2}}},
      {"two are not enough", FixtureBoard{"3 3 . 3"}, {0, 0}, {}},
      {"colourful with one and one", FixtureBoard{"1 W 4"}, {0, 1}, {{0, 1}, {0, 0}, {0, 2}}},
      {"no shot", FixtureBoard{". 3 3"}, {0, 0}, {}},
      {"no colour", FixtureBoard{"N N N"}, {0, 0}, {}},
      {"five infect", FixtureBoard{"I I I I I"}, {0, 0}, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}},
      {"four infect", FixtureBoard{"I I I I"}, {0, 0}, {}},
  };
  for (const FinderCase& c : cases) EXPECT_EQ(findMatch3Bubble(c.board, c.start), c.expected) << c.name;
}

// The bomb's cell comes first, then each occupied neighbour followed by the cells around it, empty
// ones included. In the first case (2,4) is the one occupied neighbour and brings in (2,3), (1,4),
// (3,4), (1,3) and (3,3). A cell can appear twice, so the length of the list is not a count of
// bubbles.
TEST(FindBombBubble, BlastsOccupiedNeighboursAndTheirSurroundings) {
  const std::vector<FinderCase> cases = {
      // clang-format off
      // Only the left neighbour is occupied: nothing right of the bomb is touched, (2,7) stays.
      {"one neighbour on the left",
       FixtureBoard{"",
                    "",
                    ". . . . 1 B . 1"},
       {2, 5},
       {{2, 5}, {2, 4}, {2, 3}, {1, 4}, {3, 4}, {1, 3}, {3, 3}}},
      // (1,4) is listed as a neighbour of (2,4) and again as the bomb's own occupied neighbour.
      {"a neighbour listed twice",
       FixtureBoard{"",
                    " . . . . 1",
                    ". . . . 1 B"},
       {2, 5},
       {{2, 5}, {2, 4}, {2, 3}, {1, 4}, {3, 4}, {1, 3}, {3, 3}, {1, 4}, {1, 5}, {0, 4}, {0, 5}}},
      // clang-format on
      {"anchors are not spared", FixtureBoard{"A B"}, {0, 1}, {{0, 1}, {0, 0}, {1, 0}}},
      {"alone in a corner", FixtureBoard{"B"}, {0, 0}, {{0, 0}}},
  };
  for (const FinderCase& c : cases) EXPECT_EQ(findBombBubble(c.board, c.start), c.expected) << c.name;
}

TEST(FindRowBubble, TakesTheRowLeftToRightExceptAnchors) {
  // The anchor at column 1 and the gap at column 2 are left out, while the bomb at column 4 is
  // taken like a plain bubble. Rows outside the grid give an empty list.
  const FixtureBoard board{"3 A . 5 B", ""};
  EXPECT_EQ(findRowBubble(board, 0), (Cells{{0, 0}, {0, 3}, {0, 4}}));
  EXPECT_EQ(findRowBubble(board, 1), Cells{});
  EXPECT_EQ(findRowBubble(board, -1), Cells{});
  EXPECT_EQ(findRowBubble(board, 150), Cells{});
}

TEST(FindAllColorBubble, KeepsTheBoardsOrder) {
  const FixtureBoard board{"2 3 2", " 2 4"};
  const Cells oldestFirst = {{1, 0}, {0, 2}, {0, 1}, {0, 0}, {1, 1}, {2, 0}};  // (2,0) is stale
  // The result follows the list handed in, not the board's rows: the 2 at (1,0) comes before the
  // two in row 0. The stale cell is empty on the board and so has no colour to match.
  EXPECT_EQ(findAllColorBubble(board, oldestFirst, COLOR_2), (Cells{{1, 0}, {0, 2}, {0, 0}}));
  EXPECT_EQ(findAllColorBubble(board, oldestFirst, COLOR_5), Cells{});
}

}  // namespace
