// SpaceCollapse::CAI_: the Turn mode's opponent, which weighs each legal removal by the groups it leaves.
#pragma once

#include <vector>

#include "games/collapse/GroupLabels.h"

namespace SpaceCollapse {

class CGameMap;

class CAI_ {
 public:
  virtual ~CAI_() = default;

  // Takes the colours of the board (-1 for an empty cell).
  void CopyBoard(const CGameMap& map);
  // The cell to remove when groups of exactly `series` are needed: one of the candidates, drawn in
  // proportion to the cells left in groups of series + 1 once its group is gone and the board has
  // fallen and closed its columns; drawn among all candidates when no removal leaves such a group.
  // -1 without candidates. Draws one random number.
  int Choose(const std::vector<int>& candidateCells, int series);

  unsigned w = 0;
  unsigned h = 0;
  unsigned count = 0;
  std::vector<int> colours;
  const std::vector<int>* candidates = nullptr;
  std::vector<int> weighted;

 private:
  // The cells left in groups of exactly `wanted` once the group `removed` of the copy is gone.
  int CellsInGroupsOf(int removed, int wanted);

  GroupLabels labels_;
  GroupLabels simulated_;
  std::vector<int> scratch_;
  std::vector<int> cellsLeft_;
};

}  // namespace SpaceCollapse
