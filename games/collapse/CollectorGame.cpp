// SpaceCollapse::CCollectorGame: the Collector mode, groups scored by the cube of their size over three.
#include "games/collapse/CollectorGame.h"

namespace SpaceCollapse {

int CollectorPoints(int n) { return n * n * n / 3; }

CCollectorGame::CCollectorGame(CGlobal& family) : CBlockValueField(family) {}

CCollectorGame::~CCollectorGame() = default;

void CCollectorGame::AutoPlayStep() {
  if (IsOver()) finished = true;
  if (finished) NewGame();
  if (map.hasExplode || map.hasNormalize) return;
  PlayDemoMove();
}

void CCollectorGame::Update(int ms) {
  if (autoPlay) {
    AutoPlayStep();
  } else if (EndFinishedPulse(ms)) {
    return;
  } else if (!map.hasExplode && !map.hasNormalize && IsOver()) {
    finished = true;
  }
  CGameField::Update(ms);
}

}  // namespace SpaceCollapse
