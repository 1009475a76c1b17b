// Small boards for the rule tests, drawn as text: one string per row from the top, one
// whitespace-separated token per cell from the left (indent odd rows by a space to see the
// honeycomb). Rows not given are empty.
//
//   .        empty
//   0 … 7    a bubble of that colour
//   B bomb   R row bomb   C colour bomb   A anchor   W colourful   I infect   N no colour
//   suffix   * star   x closed box   o open box   s shielded        e.g. "3*", "5x", "Bs"
#pragma once
#include <array>
#include <initializer_list>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Classes/board/BoardGrid.h"

inline void PrintTo(const RowCol& c, std::ostream* out) { *out << "(" << c.row << "," << c.column << ")"; }

class FixtureBoard : public BoardGrid {
 public:
  explicit FixtureBoard(std::initializer_list<std::string_view> rows = {}) {
    int row = 0;
    for (std::string_view line : rows) {
      std::istringstream tokens{std::string(line)};
      std::string token;
      int column = 0;
      while (tokens >> token) {
        if (!isInsideBoard(row, column))
          throw std::invalid_argument("too many cells in row " + std::to_string(row));
        at(row, column++) = parse(token);
      }
      ++row;
    }
  }

  // Every cell of the first `rows` rows holds a bubble, coloured by its column.
  static FixtureBoard full(int rows) {
    FixtureBoard board;
    for (int r = 0; r < rows && r < BOARD_ROWS; ++r)
      for (int c = 0; c < columnsInRow(r); ++c) board.at(r, c) = {true, static_cast<BUBBLE_COLOR>(c % 7)};
    return board;
  }

  void clear(int row, int column) { cells_.at(static_cast<size_t>(row)).at(static_cast<size_t>(column)) = {}; }

  CellInfo cell(int row, int column) const override {
    return isInsideBoard(row, column) ? cells_[static_cast<size_t>(row)][static_cast<size_t>(column)] : CellInfo{};
  }

  // The occupied cells in row-major order: how a level's bubbles arrive on the board.
  std::vector<RowCol> bubblesRowMajor() const {
    std::vector<RowCol> list;
    for (int r = 0; r < BOARD_ROWS; ++r)
      for (int c = 0; c < columnsInRow(r); ++c)
        if (cell(r, c).occupied) list.push_back({r, c});
    return list;
  }

  // The bubbles' cell centres, newest first, for a board of the given height.
  std::vector<engine::Vec2> centresNewestFirst(float boardHeight) const {
    std::vector<engine::Vec2> centres;
    std::vector<RowCol> list = bubblesRowMajor();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
      centres.push_back(cellCentre(it->row, it->column, boardHeight));
    return centres;
  }

 private:
  CellInfo& at(int row, int column) { return cells_[static_cast<size_t>(row)][static_cast<size_t>(column)]; }

  static CellInfo parse(const std::string& token) {
    if (token == ".") return {};
    static constexpr std::pair<char, BUBBLE_COLOR> kLetters[] = {
        {'B', COLOR_BOMB},     {'R', COLOR_ROW_BOMB}, {'C', COLOR_COLOR_BOMB}, {'A', COLOR_ANCHOR},
        {'W', COLOR_COLORFUL}, {'I', COLOR_INFECT},   {'N', COLOR_NONE}};
    static constexpr std::pair<char, BUBBLE_TYPE> kSuffixes[] = {
        {'*', TYPE_STAR}, {'x', TYPE_BOX_CLOSED}, {'o', TYPE_BOX_OPEN}, {'s', TYPE_SHIELDED}};
    CellInfo info{true, COLOR_NONE, TYPE_NORMAL};
    bool known = token.size() <= 2;
    if (token[0] >= '0' && token[0] <= '7') {
      info.color = static_cast<BUBBLE_COLOR>(token[0] - '0');
    } else {
      known = known && lookUp(kLetters, token[0], info.color);
    }
    if (token.size() == 2) known = known && lookUp(kSuffixes, token[1], info.type);
    if (!known) throw std::invalid_argument("unknown cell token " + token);
    return info;
  }

  template <typename Table, typename Value>
  static bool lookUp(const Table& table, char key, Value& value) {
    for (const auto& [k, v] : table) {
      if (k == key) {
        value = v;
        return true;
      }
    }
    return false;
  }

  std::array<std::array<CellInfo, BOARD_COLUMNS>, BOARD_ROWS> cells_{};
};
