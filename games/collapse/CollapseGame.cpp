// SpaceCollapse::CCollapseGame: the Collapse mode, rows built under the board and pushed in, with bonus pieces.
#include "games/collapse/CollapseGame.h"

#include <algorithm>
#include <string>

#include "engine/Bitmap.h"
#include "engine/Clip.h"
#include "engine/Config.h"
#include "engine/Random.h"
#include "games/collapse/CollapseRows.h"
#include "games/collapse/Global.h"

namespace SpaceCollapse {

namespace {

// The demo clicks after this much game time on a resting board.
constexpr int kDemoPauseMs = 1300;
// Stars are added while a marked piece is more opaque than this; they fade by the step.
constexpr int kStarFadeLimit = 80;
constexpr int kStarAlphaStep = -30;
// The next row stands on this line under the board.
constexpr double kRowBaseline = 588.0;

// Where each bonus kind's picture stands in the bonus table: b0-b5, then the four pictures of the
// Classic mode's colour-cycling block, then b6 and b7.
constexpr int kBonusPictureEntry[kBonusKinds] = {0, 1, 2, 3, 4, 5, 10, 11};

std::string RowKey(int slot) {
  // Appended piece by piece: g++ 12 at -O3 warns (-Wrestrict) on a literal + std::string sum.
  std::string key = "n";
  key += std::to_string(slot);
  key += ".color";
  return key;
}

bool IsBonus(const CPiece* piece) { return piece != nullptr && piece->colour >= kBonusRow; }

}  // namespace

int CollapseStarsPerPiece(int marked) {
  if (marked < 5) return 5;
  if (marked < 10) return 4;
  if (marked < 15) return 3;
  if (marked < 20) return 2;
  return 1;
}

CCollapseGame::CCollapseGame(CGlobal& family) : CBlockValueField(family) {}

CCollapseGame::~CCollapseGame() {
  floating.Clear(screen);
  ClearNextRow();
  RemoveMarkers();
}

int CCollapseGame::GroupPoints(int n) const { return CollapseGroupPoints(n, global.collapseBonusFragments); }

CFloatingScores::Pace CCollapseGame::Pace() const {
  return {global.collapseDelayShowBonusEffect, global.collapseSpeedShowBonusEffect};
}

void CCollapseGame::ClearNextRow() {
  for (auto& piece : nextRow) {
    if (piece != nullptr && screen != nullptr && piece->clip != nullptr) screen->RemoveClip(piece->clip.get());
    piece.reset();
  }
  rowLength = 0;
}

void CCollapseGame::RemoveMarkers() {
  for (ScreenItem& marker : markers_) {
    if (screen != nullptr) screen->Remove(marker);
    marker = 0;
  }
}

void CCollapseGame::PlaceMarkers() {
  RemoveMarkers();
  if (screen == nullptr) return;
  markers_[0] = screen->AddMarker(10.0, 584.0 - map.cellSize, global.pieceDepth);
  markers_[1] = screen->AddMarker(10.0, double(originY) + map.height * map.cellSize, global.pieceDepth);
}

void CCollapseGame::RefreshSkins() {
  for (auto& piece : nextRow) {
    if (piece != nullptr) map.ShowFrame(*piece);
  }
}

void CCollapseGame::ShowPieces(bool show) {
  for (auto& piece : map.cells) {
    if (piece != nullptr && piece->clip != nullptr) piece->clip->visible = show;
  }
  for (auto& piece : nextRow) {
    if (piece != nullptr && piece->clip != nullptr) piece->clip->visible = show;
  }
  floating.Clear(screen);
}

void CCollapseGame::ClearBoard() {
  CBlockValueField::ClearBoard();
  ClearNextRow();
  previewShown = false;
}

void CCollapseGame::Unload() {
  CBlockValueField::Unload();
  ClearNextRow();
  nextRow.clear();
  floating.Clear(screen);
  RemoveMarkers();
}

bool CCollapseGame::Init(unsigned w, unsigned h) {
  CGameField::Init(w, h);
  if (!CBlockValueField::Init(w, h)) return false;
  global.ReadBonusProbability();
  return true;
}

void CCollapseGame::NewGame() {
  global.scores = 0;
  finished = false;
  if (map.size == 0) return;
  ClearBoard();
  floating.Clear(screen);
  nextRow.clear();
  nextRow.resize(map.width);
  if (!scaledBuilt) BuildScaledBitmaps();
  BuildBonusPictures();
  PlaceMarkers();
  for (unsigned y = map.height * 3 / 5; y < map.height; ++y) {
    for (unsigned x = 0; x < map.width; ++x) PlaceNewPiece(int(x + y * map.width), tilebox::Rand() % 6);
  }
  map.hasExplode = false;
  map.hasNormalize = false;
  timeBuildLine = global.timeBuildLine;
  timeFragStep = std::max(1, timeBuildLine / int(map.width));
  timePassed = 0;
  rowAdded = 0;
  if (screen != nullptr) screen->Redraw();
}

std::unique_ptr<CPiece> CCollapseGame::NewRowPiece(int slot) {
  // An empty board has all its rows empty (the map's count of empty top rows stops one short).
  const int emptyRows = CountPieces() == 0 ? int(map.height) : int(map.EmptyTopRows());
  const int chance = BonusChance(int(map.height), emptyRows, global.probabilityBegin, global.probabilityEnd);
  const bool afterBlock = slot > 0 && nextRow[std::size_t(slot - 1)] != nullptr &&
                          nextRow[std::size_t(slot - 1)]->colour < kBonusRow;
  if (tilebox::Rand() % 1000 < chance && afterBlock) return MakePiece(kBonusRow + tilebox::Rand() % kBonusKinds);
  return MakePiece(tilebox::Rand() % 6);
}

void CCollapseGame::PlaceRowPiece(CPiece& piece, int slot) const {
  if (piece.clip == nullptr) return;
  const double height = piece.clip->height > 0 ? piece.clip->height : map.cellSize;
  piece.clip->x = double(originX) + slot * map.cellSize;
  piece.clip->y = kRowBaseline - height;
  piece.clip->z = global.pieceDepth;
  piece.clip->visible = true;
}

void CCollapseGame::BuildRow() {
  if (timeFragStep <= 0) timeFragStep = 1;
  const int due = std::min(timePassed / timeFragStep, int(map.width));
  for (int slot = rowLength; slot < due; ++slot) {
    auto& piece = nextRow[std::size_t(slot)];
    piece = NewRowPiece(slot);
    PlaceRowPiece(*piece, slot);
    if (screen != nullptr) screen->AddClip(piece->clip.get());
    global.PlaySound(14);
  }
  rowLength = std::max(rowLength, due);
}

bool CCollapseGame::PushRow() {
  const unsigned w = map.width;
  for (unsigned x = 0; x < w; ++x) {
    if (map.At(int(x)) != nullptr) {
      finished = true;
      return false;
    }
  }
  map.ClearHighlight();
  previewShown = false;
  for (unsigned i = w; i < map.size; ++i) MovePiece(int(i), int(i - w));
  const unsigned bottom = map.size - w;
  for (unsigned x = 0; x < w; ++x) {
    map.cells[bottom + x] = std::move(nextRow[x]);
    CPiece& piece = *map.At(int(bottom + x));
    if (piece.clip != nullptr) {
      piece.clip->x = CellX(int(bottom + x));
      piece.clip->y = CellY(int(bottom + x));
    }
  }
  rowLength = 0;
  if (map.EmptyTopRows() < 3) global.PlaySound(18);
  timeBuildLine = NextRowTime(timeBuildLine, global.timeBuildLine, global.timeBuildLineStep,
                              global.counters.collapseRowRestarts);
  timeFragStep = std::max(1, timeBuildLine / int(w));
  timePassed = 0;
  ++rowAdded;
  global.PlaySound(15);
  return true;
}

void CCollapseGame::AutoPlayStep(int ms) {
  int& timer = global.counters.collapseDemoMove;
  timer += ms;
  if (map.hasExplode || map.hasNormalize || timer <= kDemoPauseMs) return;
  timer = 0;
  for (unsigned i = 0; i < map.size; ++i) {
    if (IsBonus(map.At(int(i)))) {
      Click(int(i));
      return;
    }
  }
  int largest = 0;
  const int cell = ChooseDemoCell(&largest);
  if (largest >= 2) Click(cell);
}

void CCollapseGame::Update(int ms) {
  if (EndFinishedPulse(ms)) return;
  if (floating.active) floating.Fade(*this, ms, global.counters.collapseFloatingFade, Pace());
  if (autoPlay) AutoPlayStep(ms);
  if (map.size != 0 && nextRow.size() == map.width) {
    timePassed += ms;
    BuildRow();
    if (rowLength == int(map.width) && timePassed / timeFragStep > rowLength && !map.hasExplode &&
        !map.hasNormalize && !map.AnyMoving()) {
      PushRow();
    }
  }
  CGameField::Update(ms);
}

void CCollapseGame::BuildBonusPictures() {
  const int s = int(map.cellSize);
  for (int k = 0; k < kBonusKinds; ++k) {
    bonusPictures_[k].reset();
    const OClip* source = bonusClips != nullptr ? bonusClips[kBonusPictureEntry[k]] : nullptr;
    if (source == nullptr || source->frames.empty() || s <= 0) continue;
    bonusPictures_[k].reset(source->frames[0]->ScaledCopy(s, s));
  }
}

void CCollapseGame::GiveBonusPicture(CPiece& piece) const {
  const OBitmap* picture = bonusPictures_[piece.colour - kBonusRow].get();
  if (picture == nullptr || piece.clip == nullptr) return;
  // The same first frame, highlighted or not.
  for (int frame = 0; frame < 2; ++frame) {
    auto copy = std::make_unique<OBitmap>();
    copy->ShareFrom(picture);
    piece.clip->AddFrame(copy.release());
  }
  piece.clip->SetFrame(0, -1);
}

std::unique_ptr<CPiece> CCollapseGame::MakePiece(int colour) {
  auto piece = CreatePiece(colour);
  if (IsBonus(piece.get())) GiveBonusPicture(*piece);
  return piece;
}

void CCollapseGame::Mark(int cell) {
  CPiece* piece = map.At(cell);
  if (piece == nullptr) return;
  piece->exploding = true;
  piece->highlighted = false;
  map.ShowFrame(*piece);
}

std::vector<int> CCollapseGame::Reach(int cell, int kind) {
  const int w = int(map.width);
  const int h = int(map.height);
  const int column = cell % w;
  const int row = cell / w;
  std::vector<int> cells;
  auto add = [&](int c) {
    if (map.At(c) != nullptr) cells.push_back(c);
  };
  switch (kind) {
    case kBonusRow:
      for (int x = 0; x < w; ++x) add(row * w + x);
      break;
    case kBonusColumn:
      for (int y = 0; y < h; ++y) add(y * w + column);
      break;
    case kBonusLoneBlocks:
      for (int c = 0; c < int(map.size); ++c) {
        if (map.At(c) != nullptr && map.GroupSize(c) == 1) cells.push_back(c);
      }
      break;
    case kBonusTurnOver:
      for (int c = 0; c < int(map.size); ++c) add(c);
      break;
    case kBonusBomb:
      for (int y = std::max(0, row - 2); y <= std::min(h - 1, row + 2); ++y) {
        for (int x = std::max(0, column - 2); x <= std::min(w - 1, column + 2); ++x) add(y * w + x);
      }
      break;
    default:
      break;
  }
  return cells;
}

std::vector<int> CCollapseGame::FloodStarts(int cell, int kind) const {
  const int w = int(map.width);
  std::vector<int> starts;
  if (kind == kBonusNeighbours) {
    if (cell % w > 0) starts.push_back(cell - 1);
    if (cell % w + 1 < w) starts.push_back(cell + 1);
    if (cell >= w) starts.push_back(cell - w);
    if (cell + w < int(map.size)) starts.push_back(cell + w);
  } else {
    for (int c = 0; c < int(map.size); ++c) starts.push_back(c);
  }
  return starts;
}

void CCollapseGame::OnGroupScored(int n) {
  if (n >= global.collapseBonusFragments) floating.Show(*this, GroupPoints(n), clickedCell_, Pace());
}

int CCollapseGame::ScoreMarked(int except) {
  int marked = 0;
  for (unsigned i = 0; i < map.size; ++i) {
    const CPiece* piece = map.At(int(i));
    if (piece != nullptr && piece->exploding && int(i) != except) ++marked;
  }
  global.scores = AddPoints(global.scores, 2 * marked);
  return marked;
}

void CCollapseGame::TurnOver(int cell) {
  RemovePiece(cell);
  for (unsigned i = 0; i < map.size / 2; ++i) std::swap(map.cells[i], map.cells[map.size - 1 - i]);
  for (unsigned i = 0; i < map.size; ++i) {
    CPiece* piece = map.At(int(i));
    if (piece == nullptr || piece->clip == nullptr) continue;
    piece->clip->x = CellX(int(i));
    piece->clip->y = CellY(int(i));
  }
}

void CCollapseGame::Recolour(int cell) {
  const int from = tilebox::Rand() % 6;
  int to = tilebox::Rand() % 6;
  while (to == from) to = tilebox::Rand() % 6;
  for (unsigned i = 0; i < map.size; ++i) {
    const CPiece* piece = map.At(int(i));
    if (piece == nullptr || piece->colour != from) continue;
    RemovePiece(int(i));
    PlaceNewPiece(int(i), to);
  }
  Mark(cell);
}

void CCollapseGame::ClickBonus(int cell, int kind) {
  map.ClearHighlight();
  previewShown = false;
  int sound = 11;
  switch (kind) {
    case kBonusRow:
    case kBonusColumn:
    case kBonusLoneBlocks:
    case kBonusBomb:
      for (int c : Reach(cell, kind)) Mark(c);
      // The clicked piece always goes: two lone-block bonuses side by side form a group of two
      // and would otherwise stay for ever.
      Mark(cell);
      ScoreMarked(-1);
      if (kind == kBonusBomb) sound = 19;
      break;
    case kBonusTurnOver:
      TurnOver(cell);
      break;
    case kBonusNeighbours:
    case kBonusAllGroups: {
      // Marked first, so that no neighbour's flood counts the clicked piece as one of its group.
      Mark(cell);
      for (int c : FloodStarts(cell, kind)) {
        if (map.At(c) != nullptr && !map.At(c)->exploding) map.Explode(c);
      }
      ScoreMarked(cell);
      if (kind == kBonusNeighbours) RemovePiece(cell);
      break;
    }
    case kBonusRecolour:
      Recolour(cell);
      break;
    default:
      break;
  }
  global.PlaySound(sound);
}

void CCollapseGame::AfterClick(int cell) {
  int marked = 0;
  bool unmarkedLeft = false;
  for (const auto& piece : map.cells) {
    if (piece == nullptr) continue;
    if (piece->exploding) {
      ++marked;
    } else {
      unmarkedLeft = true;
    }
  }
  if (screen != nullptr) {
    const int stars = CollapseStarsPerPiece(marked);
    for (const auto& piece : map.cells) {
      if (piece != nullptr && piece->exploding && piece->clip != nullptr && piece->clip->transparency < kStarFadeLimit)
        screen->AddStars(*piece, stars, kStarAlphaStep);
    }
  }
  if (!unmarkedLeft) {
    const int bonus = 100 * int(map.height);
    global.scores = AddPoints(global.scores, bonus);
    floating.Show(*this, bonus, cell, Pace());
  }
}

void CCollapseGame::Click(int cell) {
  if (finished || cell < 0 || unsigned(cell) >= map.size || map.At(cell) == nullptr || map.hasExplode ||
      map.hasNormalize)
    return;
  const int colour = map.At(cell)->colour;
  clickedCell_ = cell;
  if (colour < kBonusRow) {
    const int n = map.GroupSize(cell);
    CBlockValueField::Click(cell);
    if (n >= 2) AfterClick(cell);
    return;
  }
  ClickBonus(cell, colour);
  map.hasExplode = true;
  AfterClick(cell);
}

int CCollapseGame::Hover(int cell) {
  if (finished) return 0;
  if (cell < 0 || unsigned(cell) >= map.size || map.At(cell) == nullptr) {
    previewShown = false;
    return CBlockValueField::Hover(cell);
  }
  CPiece& piece = *map.At(cell);
  if (piece.colour < kBonusRow) {
    // The preview goes before the group under the cursor is measured, or its pieces would hide it.
    if (previewShown) {
      map.ClearHighlight();
      previewShown = false;
    }
    return CBlockValueField::Hover(cell);
  }
  if (piece.highlighted) return 0;
  map.ClearHighlight();
  previewShown = false;
  if (piece.colour == kBonusRecolour || map.hasExplode || map.hasNormalize) return 0;
  if (piece.colour == kBonusNeighbours || piece.colour == kBonusAllGroups) {
    for (int c : FloodStarts(cell, piece.colour)) {
      if (map.At(c) != nullptr && !map.At(c)->highlighted && map.Highlight(c) >= 2) global.PlaySound(12);
    }
  } else {
    for (int c : Reach(cell, piece.colour)) {
      map.At(c)->highlighted = true;
      map.ShowFrame(*map.At(c));
    }
  }
  piece.highlighted = true;
  map.ShowFrame(piece);
  map.highlightShown = true;
  previewShown = true;
  global.PlaySound(12);
  return 0;
}

void CCollapseGame::Save(OConfig& store) {
  store.SetInt("timeBuildLine", timeBuildLine);
  store.SetInt("timeFragStep", timeFragStep);
  store.SetInt("timePassed", timePassed);
  store.SetInt("rowLength", rowLength);
  store.SetInt("rowAdded", rowAdded);
  CGameField::Save(store);
  for (unsigned i = 0; i < map.width; ++i) {
    const CPiece* piece = i < nextRow.size() ? nextRow[i].get() : nullptr;
    store.SetInt(RowKey(int(i)).c_str(), piece != nullptr ? piece->colour : -1);
  }
}

bool CCollapseGame::Load(OConfig& store) {
  const int rowTime = store.GetInt("timeBuildLine", -1);
  const int fragStep = store.GetInt("timeFragStep", -1);
  const int passed = store.GetInt("timePassed", -1);
  const int length = store.GetInt("rowLength", -1);
  const int added = store.GetInt("rowAdded", 0);
  const int w = store.GetInt("width", -1);
  // Values no game reaches, or a next-row piece of an unknown colour, make the save unusable.
  bool usable = rowTime >= 1 && fragStep >= 1 && passed >= 0 && length >= 0 && length <= w && added >= 0;
  for (int i = 0; usable && i < length; ++i) usable = IsKnownColour(store.GetInt(RowKey(i).c_str(), -1));
  if (!usable) {
    ClearBoard();
    return false;
  }
  // The bonus pictures are built before the saved cells that show them.
  map.cellSize = map.CellSize(areaWidth);
  if (!CBlockValueField::Load(store)) return false;
  BuildBonusPictures();
  for (auto& piece : map.cells) {
    if (IsBonus(piece.get())) GiveBonusPicture(*piece);
  }
  nextRow.clear();
  nextRow.resize(map.width);
  PlaceMarkers();
  global.ReadBonusProbability();
  timeBuildLine = rowTime;
  timeFragStep = fragStep;
  timePassed = passed;
  rowAdded = added;
  for (int i = 0; i < length; ++i) {
    auto& piece = nextRow[std::size_t(i)];
    piece = MakePiece(store.GetInt(RowKey(i).c_str(), -1));
    PlaceRowPiece(*piece, i);
    if (screen != nullptr) screen->AddClip(piece->clip.get());
  }
  rowLength = length;
  return true;
}

}  // namespace SpaceCollapse
