// SpaceFacetRun replay record: one move and its new cubes read from the record's text, checked as they are read.
#pragma once

#include <array>
#include <iosfwd>
#include <optional>
#include <utility>
#include <vector>

#include "games/facetrun/BoardRules.h"

namespace SpaceFacetRun {

struct ReplayMove {
  int side = 0;
  int row = 0;  // the launch cell of the side's launcher
  int col = 0;
  // The colours in force: current up, down, left, right, then next up, down, left, right.
  std::array<int, 8> colours{};
  bool newCubesDue = false;

  // The launcher position: the column for bottom and top, the row for right and left.
  int Position() const { return side == kBottom || side == kTop ? col : row; }
  // Puts the move's colours on the board.
  void ApplyColours(BoardRules& board) const;
};

// The next move of a record; none when the text ends or holds what no move can: a side outside 1..4, a
// position outside 1..11, a cell that is not that launcher's launch cell, a colour outside 1..6 or a
// new-cubes flag other than 0 and 1.
std::optional<ReplayMove> ReadReplayMove(std::istream& in);

// The new cubes of a settled move as (cell, colour); none when the text ends, a cell is not an empty
// interior cell (or is named twice) or a colour lies outside 1..6.
std::optional<std::vector<std::pair<int, int>>> ReadReplayCubes(std::istream& in, const BoardRules& board);

}  // namespace SpaceFacetRun
