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
#include <cctype>
#include <initializer_list>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Classes/BoardGrid.h"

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
        if (!isInsideBoard(row, column)) throw std::invalid_argument("too many cells in row " + std::to_string(row));
        cells_[row][column++] = parse(token);
      }
      ++row;
    }
  }

  // Every cell of the first `rows` rows holds a bubble, coloured by its column.
  static FixtureBoard full(int rows) {
    FixtureBoard board;
    for (int r = 0; r < rows && r < BOARD_ROWS; ++r)
      for (int c = 0; c < columnsInRow(r); ++c) board.cells_[r][c] = {true, static_cast<BUBBLE_COLOR>(c % 7)};
    return board;
  }

  CellInfo cell(int row, int column) const override {
    return isInsideBoard(row, column) ? cells_[row][column] : CellInfo{};
  }
  void set(RowCol c, CellInfo info) { cells_.at(c.row).at(c.column) = info; }

  // The occupied cells in row-major order: how a level's bubbles arrive on the board.
  std::vector<RowCol> bubblesRowMajor() const {
    std::vector<RowCol> list;
    for (int r = 0; r < BOARD_ROWS; ++r)
      for (int c = 0; c < columnsInRow(r); ++c)
        if (cells_[r][c].occupied) list.push_back({r, c});
    return list;
  }

  // The bubbles' cell centres, newest first, for a board of the given height.
  std::vector<engine::Vec2> centresNewestFirst(float boardHeight) const {
    std::vector<engine::Vec2> centres;
    std::vector<RowCol> list = bubblesRowMajor();
    for (auto it = list.rbegin(); it != list.rend(); ++it) centres.push_back(cellCentre(it->row, it->column, boardHeight));
    return centres;
  }

 private:
  static CellInfo parse(const std::string& token) {
    if (token == ".") return {};
    CellInfo info{true, COLOR_NONE, TYPE_NORMAL};
    char colour = token[0];
    if (std::isdigit(static_cast<unsigned char>(colour)) && colour <= '7') {
      info.color = static_cast<BUBBLE_COLOR>(colour - '0');
    } else {
      switch (colour) {
        case 'B': info.color = COLOR_BOMB; break;
        case 'R': info.color = COLOR_ROW_BOMB; break;
        case 'C': info.color = COLOR_COLOR_BOMB; break;
        case 'A': info.color = COLOR_ANCHOR; break;
        case 'W': info.color = COLOR_COLORFUL; break;
        case 'I': info.color = COLOR_INFECT; break;
        case 'N': info.color = COLOR_NONE; break;
        default: throw std::invalid_argument("unknown cell token " + token);
      }
    }
    if (token.size() > 2) throw std::invalid_argument("unknown cell token " + token);
    if (token.size() == 2) {
      switch (token[1]) {
        case '*': info.type = TYPE_STAR; break;
        case 'x': info.type = TYPE_BOX_CLOSED; break;
        case 'o': info.type = TYPE_BOX_OPEN; break;
        case 's': info.type = TYPE_SHIELDED; break;
        default: throw std::invalid_argument("unknown cell token " + token);
      }
    }
    return info;
  }

  std::array<std::array<CellInfo, BOARD_COLUMNS>, BOARD_ROWS> cells_{};
};
