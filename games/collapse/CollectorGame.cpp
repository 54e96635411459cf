// SpaceCollapse::CCollectorGame: the Collector mode, groups scored by the cube of their size over three.
#include "games/collapse/CollectorGame.h"

#include <algorithm>

#include "shell/SavedGameState.h"

namespace SpaceCollapse {

int CollectorPoints(int n) {
  // A group of a few thousand pieces (a large saved board of one colour) would pass the int range.
  const long long points = static_cast<long long>(n) * n * n / 3;
  return static_cast<int>(std::min<long long>(points, tilebox::kScoreMax));
}

CCollectorGame::CCollectorGame(CGlobal& family) : CBlockValueField(family) {}

CCollectorGame::~CCollectorGame() = default;

void CCollectorGame::AutoPlayStep() {
  if (IsOver()) finished = true;
  if (finished) NewGame();
  if (map.hasExplode || map.hasNormalize) return;
  PlayDemoMove();
}

bool CCollectorGame::AtRest() { return WaitsForThePlayer(); }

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
