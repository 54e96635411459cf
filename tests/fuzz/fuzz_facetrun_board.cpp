// Fuzz target: a stored sliding-gem board read back, every allowed launch played on a copy, saved and read again.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/Config.h"
#include "engine/Random.h"
#include "games/facetrun/BoardRules.h"
#include "games/facetrun/Global.h"

// Loads a board from arbitrary settings text and aborts when a rule of the board breaks. A refused
// load must leave cells and score untouched. An accepted board has each launch tried on its own
// copy, then must survive a save and reload unchanged.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using SpaceFacetRun::BoardRules;
  OConfig store;
  store.Parse(std::string(reinterpret_cast<const char*>(data), size));
  SpaceFacetRun::facetRunGlobals.Reset();
  tilebox::SeedRand(1);
  // The mask keeps any stored number within 0 to 3; 6 becomes 2.
  const int kind = store.GetInt("Game.GameField.Rules", 0) & 3;
  BoardRules board(kind, 0);
  const BoardRules fresh = board;
  if (!board.Load(store)) {
    if (board.cells != fresh.cells || board.Score != fresh.Score) std::abort();  // a refused store changes nothing
    return 0;
  }
  for (int side = 1; side <= 4; ++side) {
    for (int p = 1; p <= 11; ++p) {
      // Sides 1 and 2 launch along column p from rows 13 and 0, sides 3 and 4 along row p from
      // columns 13 and 0.
      const int row = side == 1 ? 13 : side == 2 ? 0 : p;
      const int col = side == 3 ? 13 : side == 4 ? 0 : p;
      BoardRules copy = board;
      const int before = copy.CubeCount();
      if (!copy.Play(side, row, col)) continue;
      if (copy.CubeCount() > before + 1) std::abort();
      if (copy.newCubesDue && !copy.IsOver()) copy.AddNewCubes(nullptr);
      copy.AdvanceColours(side);
      copy.PickNextColours(side);
      // Runs after new cubes are added, so it covers their cells too.
      for (int cell = 0; cell < SpaceFacetRun::kCellCount; ++cell) {
        const auto pos = SpaceFacetRun::CellPosition(cell);
        if (copy.cells[std::size_t(cell)] != 0 && !SpaceFacetRun::IsInterior(pos.row, pos.col)) std::abort();
      }
    }
  }
  OConfig saved;
  board.Save(saved);
  BoardRules again(kind, 0);
  if (!again.Load(saved) || again.cells != board.cells || again.Score != board.Score) std::abort();
  return 0;
}
