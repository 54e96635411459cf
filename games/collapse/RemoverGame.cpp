// SpaceCollapse::CRemoverGame: the Remover mode, 100 points a block, moves counted, a bonus for a cleared board.
#include "games/collapse/RemoverGame.h"

#include "engine/Config.h"
#include "games/collapse/Global.h"

namespace SpaceCollapse {

int RemoverClearBonus(int w, int h, int steps) {
  // trunc(0.4 w h - steps), in integers: exact where the floating-point product may round.
  const int fifths = 2 * w * h - 5 * steps;
  if (fifths <= 0) return 0;
  const int n = fifths / 5;
  return 50 * n * (n + 1);
}

CRemoverGame::CRemoverGame(CGlobal& family) : CBlockValueField(family) {}

CRemoverGame::~CRemoverGame() { floating.Clear(screen); }

CFloatingScores::Pace CRemoverGame::Pace() const {
  return {global.removerDelayShowBonusEffect, global.removerSpeedShowBonusEffect};
}

bool CRemoverGame::Init(unsigned w, unsigned h) {
  stepsCount = 0;
  return CBlockValueField::Init(w, h);
}

void CRemoverGame::NewGame() {
  CGameField::NewGame();
  stepsCount = 0;
}

void CRemoverGame::Unload() {
  floating.Clear(screen);
  CBlockValueField::Unload();
}

void CRemoverGame::Save(OConfig& store) {
  store.SetInt("stepsCount", stepsCount);
  CGameField::Save(store);
}

bool CRemoverGame::Load(OConfig& store) {
  // A step count no game of the saved board can reach makes the save unusable: a new game follows.
  const long long cells = static_cast<long long>(store.GetInt("width", 0)) * store.GetInt("height", 0);
  const int steps = store.GetInt("stepsCount", 0);
  if (steps < 0 || steps > cells / 2) {
    ClearBoard();
    return false;
  }
  if (!CBlockValueField::Load(store)) return false;
  stepsCount = steps;
  return true;
}

void CRemoverGame::AutoPlayStep() {
  if (finished) NewGame();
  if (IsOver()) finished = true;
  if (!map.hasExplode && !map.hasNormalize) PlayDemoMove();
}

void CRemoverGame::EndOfGame() {
  if (CountPieces() == 0) {
    const int bonus = RemoverClearBonus(int(map.width), int(map.height), stepsCount);
    if (bonus > 0) {
      global.scores = AddPoints(global.scores, bonus);
      // The game ends in this update: the number stands under the game-over letters, no longer rising.
      floating.Show(*this, bonus, int(map.width / 2) * 5, {Pace().delay, 0.0});
    }
  }
  finished = true;
}

bool CRemoverGame::AtRest() { return WaitsForThePlayer() && !floating.Shown(); }

void CRemoverGame::Update(int ms) {
  if (floating.active) floating.Fade(*this, ms, global.counters.removerFloatingFade, Pace());
  if (autoPlay) {
    AutoPlayStep();
  } else if (EndFinishedPulse(ms)) {
    return;
  } else if (!map.hasExplode && !map.hasNormalize && IsOver()) {
    EndOfGame();
  }
  CGameField::Update(ms);
}

}  // namespace SpaceCollapse
