// SpaceCollapse::CBlockValueField: a field whose side panel shows what the highlighted group would score.
#include "games/collapse/BlockValueField.h"

#include "games/collapse/Global.h"

namespace SpaceCollapse {

// Keeps a number on the side panel in step with the highlighted group and adds the same
// GroupPoints to the family score when a group is clicked. Init or Load creates the number, Hover
// sets it, Click puts it back to 0, and Unload or the destructor removes it. hasBlockValue is set
// even without a screen, so blockValue is tracked either way.
CBlockValueField::CBlockValueField(CGlobal& family) : CGameField(family) {}

CBlockValueField::~CBlockValueField() { RemoveBlockValue(); }

void CBlockValueField::CreateBlockValue() {
  if (screen != nullptr) blockValueNumber_ = screen->AddNumber(600.0, 302.0, 8, 0);
  hasBlockValue = true;
  blockValue = 0;
}

void CBlockValueField::SetBlockValue(int value) {
  blockValue = value;
  if (screen != nullptr) screen->SetNumber(blockValueNumber_, value);
}

void CBlockValueField::RemoveBlockValue() {
  if (!hasBlockValue) return;
  if (screen != nullptr) screen->Remove(blockValueNumber_);
  blockValueNumber_ = 0;
  hasBlockValue = false;
  blockValue = 0;
}

bool CBlockValueField::Init(unsigned w, unsigned h) {
  if (!attached) return false;
  if (!ResizeBoard(w, h)) return false;
  map.cellSize = map.CellSize(areaWidth);
  global.HideCaption();
  // Removing first keeps a repeated Init from leaving the earlier number on the screen.
  RemoveBlockValue();
  CreateBlockValue();
  global.ShowForThisBlockCaption();
  return true;
}

bool CBlockValueField::Load(OConfig& store) {
  if (!hasBlockValue) CreateBlockValue();
  // A game loaded into a fresh family window finds its caption hidden: the block value needs its words.
  global.ShowForThisBlockCaption();
  return CGameField::Load(store);
}

void CBlockValueField::Unload() {
  RemoveBlockValue();
  CGameField::Unload();
}

void CBlockValueField::Click(int cell) {
  if (cell >= 0 && unsigned(cell) < map.size && map.At(cell) != nullptr && !map.hasExplode && !map.hasNormalize) {
    // The group is counted and scored before the base Click below, which also receives the clicks
    // that score nothing.
    const int n = map.GroupSize(cell);
    if (n >= 2) {
      if (hasBlockValue) SetBlockValue(0);
      global.scores = AddPoints(global.scores, GroupPoints(n));
      OnGroupScored(n);
    }
  }
  CGameField::Click(cell);
}

int CBlockValueField::Hover(int cell) {
  const int r = CGameField::Hover(cell);
  if (r >= 2 && !map.hasNormalize) {
    global.PlaySound(12);
    if (hasBlockValue) SetBlockValue(GroupPoints(r));
  } else if (!map.highlightShown && hasBlockValue && blockValue != 0) {
    // Reached once no highlight is shown; while one still is, a result below 2 leaves the number
    // alone.
    SetBlockValue(0);
  }
  return r;
}

}  // namespace SpaceCollapse
