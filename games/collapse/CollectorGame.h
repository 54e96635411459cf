// SpaceCollapse::CCollectorGame: the Collector mode, groups scored by the cube of their size over three.
#pragma once

#include "games/collapse/GameField.h"

namespace SpaceCollapse {

// The points of a group of n blocks, n³ / 3, at most tilebox::kScoreMax.
int CollectorPoints(int n);

class CCollectorGame : public CGameField {
 public:
  explicit CCollectorGame(CGlobal& family);
  ~CCollectorGame() override;

  bool Load(OConfig& store) override;
  void Update(int ms) override;
  void Unload() override;
  void Click(int cell) override;
  int Hover(int cell) override;
  bool Init(unsigned w, unsigned h) override;

  // The demo's next cell: the largest group, nearest the top-left corner, or for groups of 2 or 3
  // the largest nearest the bottom-right corner; -1 with the size when no group of 2 is left.
  int ChooseDemoCell(int* groupSize);

  // The points the highlighted group would score, as the side panel shows them (when shown).
  bool hasBlockValue = false;
  int blockValue = 0;

 private:
  void CreateBlockValue();
  void SetBlockValue(int value);
  void RemoveBlockValue();
  void AutoPlayStep();
};

}  // namespace SpaceCollapse
