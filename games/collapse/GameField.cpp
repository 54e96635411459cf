// SpaceCollapse::CGameField: the board every tile-collapse mode plays on, with its fade, falls and column closing.
#include "games/collapse/GameField.h"

#include <cmath>
#include <string>

#include "engine/Clip.h"
#include "engine/Config.h"
#include "engine/Random.h"
#include "games/collapse/FieldScreen.h"
#include "games/collapse/Global.h"
#include "games/collapse/RuleLimits.h"
#include "shell/SavedGameState.h"

namespace SpaceCollapse {

namespace {

// The fade level at which the exploding pieces go.
constexpr int kFadeGone = 253;
// Stars are added while a fading piece is more opaque than this.
constexpr int kStarFadeLimit = 80;
// The stars of an explosion fade by this much per step.
constexpr int kStarAlphaStep = -40;

// Cell 12 with suffix "color" gives "12.color"; Save, ValidSavedBoard and Load must build
// identical keys.
std::string CellKey(int cell, const char* suffix) { return std::to_string(cell) + "." + suffix; }

// Bigger explosions get fewer stars per piece, which holds down the total. The count is raised by
// one first, so 3 fading pieces get 5 stars each but 4 pieces get 4.
int StarsPerPiece(int fading) {
  const int n = 1 + fading;
  if (n < 5) return 5;
  if (n < 10) return 4;
  if (n < 15) return 3;
  if (n < 20) return 2;
  return 1;
}

}  // namespace

CGameField::CGameField(CGlobal& family) : global(family) { map.global = &family; }

// ClearBoard still calls the screen, so an attached screen must outlive the field.
CGameField::~CGameField() {
  for (auto& picture : scaledPictures) picture.reset();
  ClearBoard();
}

// The pointers are kept, not copied, so the screen and both clip tables must stay alive while the
// field uses them. A null screen is allowed: the code that draws checks for it.
bool CGameField::Attach(CFieldScreen* screenOfField, OClip* const* pieceTable, OClip* const* bonusTable,
                        unsigned x, unsigned y, unsigned areaW, unsigned areaH) {
  screen = screenOfField;
  pieceClips = pieceTable;
  bonusClips = bonusTable;
  originX = x;
  originY = y;
  areaWidth = areaW;
  areaHeight = areaH;
  attached = true;
  return true;
}

bool CGameField::Init(unsigned, unsigned) {
  // Makes the next NewGame or Load scale the pictures again, as the cell size may differ by then.
  scaledBuilt = false;
  autoPlay = false;
  return true;
}

// The remainder by the board width is the column. On a board 10 wide with cell size 40 and origin
// 20, cell 13 is in column 3 and stands at x 140.
double CGameField::CellX(int cell) const {
  return double(unsigned(cell) % map.width) * map.cellSize + double(originX);
}

// The division is in whole numbers, so cells 10 to 19 of a board 10 wide share row 1.
double CGameField::CellY(int cell) const {
  return double(unsigned(cell) / map.width) * map.cellSize + double(originY);
}

void CGameField::PlaceClip(CPiece& piece, int cell) const {
  if (piece.clip == nullptr) return;
  piece.clip->x = CellX(cell);
  piece.clip->y = CellY(cell);
  piece.clip->z = global.pieceDepth;
  // StepMovement adds the velocity to clips whether or not their piece is moving, so a placed clip
  // must have none or it would drift off its cell.
  piece.clip->vx = piece.clip->vy = piece.clip->vz = 0;
}

int CGameField::HitTest(int x, int y) const {
  if (map.size == 0 || map.cellSize <= 0) return -1;
  const auto column = static_cast<long long>(std::trunc((x - double(originX)) / map.cellSize));
  const auto row = static_cast<long long>(std::trunc((y - double(originY)) / map.cellSize));
  // The column is checked on its own, because a column past the right edge would otherwise turn
  // into a cell of the next row.
  if (column < 0 || row < 0 || column >= map.width || row >= map.height) return -1;
  return int(column + row * map.width);
}

// Fills two halves of one table: pictures at full cell size, then at kPiecePictures + i the same
// pictures 4 pixels smaller for highlighted pieces. A missing source or a cell size of 4 or less
// leaves the slots null, and CreatePiece skips those.
void CGameField::BuildScaledBitmaps() {
  const int s = int(map.cellSize);
  const int t = int(map.cellSize - 4);
  for (int i = 0; i < kPiecePictures; ++i) {
    scaledPictures[i].reset();
    scaledPictures[kPiecePictures + i].reset();
    const OClip* source = pieceClips != nullptr ? pieceClips[i] : nullptr;
    if (source == nullptr || source->frames.empty() || s <= 0 || t <= 0) continue;
    scaledPictures[i].reset(source->frames[0]->ScaledCopy(s, s));
    scaledPictures[kPiecePictures + i].reset(source->frames[0]->ScaledCopy(t, t));
  }
  scaledBuilt = true;
}

std::unique_ptr<CPiece> CGameField::CreatePiece(int colour) {
  auto piece = std::make_unique<CPiece>(colour);
  piece->clip = std::make_unique<OClip>();
  OClip& clip = *piece->clip;
  if (colour >= 0 && colour < kColourCount) {
    for (int k = 0; k < kColourCount; ++k) {
      for (int highlighted = 0; highlighted < 2; ++highlighted) {
        // For k 2 and colour 3 this takes picture 15 and then kPiecePictures + 15. When no picture
        // is missing these become frames 4 and 5, so plain and highlighted frames alternate.
        const OBitmap* picture = scaledPictures[std::size_t(highlighted * kPiecePictures + k * 6 + colour)].get();
        if (picture == nullptr) continue;
        auto frame = std::make_unique<OBitmap>();
        frame->ShareFrom(picture);
        if (highlighted != 0) {
          // Half of the 4 pixels by which the highlighted picture is smaller, which centres it in
          // the cell.
          frame->offsetX += 2;
          frame->offsetY += 2;
        }
        clip.AddFrame(frame.release());
      }
    }
  }
  clip.visible = true;
  clip.stopped = true;
  clip.moving = false;
  clip.z = global.pieceDepth;
  map.ShowFrame(*piece);
  return piece;
}

// The cell must be on the board and empty. Assigning over an existing piece would delete its clip
// while the screen still holds it, which is why Undo calls RemovePiece first.
CPiece* CGameField::PlaceNewPiece(int cell, int colour) {
  auto& slot = map.cells[std::size_t(cell)];
  slot = CreatePiece(colour);
  PlaceClip(*slot, cell);
  if (screen != nullptr) screen->AddClip(slot->clip.get());
  return slot.get();
}

void CGameField::RemovePiece(int cell) {
  auto& slot = map.cells[std::size_t(cell)];
  if (slot == nullptr) return;
  // The screen must let go of the clip before the reset below deletes it.
  if (screen != nullptr && slot->clip != nullptr) screen->RemoveClip(slot->clip.get());
  slot.reset();
}

// Clears first, while the old cells still exist, so their clips leave the screen.
bool CGameField::ResizeBoard(unsigned w, unsigned h) {
  ClearBoard();
  return map.Resize(w, h);
}

// Highlight marks the groups it measures, so one pass over the board finds the largest. The result
// is -1 when that is below SmallestGroup, yet groupSize still receives the measured size.
int CGameField::ChooseDemoCell(int* groupSize) {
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
  // For small groups a second scan runs from the last cell backwards, so among equal groups the
  // one met first from the bottom right wins. The first scan prefers the top left.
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
  return largest < SmallestGroup() ? -1 : chosen;
}

void CGameField::PlayDemoMove() {
  int largest = 0;
  const int cell = ChooseDemoCell(&largest);
  if (cell < 0) {
    ExplodeAll();
    return;
  }
  Click(cell);
}

// Keeps finished set through one more full update and then clears it. The qualified call matters:
// the mode's own Update calls this method, so a virtual call would recurse.
bool CGameField::EndFinishedPulse(int ms) {
  if (!finished) return false;
  CGameField::Update(ms);
  finished = false;
  return true;
}

void CGameField::ClearExtraClips() {
  for (auto& clip : extraClips) {
    if (screen != nullptr) screen->RemoveClip(clip.get());
  }
  extraClips.clear();
}

// Empties the cells but keeps the board's dimensions, so NewGame can refill it directly.
void CGameField::ClearBoard() {
  for (unsigned i = 0; i < map.cells.size(); ++i) RemovePiece(int(i));
  map.highlightShown = false;
  ClearExtraClips();
}

void CGameField::Unload() {
  undo.Clear();
  for (auto& picture : scaledPictures) picture.reset();
  // The pieces leave the screen whether or not their pictures were ever built.
  ClearBoard();
  scaledBuilt = false;
  finished = false;
  autoPlay = false;
}

// Undo and score are reset even when there is no board yet. Pictures must be built before the
// pieces, whose frames share them.
void CGameField::NewGame() {
  undo.Clear();
  global.scores = 0;
  if (map.size == 0) return;
  ClearBoard();
  finished = false;
  if (!scaledBuilt) BuildScaledBitmaps();
  for (unsigned x = 0; x < map.width; ++x) {
    for (unsigned y = 0; y < map.height; ++y) PlaceNewPiece(int(x + y * map.width), tilebox::Rand() % 6);
  }
  map.hasNormalize = false;
  map.hasExplode = false;
}

int CGameField::Hover(int cell) {
  if (cell < 0 || unsigned(cell) >= map.size || map.At(cell) == nullptr) {
    map.ClearHighlight();
    return 0;
  }
  // Zero also comes back for a cell that is already highlighted, so a cursor resting on a group
  // does not report it again.
  if (map.IsHighlighted(cell) || map.hasExplode || map.hasNormalize) return 0;
  return map.Highlight(cell);
}

void CGameField::Click(int cell) {
  // A negative cell becomes a huge unsigned number and fails the size test.
  if (unsigned(cell) >= map.size || map.At(cell) == nullptr || map.hasExplode || map.hasNormalize) return;
  // The snapshot has to be taken before Explode changes the map.
  if (map.highlightShown) PushUndo();
  map.Explode(cell);
  bool anyHighlighted = false;
  for (const auto& piece : map.cells) anyHighlighted = anyHighlighted || (piece != nullptr && piece->highlighted);
  map.highlightShown = anyHighlighted;
}

void CGameField::ExplodeAll() {
  bool any = false;
  for (auto& piece : map.cells) {
    if (piece == nullptr) continue;
    piece->exploding = true;
    piece->highlighted = false;
    any = true;
  }
  map.highlightShown = false;
  // Set even on an empty board, so the fade still runs to its end and leads into Normalize; the
  // sound needs at least one piece.
  map.hasExplode = true;
  if (any) global.PlaySound(11);
}

bool CGameField::WaitsForThePlayer() {
  // The flags come first so that the scan for groups in IsOver runs only when nothing else rules
  // out waiting.
  return !autoPlay && !finished && !map.hasExplode && !map.hasNormalize && !map.AnyMoving() && !IsOver();
}

// An empty board counts as over, since no cell offers a group.
bool CGameField::IsOver() {
  for (unsigned i = 0; i < map.size; ++i) {
    if (map.GroupSize(int(i)) >= SmallestGroup()) return false;
  }
  return true;
}

void CGameField::PushUndo() { undo.Push(map); }

// Compares colours cell by cell and rebuilds only the cells that differ, so matching pieces keep
// their clips. A snapshot of another board size is ignored.
void CGameField::Undo() {
  std::unique_ptr<CGameMap> snapshot = undo.Take();
  if (snapshot == nullptr || snapshot->size != map.size) return;
  for (unsigned i = 0; i < map.size; ++i) {
    const CPiece* kept = snapshot->At(int(i));
    const CPiece* now = map.At(int(i));
    if (kept == nullptr) {
      RemovePiece(int(i));
    } else if (now == nullptr || now->colour != kept->colour) {
      RemovePiece(int(i));
      PlaceNewPiece(int(i), kept->colour);
    }
  }
}

// The fade comes first: the update that ends it calls Normalize, and StepMovement then makes the
// first step of the fall in the same update.
void CGameField::Update(int ms) {
  AnimateExplosion(ms);
  StepMovement();
}

void CGameField::AnimateExplosion(int ms) {
  if (!map.hasExplode) return;
  int& level = global.fadeLevel;
  // Progress follows elapsed time. With alphaStep 20, speed factor 1 and 15 ms per update the
  // level grows by 10, so the pieces go on the 26th update, at 260. The level lives in the shared
  // global and must return to 0 for the next explosion.
  level = int(std::trunc(global.CurrentRecord().alphaStep * global.speedFactor * ms / 30.0 + level));
  if (level >= kFadeGone) {
    level = 0;
    map.hasExplode = false;
    for (unsigned i = 0; i < map.size; ++i) {
      if (map.At(int(i)) != nullptr && map.At(int(i))->exploding) RemovePiece(int(i));
    }
    Normalize();
    return;
  }
  int fading = 0;
  for (const auto& piece : map.cells) fading += piece != nullptr && piece->exploding ? 1 : 0;
  const int stars = StarsPerPiece(fading);
  for (auto& piece : map.cells) {
    if (piece == nullptr || !piece->exploding || piece->clip == nullptr) continue;
    piece->clip->SetTransparency(level);
    if (screen != nullptr && piece->clip->transparency < kStarFadeLimit) screen->AddStars(*piece, stars, kStarAlphaStep);
  }
}

// Plans the falls from the bottom cell upwards without changing the map yet. On a board 10 wide
// with cells 15 and 35 empty, the piece in 25 goes to 35, and the one in 5 passes two gaps and
// goes to 25. Also arms Settle for one call of OnSettled.
void CGameField::Normalize() {
  normalizePhase = 2;
  map.hasNormalize = true;
  settlePending_ = true;
  const int w = int(map.width);
  for (int i = int(map.size) - 1; i >= 0; --i) {
    if (map.At(i) != nullptr) continue;
    int rows = 1;
    int above = i - w;
    while (above >= 0 && map.At(above) == nullptr) {
      ++rows;
      above -= w;
    }
    for (; above >= 0; above -= w) {
      CPiece* piece = map.At(above);
      if (piece == nullptr) {
        ++rows;
      } else if (!piece->moving) {
        StartMove(above, above + rows * w);
      }
    }
  }
}

// Only records the move and sets the velocity; the piece stays in its old cell until MovePiece.
// The target may be occupied, as its piece may be about to leave. A fall uses the speed factor, a
// sideways move does not.
bool CGameField::StartMove(int from, int to) {
  if (from < 0 || unsigned(from) >= map.size || map.At(from) == nullptr || to < 0 || unsigned(to) >= map.size ||
      from == to)
    return false;
  CPiece& piece = *map.At(from);
  const double speed = global.CurrentRecord().speed;
  if (piece.clip != nullptr) {
    OClip& clip = *piece.clip;
    clip.vx = clip.vy = clip.vz = 0;
    clip.moving = false;  // the field moves it, not the screen
    if (unsigned(from) % map.width == unsigned(to) % map.width) {
      clip.vy = to < from ? -speed * global.speedFactor : speed * global.speedFactor;
    } else {
      clip.vx = to < from ? -speed : speed;
    }
  }
  piece.moving = true;
  piece.startNormPos = from;
  piece.endNormPos = to;
  return true;
}

// The target must be empty by now, so callers land the leading pieces first. PlaceClip snaps the
// clip onto the cell and stops it.
bool CGameField::MovePiece(int from, int to) {
  if (from < 0 || unsigned(from) >= map.size || map.At(from) == nullptr || to < 0 || unsigned(to) >= map.size ||
      map.At(to) != nullptr || from == to)
    return false;
  map.cells[std::size_t(to)] = std::move(map.cells[std::size_t(from)]);
  CPiece& piece = *map.At(to);
  PlaceClip(piece, to);
  piece.moving = false;
  return true;
}

void CGameField::Settle() {
  if (!settlePending_) return;
  // Cleared before the call, so a Normalize started inside OnSettled can arm it again.
  settlePending_ = false;
  OnSettled();
}

// Gives the width of the first run of empty columns that has a filled one beyond it, or 0. The
// bottom row is enough once the falls are done, because an empty bottom cell then means an empty
// column. Filled, empty, empty, filled gives 2; empty columns at the end do not count. On a split
// board side 1 runs right from the middle and side 0 left.
int CGameField::ColumnGap(int side) const {
  if (map.size == 0) return 0;
  const unsigned bottom = (map.height - 1) * map.width;
  const unsigned half = map.width / 2;
  int empty = 0;
  auto visit = [&](unsigned column) {
    if (map.At(int(bottom + column)) == nullptr) {
      ++empty;
      return false;
    }
    return empty > 0;
  };
  if (!splitBoard || side == 1) {
    for (unsigned column = splitBoard ? half : 0; column < map.width; ++column) {
      if (visit(column)) return empty;
    }
  } else {
    for (unsigned column = half; column-- > 0;) {
      if (visit(column)) return empty;
    }
  }
  return 0;
}

// Shifts everything beyond the gap by the same distance: with the gap at columns 2 and 3, column 4
// goes to 2 and column 5 to 3. A second gap further on keeps its width and waits for the next
// round.
void CGameField::ShiftRange(int firstEmpty, int gapWidth, bool leftward) {
  const unsigned column = unsigned(firstEmpty) % map.width;
  for (unsigned i = 0; i < map.size; ++i) {
    const unsigned c = i % map.width;
    if (map.At(int(i)) == nullptr || (leftward ? c < column : c > column)) continue;
    StartMove(int(i), leftward ? int(i) - gapWidth : int(i) + gapWidth);
  }
}

void CGameField::ShiftColumns() {
  normalizePhase = 1;
  const unsigned bottom = (map.height - 1) * map.width;
  const unsigned half = map.width / 2;
  // The loop has no bound of its own; it may be called only after ColumnGap returned nonzero,
  // which guarantees an empty column.
  auto firstEmpty = [&](unsigned column, int step) {
    while (map.At(int(bottom + column)) != nullptr) column = unsigned(int(column) + step);
    return int(bottom + column);
  };
  if (!splitBoard) {
    const int g = ColumnGap(1);
    if (g == 0) {
      map.hasNormalize = false;
      Settle();
      return;
    }
    ShiftRange(firstEmpty(0, 1), g, true);
    return;
  }
  // The halves close towards the middle independently. A closed right half clears hasNormalize,
  // and a gap on the left sets it again. Settling is left to StepMovement here.
  int g = ColumnGap(1);
  if (g == 0) {
    map.hasNormalize = false;
  } else {
    ShiftRange(firstEmpty(half, 1), g, true);
  }
  g = ColumnGap(0);
  if (g != 0) {
    map.hasNormalize = true;
    ShiftRange(firstEmpty(half - 1, -1), g, false);
  }
}

bool CGameField::ArriveSideways(unsigned firstColumn, unsigned lastColumn, bool leftward) {
  bool arrived = false;
  for (unsigned row = 0; row < map.height; ++row) {
    for (unsigned step = 0; step <= lastColumn - firstColumn; ++step) {
      // The scan starts at the side the pieces move to, so the leading column frees its cells for
      // those behind.
      const unsigned column = leftward ? firstColumn + step : lastColumn - step;
      const int cell = int(row * map.width + column);
      CPiece* piece = map.At(cell);
      if (piece == nullptr || !piece->moving || piece->clip == nullptr) continue;
      const double next = piece->clip->x + piece->clip->vx;
      const double target = CellX(piece->endNormPos);
      // A piece lands as soon as its next step would reach or pass the target: at x 85 with
      // velocity -6 and target 80 the next x is 79, so it snaps to 80 now.
      if (leftward ? next > target : next < target) continue;
      MovePiece(piece->startNormPos, piece->endNormPos);
      arrived = true;
      if (!splitBoard && !map.AnyMoving()) return true;
    }
  }
  return arrived;
}

// Moves the clips one step, then lands the pieces that have arrived. Phase 2 is the fall and phase
// 1 the closing of columns; when the last piece has fallen, ShiftColumns switches to phase 1 and
// the code below continues with it in the same call.
void CGameField::StepMovement() {
  if (!map.hasNormalize || map.size == 0) return;
  for (auto& piece : map.cells) {
    if (piece == nullptr || piece->clip == nullptr) continue;
    piece->clip->x += piece->clip->vx;
    piece->clip->y += piece->clip->vy;
    piece->clip->z += piece->clip->vz;
  }
  // Nothing had to fall, as when a group vanishes from the top of its columns, so the columns are
  // checked at once.
  if (normalizePhase == 2 && !map.AnyMoving()) ShiftColumns();
  if (normalizePhase == 2) {
    // Bottom up, so a lower piece leaves its cell before the one above needs it.
    for (int i = int(map.size) - 1; i >= 0; --i) {
      CPiece* piece = map.At(i);
      if (piece == nullptr || !piece->moving || piece->clip == nullptr) continue;
      if (piece->clip->y + piece->clip->vy < CellY(piece->endNormPos)) continue;
      MovePiece(piece->startNormPos, piece->endNormPos);
      global.PlaySound(13);
      if (!map.AnyMoving()) {
        ShiftColumns();
        if (splitBoard && !map.hasNormalize) Settle();
        break;
      }
    }
  }
  if (!map.AnyMoving()) map.hasNormalize = false;
  if (normalizePhase != 1) return;
  if (!splitBoard) {
    if (!ArriveSideways(0, map.width - 1, true) || map.AnyMoving()) return;
    map.hasNormalize = false;
    // One round closes one gap per side, so a board with two separate gaps comes through here
    // again.
    if (ColumnGap(1) != 0) {
      ShiftColumns();
      map.hasNormalize = true;
    }
    if (!map.hasNormalize) Settle();
    return;
  }
  const unsigned half = map.width / 2;
  ArriveSideways(half, map.width - 1, true);
  // With a board one column wide half is 0, and half - 1 would wrap to a huge unsigned column.
  if (half > 0) ArriveSideways(0, half - 1, false);
  if (map.AnyMoving()) return;
  map.hasNormalize = false;
  if (ColumnGap(1) != 0 || ColumnGap(0) != 0) {
    ShiftColumns();
    map.hasNormalize = true;
  }
  // Harmless if the fall branch already settled, because Settle acts once per Normalize.
  if (!map.hasNormalize) Settle();
}

void CGameField::Save(OConfig& store) {
  store.SetInt("size", int(map.size));
  store.SetInt("width", int(map.width));
  store.SetInt("height", int(map.height));
  store.SetInt("hasExplode", map.hasExplode ? 1 : 0);
  store.SetInt("hasNormalize", map.hasNormalize ? 1 : 0);
  // 1 stands for the fall (phase 2) and 0 for closing columns; Load maps them back.
  store.SetInt("normalizeType", normalizePhase == 2 ? 1 : 0);
  store.SetInt("scores", global.scores);
  for (unsigned i = 0; i < map.size; ++i) {
    const CPiece* piece = map.At(int(i));
    if (piece == nullptr) {
      store.SetInt(CellKey(int(i), "color").c_str(), -1);
      continue;
    }
    store.SetInt(CellKey(int(i), "color").c_str(), piece->colour);
    // Load reads this exact spelling, so changing it on one side would lose the state.
    store.SetInt(CellKey(int(i), "isExpolding").c_str(), piece->exploding ? 1 : 0);
    store.SetInt(CellKey(int(i), "isMoving").c_str(), piece->moving ? 1 : 0);
    store.SetInt(CellKey(int(i), "startNormPos").c_str(), piece->startNormPos);
    store.SetInt(CellKey(int(i), "endNormPos").c_str(), piece->endNormPos);
  }
}

bool CGameField::ValidSavedBoard(OConfig& store) const {
  const int w = store.GetInt("width", -1);
  const int h = store.GetInt("height", -1);
  const int size = store.GetInt("size", -1);
  if (!BoardFitsArea(w, h, areaWidth, areaHeight)) return false;
  // A size that disagrees with the dimensions would send the cell loop and the move targets
  // outside the board.
  if (size != w * h) return false;
  const int scores = store.GetInt("scores", 0);
  if (scores < 0 || scores > tilebox::kScoreMax) return false;
  for (int i = 0; i < size; ++i) {
    const int colour = store.GetInt(CellKey(i, "color").c_str(), -1);
    if (colour == -1) continue;
    if (!IsKnownColour(colour)) return false;
    for (const char* key : {"startNormPos", "endNormPos"}) {
      const int cell = store.GetInt(CellKey(i, key).c_str(), -1);
      if (cell < -1 || cell >= size) return false;
    }
  }
  return true;
}

// A store without a size leaves the current board alone, but any later failure returns with the
// board already cleared.
bool CGameField::Load(OConfig& store) {
  if (store.GetInt("size", -1) == -1) return false;
  ClearBoard();
  if (store.GetInt("width", -1) == -1 || store.GetInt("height", -1) == -1) return false;
  // Colours and cell numbers are checked first: a damaged save starts a new game instead.
  if (!ValidSavedBoard(store)) return false;
  const unsigned w = unsigned(store.GetInt("width", -1));
  const unsigned h = unsigned(store.GetInt("height", -1));
  ResizeBoard(w, h);
  // Needs the new width, and must precede the pictures and pieces, which are sized and placed by
  // it.
  map.cellSize = map.CellSize(areaWidth);
  global.scores = store.GetInt("scores", 0);
  map.hasExplode = store.GetInt("hasExplode", 0) != 0;
  map.hasNormalize = store.GetInt("hasNormalize", 0) != 0;
  normalizePhase = store.GetInt("normalizeType", 0) == 1 ? 2 : 1;
  if (!scaledBuilt) BuildScaledBitmaps();
  for (unsigned i = 0; i < map.size; ++i) {
    const int colour = store.GetInt(CellKey(int(i), "color").c_str(), -1);
    if (colour == -1) continue;
    CPiece* piece = PlaceNewPiece(int(i), colour);
    piece->exploding = store.GetInt(CellKey(int(i), "isExpolding").c_str(), 0) != 0;
    piece->startNormPos = store.GetInt(CellKey(int(i), "startNormPos").c_str(), -1);
    piece->endNormPos = store.GetInt(CellKey(int(i), "endNormPos").c_str(), -1);
  }
  // A board saved while a group fades rests until the fade ends, whose fall settles it once; a
  // fall started now would settle it a second time.
  if (map.hasExplode) {
    map.hasNormalize = false;
  } else {
    // Saved moves are not resumed midway: pieces start in their stored cells and the falls are
    // planned afresh.
    Normalize();
  }
  if (screen != nullptr) screen->Redraw();
  return true;
}

}  // namespace SpaceCollapse
