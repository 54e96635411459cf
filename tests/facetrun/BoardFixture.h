// Boards for the sliding-gem tests: the interior drawn as rows of colour digits ('.' empty), launcher lines, recorded events.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "games/facetrun/BoardRules.h"

namespace facetrun_test {

using SpaceFacetRun::BoardRules;
using SpaceFacetRun::CellIndex;
using SpaceFacetRun::CellPos;
using SpaceFacetRun::CellPosition;
using SpaceFacetRun::kBottom;
using SpaceFacetRun::kLeft;
using SpaceFacetRun::kRight;
using SpaceFacetRun::kTop;
using Rows = std::vector<std::string>;

inline constexpr int kSides[] = {kBottom, kTop, kRight, kLeft};

// The enabled colours become those on the board, as after every settled move.
inline void EnableBoardColours(BoardRules& board) {
  for (int c = 1; c <= SpaceFacetRun::kColourCount; ++c) board.colourEnabled[std::size_t(c - 1)] = board.HasColour(c);
}

// Empties the grid and draws the rows from interior row 1, column 1 down; short rows and a short
// picture leave the rest empty.
inline void SetInterior(BoardRules& board, const Rows& rows) {
  board.cells.fill(0);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      if (rows[r][c] != '.') board.cells[std::size_t(CellIndex(int(r) + 1, int(c) + 1))] = rows[r][c] - '0';
    }
  }
  EnableBoardColours(board);
}

inline Rows Interior(const BoardRules& board) {
  Rows rows(11, std::string(11, '.'));
  for (int r = 1; r <= 11; ++r) {
    for (int c = 1; c <= 11; ++c) {
      if (board.At(r, c) != 0) rows[std::size_t(r - 1)][std::size_t(c - 1)] = char('0' + board.At(r, c));
    }
  }
  return rows;
}

// The interior cell k (0 the first cell a shot meets, 10 the last) of a launcher's line.
inline CellPos LineCell(int side, int position, int k) {
  switch (side) {
    case kBottom: return {11 - k, position};
    case kTop: return {1 + k, position};
    case kRight: return {position, 11 - k};
    default: return {position, 1 + k};
  }
}

using SpaceFacetRun::LaunchCell;

inline bool Play(BoardRules& board, int side, int position) {
  const CellPos launch = LaunchCell(side, position);
  return board.Play(side, launch.row, launch.col);
}

// A launcher's line in flight order, the first cell a shot meets first.
inline void SetLine(BoardRules& board, int side, int position, const std::string& line) {
  for (int k = 0; k < 11; ++k) {
    const CellPos p = LineCell(side, position, k);
    board.cells[std::size_t(CellIndex(p.row, p.col))] = line[std::size_t(k)] == '.' ? 0 : line[std::size_t(k)] - '0';
  }
  EnableBoardColours(board);
}

inline std::string Line(const BoardRules& board, int side, int position) {
  std::string line(11, '.');
  for (int k = 0; k < 11; ++k) {
    const CellPos p = LineCell(side, position, k);
    if (board.At(p.row, p.col) != 0) line[std::size_t(k)] = char('0' + board.At(p.row, p.col));
  }
  return line;
}

inline int RingCubes(const BoardRules& board) {
  int n = 0;
  for (int cell = 0; cell < SpaceFacetRun::kCellCount; ++cell) {
    const CellPos p = CellPosition(cell);
    if (!SpaceFacetRun::IsInterior(p.row, p.col) && board.cells[std::size_t(cell)] != 0) ++n;
  }
  return n;
}

// The colours on the board equal the enabled ones.
inline bool EnabledAreOnBoard(const BoardRules& board) {
  for (int c = 1; c <= SpaceFacetRun::kColourCount; ++c) {
    if (board.IsEnabled(c) != board.HasColour(c)) return false;
  }
  return true;
}

class RecordingEvents : public SpaceFacetRun::BoardEvents {
 public:
  void PlaySound(int id) override { sounds.push_back(id); }
  void CubeRemoved(int cell) override { removed.push_back(cell); }
  void CubeAdded(int cell, int colour) override { added.emplace_back(cell, colour); }
  void CubeDropped(int cell) override { dropped.push_back(cell); }

  std::vector<int> sounds;
  std::vector<int> removed;
  std::vector<std::pair<int, int>> added;
  std::vector<int> dropped;
};

}  // namespace facetrun_test
