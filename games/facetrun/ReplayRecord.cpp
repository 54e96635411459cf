// SpaceFacetRun replay record: one move and its new cubes read from the record's text, checked as they are read.
#include "games/facetrun/ReplayRecord.h"

#include <algorithm>
#include <istream>

namespace SpaceFacetRun {

namespace {

// Reads a replay as whitespace-separated numbers and hands out only values that passed their
// checks. ReadReplayMove yields a move, whose colours ApplyColours can put on a board;
// ReadReplayCubes then checks the new cubes against the board as it stands, without changing it.
bool IsColour(int c) { return c >= 1 && c <= kColourCount; }

}  // namespace

void ReplayMove::ApplyColours(BoardRules& board) const {
  board.currentColorUp = colours[0];
  board.currentColorDown = colours[1];
  board.currentColorLeft = colours[2];
  board.currentColorRigth = colours[3];
  board.nextColorUp = colours[4];
  board.nextColorDown = colours[5];
  board.nextColorLeft = colours[6];
  board.nextColorRigth = colours[7];
}

std::optional<ReplayMove> ReadReplayMove(std::istream& in) {
  ReplayMove move;
  int due = 0;
  in >> move.side >> move.row >> move.col;
  for (int& c : move.colours) in >> c;
  in >> due;
  // One test covers all the reads, since a failed stream ignores further extraction. The side must
  // be valid before Position and LaunchCell use it.
  if (!in || move.side < kBottom || move.side > kLeft) return std::nullopt;
  const int position = move.Position();
  if (position < kFirstInterior || position > kLastInterior) return std::nullopt;
  if (!(LaunchCell(move.side, position) == CellPos{move.row, move.col})) return std::nullopt;
  if (!std::all_of(move.colours.begin(), move.colours.end(), IsColour) || (due != 0 && due != 1)) return std::nullopt;
  move.newCubesDue = due == 1;
  return move;
}

std::optional<std::vector<std::pair<int, int>>> ReadReplayCubes(std::istream& in, const BoardRules& board) {
  int count = 0;
  in >> count;
  // No more cubes than empty cells, which also bounds the loop.
  if (!in || count < 0 || count > board.EmptyCount()) return std::nullopt;
  std::vector<std::pair<int, int>> cubes;
  for (int i = 0; i < count; ++i) {
    int row = 0;
    int col = 0;
    int colour = 0;
    in >> row >> col >> colour;
    if (!in || !IsInterior(row, col) || !IsColour(colour) || board.At(row, col) != 0) return std::nullopt;
    const int cell = CellIndex(row, col);
    // The board is not filled while reading, so a cell named twice still looks empty there and has
    // to be caught here.
    if (std::any_of(cubes.begin(), cubes.end(), [cell](const auto& cube) { return cube.first == cell; })) {
      return std::nullopt;
    }
    cubes.emplace_back(cell, colour);
  }
  return cubes;
}

}  // namespace SpaceFacetRun
