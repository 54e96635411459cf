// SpaceCollapse::CCollectorGame: the Collector mode, groups scored by the cube of their size over three.
#pragma once

#include "games/collapse/BlockValueField.h"

namespace SpaceCollapse {

// The points of a group of n blocks, n³ / 3, at most tilebox::kScoreMax.
int CollectorPoints(int n);

class CCollectorGame : public CBlockValueField {
 public:
  explicit CCollectorGame(CGlobal& family);
  ~CCollectorGame() override;

  void Update(int ms) override;
  bool AtRest() override;
  int GroupPoints(int n) const override { return CollectorPoints(n); }

 private:
  void AutoPlayStep();
};

}  // namespace SpaceCollapse
