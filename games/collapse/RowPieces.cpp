// The next row under the board, its markers and the bonus pictures that the modes pushing rows in share.
#include "games/collapse/RowPieces.h"

#include <algorithm>

#include "engine/Clip.h"
#include "engine/Config.h"
#include "games/collapse/CollapseRows.h"
#include "games/collapse/GameField.h"
#include "games/collapse/Global.h"

namespace SpaceCollapse {

void ClearRowPieces(CFieldScreen* screen, RowPieces& row) {
  for (auto& piece : row) {
    // The piece owns its clip while the screen is handed only a plain pointer, so the clip leaves
    // the screen before the reset deletes it. In the other order the screen would keep a pointer
    // to freed memory.
    if (piece != nullptr && screen != nullptr && piece->clip != nullptr) screen->RemoveClip(piece->clip.get());
    piece.reset();
  }
}

void ShowRowAndBoard(CGameField& field, RowPieces& row, bool show) {
  for (auto& piece : field.map.cells) {
    if (piece != nullptr && piece->clip != nullptr) piece->clip->visible = show;
  }
  for (auto& piece : row) {
    if (piece != nullptr && piece->clip != nullptr) piece->clip->visible = show;
  }
}

// An empty cell is ignored. The flags change before ShowFrame, so the frame is refreshed with the
// piece already in its new state.
void MarkPiece(CGameMap& map, int cell) {
  CPiece* piece = map.At(cell);
  if (piece == nullptr) return;
  piece->exploding = true;
  piece->highlighted = false;
  map.ShowFrame(*piece);
}

// The scan runs in cell order, so of several bonus pieces the one with the lowest index wins, and
// no group is considered while a bonus piece is on the board.
int DemoCell(CGameField& field, int firstBonus) {
  for (unsigned i = 0; i < field.map.size; ++i) {
    const CPiece* piece = field.map.At(int(i));
    if (piece != nullptr && piece->colour >= firstBonus) return int(i);
  }
  return field.ChooseDemoCell(nullptr);
}

void PutRowPiece(CGameField& field, RowPieces& row, int slot, std::unique_ptr<CPiece> piece) {
  auto& held = row[std::size_t(slot)];
  // This assignment deletes a piece still held in the slot without taking its clip off the screen,
  // so the slot must be empty or cleared first. The row must already reach this slot.
  held = std::move(piece);
  PlaceNextRowPiece(field, *held, slot);
  if (field.screen != nullptr) field.screen->AddClip(held->clip.get());
}

// With length 3 and due 5, slots 3 and 4 are filled, the sound plays twice and 5 comes back. With
// due 2 nothing is added and the result stays 3, so the row never shrinks. The vector itself is
// not resized.
int GrowRow(CGameField& field, RowPieces& row, int length, int due,
            const std::function<std::unique_ptr<CPiece>(int)>& make) {
  for (int slot = length; slot < due; ++slot) {
    PutRowPiece(field, row, slot, make(slot));
    field.global.PlaySound(14);
  }
  return std::max(length, due);
}

std::string RowKey(int slot) {
  // Appended piece by piece: g++ 12 at -O3 warns (-Wrestrict) on a literal + std::string sum.
  std::string key = "n";
  key += std::to_string(slot);
  key += ".color";
  return key;
}

void SaveRowPieces(OConfig& store, const RowPieces& row, unsigned w) {
  for (unsigned i = 0; i < w; ++i) {
    // Exactly w keys are written even when the row has fewer slots, so a longer row saved earlier
    // in the same store leaves no stale colours below w.
    const CPiece* piece = i < row.size() ? row[i].get() : nullptr;
    store.SetInt(RowKey(int(i)).c_str(), piece != nullptr ? piece->colour : -1);
  }
}

void ShowLoadedBonusPieces(CGameField& field, int firstBonus, const std::function<void(CPiece&)>& give) {
  for (auto& piece : field.map.cells) {
    if (piece == nullptr || piece->colour < firstBonus) continue;
    give(*piece);
    if (field.screen != nullptr && piece->clip != nullptr) field.screen->AddClip(piece->clip.get());
  }
}

void HighlightPreviewPiece(CGameField& field, CPiece& piece) {
  piece.highlighted = true;
  field.map.ShowFrame(piece);
  field.map.highlightShown = true;
  field.global.PlaySound(12);
}

void CRowMarkers::Remove(CFieldScreen* screen) {
  for (ScreenItem& marker : items_) {
    if (screen != nullptr) screen->Remove(marker);
    // Zero stands for no marker, so a repeated Remove does not pass on an id that was already
    // given up.
    marker = 0;
  }
}

void CRowMarkers::Place(const CGameField& field) {
  Remove(field.screen);
  if (field.screen == nullptr) return;
  const double cell = field.map.cellSize;
  // With a cell of 58 the first marker stands at 584 - 58 = 526. The second follows the board
  // instead: an origin of 0 and 9 rows put it at 522.
  items_[0] = field.screen->AddMarker(10.0, 584.0 - cell, field.global.pieceDepth);
  items_[1] = field.screen->AddMarker(10.0, double(field.originY) + field.map.height * cell, field.global.pieceDepth);
}

// The cell size is cut to whole pixels, so 58.9 gives pictures of 58 x 58, and a changed cell size
// needs a new Build. A slot without a source picture stays null, which Give skips.
void CBonusPictures::Build(const CGameField& field, const int* entries, int count) {
  const int s = int(field.map.cellSize);
  pictures_.clear();
  pictures_.resize(std::size_t(count));
  for (int k = 0; k < count; ++k) {
    const OClip* source = field.bonusClips != nullptr ? field.bonusClips[entries[k]] : nullptr;
    if (source == nullptr || source->frames.empty() || s <= 0) continue;
    pictures_[std::size_t(k)].reset(source->frames[0]->ScaledCopy(s, s));
  }
}

void CBonusPictures::Give(CPiece& piece, int slot) const {
  if (slot < 0 || std::size_t(slot) >= pictures_.size() || piece.clip == nullptr) return;
  const OBitmap* picture = pictures_[std::size_t(slot)].get();
  if (picture == nullptr) return;
  // The same first frame, highlighted or not.
  for (int frame = 0; frame < 2; ++frame) {
    auto copy = std::make_unique<OBitmap>();
    copy->ShareFrom(picture);
    // The release passes the bitmap to the clip, so the two frames need separate OBitmap objects.
    piece.clip->AddFrame(copy.release());
  }
  piece.clip->SetFrame(0, -1);
}

}  // namespace SpaceCollapse
