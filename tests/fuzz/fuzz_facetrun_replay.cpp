// Fuzz target: a sliding-gem replay record read as the replay reads it: its header, then move after move on the board.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "engine/Random.h"
#include "games/facetrun/BoardRules.h"
#include "games/facetrun/Global.h"
#include "games/facetrun/ReplayRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace SpaceFacetRun;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  facetRunGlobals.Reset();
  tilebox::SeedRand(1);
  int kind = 0;
  {
    // The record's kind, so that a record of any kind gets past its header.
    std::istringstream peek(in.str());
    for (int i = 0; i < 13 && peek >> kind; ++i) {
    }
    kind &= 3;
  }
  BoardRules board(kind, 0);
  if (!board.ReadSnapshot(in)) return 0;
  for (int moves = 0; moves < 10000 && !board.IsOver(); ++moves) {
    const auto move = ReadReplayMove(in);
    if (!move) break;
    move->ApplyColours(board);
    const int before = board.CubeCount();
    if (!board.Play(move->side, move->row, move->col)) break;  // the launcher would not be there
    if (board.CubeCount() > before + 1) std::abort();
    if (!move->newCubesDue || board.IsOver()) continue;
    const auto cubes = ReadReplayCubes(in, board);
    if (!cubes) break;
    for (const auto& [cell, colour] : *cubes) {
      if (board.cells[std::size_t(cell)] != 0) std::abort();  // new cubes only on empty cells
      board.cells[std::size_t(cell)] = colour;
    }
  }
  for (int cell = 0; cell < kCellCount; ++cell) {
    const CellPos p = CellPosition(cell);
    if (board.cells[std::size_t(cell)] != 0 && !IsInterior(p.row, p.col)) std::abort();
  }
  return 0;
}
