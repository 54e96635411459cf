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
#include "games/collapse/RowPieces.h"

namespace SpaceCollapse {

namespace {

// The demo clicks after this much game time on a resting board.
constexpr int kDemoPauseMs = 1300;
// The stars of a click fade by this step.
constexpr int kStarAlphaStep = -30;

// Where each bonus kind's picture stands in the bonus table: b0-b5, then the four colour clears
// cb0-cb3 of the Classic mode, then b6 and b7.
constexpr int kBonusPictureEntry[kBonusKinds] = {0, 1, 2, 3, 4, 5, 10, 11};


// Plain blocks have colours below kBonusRow, and a bonus piece's colour is its kind. An empty slot
// counts as no bonus.
bool IsBonus(const CPiece* piece) { return piece != nullptr && piece->colour >= kBonusRow; }

}  // namespace

// The more pieces go at once, the fewer stars each one gets, which holds the total down: 4 pieces
// give 20 stars, 19 give 38, and 20 give 20 again.
int CollapseStarsPerPiece(int marked) {
  if (marked < 5) return 5;
  if (marked < 10) return 4;
  if (marked < 15) return 3;
  if (marked < 20) return 2;
  return 1;
}

CCollapseGame::CCollapseGame(CGlobal& family) : CBlockValueField(family) {}

// The screen is given raw pointers to clips that the row's pieces own, so the row is taken off it
// before nextRow is destroyed.
CCollapseGame::~CCollapseGame() {
  floating.Clear(screen);
  ClearNextRow();
  markers_.Remove(screen);
}

int CCollapseGame::GroupPoints(int n) const { return CollapseGroupPoints(n, global.collapseBonusFragments); }

CFloatingScores::Pace CCollapseGame::Pace() const {
  return {global.collapseDelayShowBonusEffect, global.collapseSpeedShowBonusEffect};
}

// rowLength counts the built slots and has to fall to 0 with them, or BuildRow would go on after
// slots that are empty.
void CCollapseGame::ClearNextRow() {
  ClearRowPieces(screen, nextRow);
  rowLength = 0;
}

void CCollapseGame::RefreshSkins() {
  for (auto& piece : nextRow) {
    if (piece != nullptr) map.ShowFrame(*piece);
  }
}

void CCollapseGame::ShowPieces(bool show) {
  ShowRowAndBoard(*this, nextRow, show);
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
  markers_.Remove(screen);
}

bool CCollapseGame::Init(unsigned w, unsigned h) {
  CGameField::Init(w, h);
  if (!CBlockValueField::Init(w, h)) return false;
  // The probabilities live in the shared global, where the Classic mode puts its own, so they are
  // read again here and in Load.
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
  // Update builds and pushes rows only while nextRow has exactly one slot per column, so it must
  // be sized before play.
  nextRow.resize(map.width);
  if (!scaledBuilt) BuildScaledBitmaps();
  BuildBonusPictures();
  markers_.Place(*this);
  // Fills about the lower two fifths of the board: with a height of 15, rows 9 to 14.
  for (unsigned y = map.height * 3 / 5; y < map.height; ++y) {
    for (unsigned x = 0; x < map.width; ++x) PlaceNewPiece(int(x + y * map.width), tilebox::Rand() % 6);
  }
  map.hasExplode = false;
  map.hasNormalize = false;
  timeBuildLine = global.timeBuildLine;
  // The time for one piece: 6000 ms over 12 columns gives 500 ms. The floor of 1 keeps later
  // divisions from dividing by zero.
  timeFragStep = std::max(1, timeBuildLine / int(map.width));
  timePassed = 0;
  rowAdded = 0;
  if (screen != nullptr) screen->Redraw();
}

std::unique_ptr<CPiece> CCollapseGame::NewRowPiece(int slot) {
  const int emptyRows = EmptyRowsForChance(*this);
  const int chance = BonusChance(int(map.height), emptyRows, global.probabilityBegin, global.probabilityEnd);
  // A bonus needs a plain block in the slot before it, so slot 0 gets none and two bonuses are not
  // built side by side. The chance is in thousandths, and the kinds are equally likely.
  const bool afterBlock = slot > 0 && nextRow[std::size_t(slot - 1)] != nullptr &&
                          nextRow[std::size_t(slot - 1)]->colour < kBonusRow;
  if (tilebox::Rand() % 1000 < chance && afterBlock) return MakePiece(kBonusRow + tilebox::Rand() % kBonusKinds);
  return MakePiece(tilebox::Rand() % 6);
}

void CCollapseGame::BuildRow() {
  if (timeFragStep <= 0) timeFragStep = 1;
  // The number of pieces due by now, 3 after 1750 ms at 500 ms a piece, capped so that a waiting
  // row does not grow past its last slot.
  const int due = std::min(timePassed / timeFragStep, int(map.width));
  rowLength = GrowRow(*this, nextRow, rowLength, due, [this](int slot) { return NewRowPiece(slot); });
}

bool CCollapseGame::PushRow() {
  const unsigned w = map.width;
  // A row that cannot be pushed in ends the game, and the timing is left as it was.
  if (!PushNextRow(*this, nextRow)) {
    finished = true;
    return false;
  }
  previewShown = false;
  rowLength = 0;
  // There are no levels here, so each row time is worked out from the one before it, and the time
  // per piece must follow it.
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
  // The time also counts while the board is in motion, so a move can come as soon as the board
  // rests.
  timer += ms;
  if (map.hasExplode || map.hasNormalize || timer <= kDemoPauseMs) return;
  timer = 0;
  const int cell = DemoCell(*this, kBonusRow);
  if (cell >= 0) Click(cell);
}

void CCollapseGame::Update(int ms) {
  if (EndFinishedPulse(ms)) return;
  if (floating.active) floating.Fade(*this, ms, global.counters.collapseFloatingFade, Pace());
  if (autoPlay) AutoPlayStep(ms);
  if (map.size != 0 && nextRow.size() == map.width) {
    timePassed = RowTimePassed(timePassed, ms);
    BuildRow();
    // The strict comparison holds a full row for one more piece's time: 12 pieces at 500 ms are
    // complete at 6000 ms and pushed at 6500. The board must also be at rest, since a push shifts
    // its cells.
    if (rowLength == int(map.width) && timePassed / timeFragStep > rowLength && !map.hasExplode &&
        !map.hasNormalize && !map.AnyMoving()) {
      PushRow();
    }
  }
  CGameField::Update(ms);
}

void CCollapseGame::BuildBonusPictures() { bonusPictures_.Build(*this, kBonusPictureEntry, kBonusKinds); }

void CCollapseGame::GiveBonusPicture(CPiece& piece) const { bonusPictures_.Give(piece, piece.colour - kBonusRow); }

std::unique_ptr<CPiece> CCollapseGame::MakePiece(int colour) {
  auto piece = CreatePiece(colour);
  if (IsBonus(piece.get())) GiveBonusPicture(*piece);
  return piece;
}

void CCollapseGame::Mark(int cell) { MarkPiece(map, cell); }

// Lists the cells a bonus acts on one by one, for both the click and its preview. Empty cells are
// left out, and Hover relies on this to use map.At without a null check. The bomb's square is cut
// off at the edges, so a corner gives 3 x 3 cells.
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

// Gives the cells from which whole groups are flooded. Empty cells are included and a group may be
// named several times, so callers skip null cells and those already marked or lit. The column
// tests keep a step from wrapping into another row.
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

// The number appears at clickedCell_, which is why Click stores the cell before it calls the base.
void CCollapseGame::OnGroupScored(int n) {
  if (n >= global.collapseBonusFragments) floating.Show(*this, GroupPoints(n), clickedCell_, Pace());
}

// Pays two points for each exploding piece but the one at except; -1 matches no cell, so then the
// clicked piece counts too.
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
  // Swapping cell i with size - 1 - i turns the board by half a turn, reversing rows and columns:
  // of 180 cells, 0 changes places with 179. With an odd number of cells the middle one stays.
  for (unsigned i = 0; i < map.size / 2; ++i) std::swap(map.cells[i], map.cells[map.size - 1 - i]);
  for (unsigned i = 0; i < map.size; ++i) {
    CPiece* piece = map.At(int(i));
    if (piece == nullptr || piece->clip == nullptr) continue;
    // The swap moves the pieces between cells but not their pictures, so each clip is placed at
    // its new cell here.
    piece->clip->x = CellX(int(i));
    piece->clip->y = CellY(int(i));
  }
}

// Turns one random colour into another, drawn again until it differs. If no block has the first
// colour, the click just uses up the bonus piece.
void CCollapseGame::Recolour(int cell) {
  const int from = tilebox::Rand() % 6;
  int to = tilebox::Rand() % 6;
  while (to == from) to = tilebox::Rand() % 6;
  for (unsigned i = 0; i < map.size; ++i) {
    const CPiece* piece = map.At(int(i));
    if (piece == nullptr || piece->colour != from) continue;
    // The old piece must not be used after this call; the new one brings the clip of its own
    // colour.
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
      // The clicked piece is marked but earns nothing; the groups around it pay two points a
      // piece.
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
  if (!StarsForMarked(*this, kStarAlphaStep)) {
    // Paid when StarsForMarked returns false: 1500 points on a board 15 high.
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
    // Measured before the base Click acts on the group. A single block is no group, so it brings
    // neither stars nor the bonus.
    const int n = map.GroupSize(cell);
    CBlockValueField::Click(cell);
    if (n >= 2) AfterClick(cell);
    return;
  }
  ClickBonus(cell, colour);
  // Set for each kind, also for turning over, which marks nothing; further clicks and pushes wait
  // until it is cleared.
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
  // The base hover first: it lights a group of bonus pieces of one kind as any group, and a piece
  // lit so (or by its own preview) shows no preview.
  CGameField::Hover(cell);
  if (piece.highlighted) return 0;
  map.ClearHighlight();
  previewShown = false;
  // The colours of a recolour are drawn at the click, so there is nothing to show beforehand.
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
  HighlightPreviewPiece(*this, piece);
  previewShown = true;
  return 0;
}

void CCollapseGame::Save(OConfig& store) {
  store.SetInt("timeBuildLine", timeBuildLine);
  store.SetInt("timeFragStep", timeFragStep);
  store.SetInt("timePassed", timePassed);
  store.SetInt("rowLength", rowLength);
  store.SetInt("rowAdded", rowAdded);
  CGameField::Save(store);
  SaveRowPieces(store, nextRow, map.width);
}

bool CCollapseGame::Load(OConfig& store) {
  const int rowTime = store.GetInt("timeBuildLine", -1);
  const int fragStep = store.GetInt("timeFragStep", -1);
  const int passed = store.GetInt("timePassed", -1);
  const int length = store.GetInt("rowLength", -1);
  // A save without this value still loads, as 0, while the values above default to -1 and are then
  // refused.
  const int added = store.GetInt("rowAdded", 0);
  const int w = store.GetInt("width", -1);
  // Values no game reaches, or a next-row piece of an unknown colour, make the save unusable.
  bool usable = rowTime >= 1 && fragStep >= 1 && passed >= 0 && length >= 0 && length <= w && added >= 0;
  // The row's colours are checked before the board is touched, so a refused save leaves an empty
  // board and not a half-loaded one.
  for (int i = 0; usable && i < length; ++i) usable = IsKnownColour(store.GetInt(RowKey(i).c_str(), -1));
  if (!usable) {
    ClearBoard();
    return false;
  }
  map.cellSize = map.CellSize(areaWidth);
  if (!CBlockValueField::Load(store)) return false;
  BuildBonusPictures();
  ShowLoadedBonusPieces(*this, kBonusRow, [this](CPiece& piece) { GiveBonusPicture(piece); });
  nextRow.clear();
  nextRow.resize(map.width);
  markers_.Place(*this);
  global.ReadBonusProbability();
  timeBuildLine = rowTime;
  timeFragStep = fragStep;
  timePassed = passed;
  rowAdded = added;
  // Comes after nextRow has its slots and the bonus pictures are built, since MakePiece gives a
  // bonus piece its picture at once.
  for (int i = 0; i < length; ++i) PutRowPiece(*this, nextRow, i, MakePiece(store.GetInt(RowKey(i).c_str(), -1)));
  rowLength = length;
  return true;
}

}  // namespace SpaceCollapse
