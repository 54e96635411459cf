// The next row under the board, its markers and the bonus pictures that the modes pushing rows in share.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Bitmap.h"
#include "games/collapse/FieldScreen.h"

class OConfig;

namespace SpaceCollapse {

class CGameField;
class CGameMap;
class CPiece;

using RowPieces = std::vector<std::unique_ptr<CPiece>>;

// Takes every next-row piece off the screen and deletes it (the slots stay).
void ClearRowPieces(CFieldScreen* screen, RowPieces& row);
// Shows or hides the next row and the board; the floating numbers are the mode's to clear.
void ShowRowAndBoard(CGameField& field, RowPieces& row, bool show);
// Marks a piece to explode, its highlight off.
void MarkPiece(CGameMap& map, int cell);
// The demo's cell on a settled board: the first bonus piece (colour `firstBonus` and above), else
// the largest group by the Collector rule that a click of the mode removes; -1 when neither is there.
int DemoCell(CGameField& field, int firstBonus);

// Puts a next-row piece into its slot: placed under the board and on the screen.
void PutRowPiece(CGameField& field, RowPieces& row, int slot, std::unique_ptr<CPiece> piece);
// Fills the slots from `length` up to `due` with pieces `make` gives for each slot, with the
// arrival sound each; the row's new length.
int GrowRow(CGameField& field, RowPieces& row, int length, int due, const std::function<std::unique_ptr<CPiece>(int)>& make);

// The key of a next-row slot in a save: "n3.color".
std::string RowKey(int slot);
// Every slot's colour under its key, -1 for an empty slot.
void SaveRowPieces(OConfig& store, const RowPieces& row, unsigned w);
// The bonus pieces of a loaded board (colour `firstBonus` and above) shown: the board placed them
// before they had a picture, and the screen takes no clip without one, so each is given its picture
// by `give` and then put on the screen.
void ShowLoadedBonusPieces(CGameField& field, int firstBonus, const std::function<void(CPiece&)>& give);
// A bonus piece's preview is complete: the piece itself highlighted, with the preview's sound.
void HighlightPreviewPiece(CGameField& field, CPiece& piece);

// The two row markers: under the board's last row and over the next row.
class CRowMarkers {
 public:
  void Place(const CGameField& field);
  void Remove(CFieldScreen* screen);

 private:
  ScreenItem items_[2] = {0, 0};
};

// The bonus pictures of a mode scaled to the cell, one per slot, taken from the bonus table.
class CBonusPictures {
 public:
  // Slot k gets the picture of bonus-table entry entries[k].
  void Build(const CGameField& field, const int* entries, int count);
  // The piece shows the slot's picture (highlighted or not); nothing for an empty slot.
  void Give(CPiece& piece, int slot) const;
  void Clear() { pictures_.clear(); }

 private:
  std::vector<std::unique_ptr<OBitmap>> pictures_;
};

}  // namespace SpaceCollapse
