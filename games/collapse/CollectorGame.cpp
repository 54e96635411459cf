// SpaceCollapse::CCollectorGame: the Collector mode, groups scored by the cube of their size over three.
#include "games/collapse/CollectorGame.h"

#include <algorithm>

#include "games/collapse/FieldScreen.h"
#include "games/collapse/Global.h"
#include "shell/SavedGameState.h"

namespace SpaceCollapse {

int CollectorPoints(int n) {
  // A group of a few thousand pieces (a large saved board of one colour) would pass the int range.
  const long long points = static_cast<long long>(n) * n * n / 3;
  return static_cast<int>(std::min<long long>(points, tilebox::kScoreMax));
}

CCollectorGame::CCollectorGame(CGlobal& family) : CGameField(family) {}

CCollectorGame::~CCollectorGame() { RemoveBlockValue(); }

void CCollectorGame::CreateBlockValue() {
  if (screen != nullptr) screen->CreatePanelNumber(600.0, 302.0);
  hasBlockValue = true;
  blockValue = 0;
}

void CCollectorGame::SetBlockValue(int value) {
  blockValue = value;
  if (screen != nullptr) screen->SetPanelNumber(value);
}

void CCollectorGame::RemoveBlockValue() {
  if (!hasBlockValue) return;
  if (screen != nullptr) screen->RemovePanelNumber();
  hasBlockValue = false;
  blockValue = 0;
}

bool CCollectorGame::Init(unsigned w, unsigned h) {
  if (!attached) return false;
  ClearBoard();
  if (!map.Resize(w, h)) return false;
  map.cellSize = map.CellSize(areaWidth);
  global.HideCaption();
  RemoveBlockValue();
  CreateBlockValue();
  global.ShowForThisBlockCaption();
  return true;
}

bool CCollectorGame::Load(OConfig& store) {
  if (!hasBlockValue) CreateBlockValue();
  // A game loaded into a fresh family window finds its caption hidden: the block value needs its words.
  global.ShowForThisBlockCaption();
  return CGameField::Load(store);
}

void CCollectorGame::Unload() {
  RemoveBlockValue();
  CGameField::Unload();
}

void CCollectorGame::Click(int cell) {
  if (cell >= 0 && unsigned(cell) < map.size && map.At(cell) != nullptr && !map.hasExplode && !map.hasNormalize) {
    const int n = map.GroupSize(cell);
    if (n >= 2) {
      if (hasBlockValue) SetBlockValue(0);
      global.scores = std::min(global.scores + CollectorPoints(n), tilebox::kScoreMax);
    }
  }
  CGameField::Click(cell);
}

int CCollectorGame::Hover(int cell) {
  const int r = CGameField::Hover(cell);
  if (r >= 2 && !map.hasNormalize) {
    global.PlaySound(12);
    if (hasBlockValue) SetBlockValue(CollectorPoints(r));
  } else if (!map.highlightShown && hasBlockValue && blockValue != 0) {
    SetBlockValue(0);
  }
  return r;
}

int CCollectorGame::ChooseDemoCell(int* groupSize) {
  // A highlight the cursor left would hide its group from the measuring scan.
  map.ClearHighlight();
  int largest = 0;
  int chosen = -1;
  for (unsigned i = 0; i < map.size; ++i) {
    const int n = map.Highlight(int(i));
    if (n > largest) {
      largest = n;
      chosen = int(i);
    }
  }
  map.ClearHighlight();
  if (largest == 2 || largest == 3) {
    int best = 1;
    chosen = 0;
    for (unsigned i = map.size; i-- > 1;) {
      const int n = map.Highlight(int(i));
      if (n > best) {
        best = n;
        chosen = int(i);
      }
    }
    map.ClearHighlight();
  }
  if (groupSize != nullptr) *groupSize = largest;
  return largest < 2 ? -1 : chosen;
}

void CCollectorGame::AutoPlayStep() {
  if (IsOver()) finished = true;
  if (finished) NewGame();
  if (map.hasExplode || map.hasNormalize) return;
  int largest = 0;
  const int cell = ChooseDemoCell(&largest);
  if (largest < 2) {
    ExplodeAll();
    return;
  }
  Click(cell);
}

void CCollectorGame::Update(int ms) {
  if (autoPlay) {
    AutoPlayStep();
  } else if (finished) {
    CGameField::Update(ms);
    finished = false;
    return;
  } else if (!map.hasExplode && !map.hasNormalize && IsOver()) {
    finished = true;
  }
  CGameField::Update(ms);
}

}  // namespace SpaceCollapse
