// SpaceCollapse::CAI_: the Turn mode's opponent, which weighs each legal removal by the groups it leaves.
#include "games/collapse/AI.h"

#include "engine/Random.h"
#include "games/collapse/GameMap.h"

namespace SpaceCollapse {

void CAI_::CopyBoard(const CGameMap& map) {
  w = map.width;
  h = map.height;
  count = map.size;
  map.Colours(colours);
}

int CAI_::CellsInGroupsOf(int removed, int wanted) {
  scratch_.assign(count, -1);
  // The pieces fall to the bottom of their columns in their order, and the columns left with a
  // piece close up to the left.
  unsigned column = 0;
  for (unsigned x = 0; x < w; ++x) {
    unsigned row = h;
    for (unsigned y = h; y-- > 0;) {
      const unsigned cell = y * w + x;
      if (colours[cell] < 0 || labels_.group[cell] == removed) continue;
      scratch_[--row * w + column] = colours[cell];
    }
    if (row < h) ++column;
  }
  simulated_.Label(scratch_, w, h);
  int cells = 0;
  for (int size : simulated_.sizes) cells += size == wanted ? size : 0;
  return cells;
}

int CAI_::Choose(const std::vector<int>& candidateCells, int series) {
  candidates = &candidateCells;
  weighted.clear();
  if (candidateCells.empty()) return -1;
  labels_.Label(colours, w, h);
  // Every cell of one group gives the same board: each group is played out once.
  cellsLeft_.assign(labels_.sizes.size(), -1);
  for (int cell : candidateCells) {
    if (cell < 0 || unsigned(cell) >= count) continue;
    const int group = labels_.group[std::size_t(cell)];
    if (group < 0 || labels_.sizes[std::size_t(group)] < 2) continue;
    int& left = cellsLeft_[std::size_t(group)];
    if (left < 0) left = CellsInGroupsOf(group, series + 1);
    weighted.insert(weighted.end(), std::size_t(left), cell);
  }
  if (!weighted.empty()) return weighted[std::size_t(tilebox::Rand()) % weighted.size()];
  return candidateCells[std::size_t(tilebox::Rand()) % candidateCells.size()];
}

}  // namespace SpaceCollapse
