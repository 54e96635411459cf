// SpaceCollapse::CGameField: the board every tile-collapse mode plays on, with its fade, falls and column closing.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/Bitmap.h"
#include "games/collapse/GameMap.h"
#include "games/collapse/Undo.h"

class OClip;
class OConfig;

namespace SpaceCollapse {

class CFieldScreen;
class CGlobal;

inline constexpr int kPiecePictures = 36;

class CGameField {
 public:
  explicit CGameField(CGlobal& family);
  CGameField(const CGameField&) = delete;
  CGameField& operator=(const CGameField&) = delete;

  // The mode operations, in the order the modes replace them.
  virtual void RefreshSkins() {}
  virtual void ShowPieces(bool) {}
  // The board and flags from a store. False when the store holds no board or a value that cannot
  // belong to one (the board is then left empty and the caller starts a new game).
  virtual bool Load(OConfig& store);
  virtual void Save(OConfig& store);
  virtual void OnSettled() {}
  virtual void StopAutoPlay() { autoPlay = false; }
  virtual void StartAutoPlay() { autoPlay = true; }
  virtual void Update(int ms);
  // Update would change nothing until the player acts; a mode that cannot tell says false.
  virtual bool AtRest() { return false; }
  virtual void Unload();
  // True when no group a click of the mode removes is left.
  virtual bool IsOver();
  virtual void Undo();
  virtual void PushUndo();
  virtual void ExplodeAll();
  virtual void ClearBoard();
  virtual void NewGame();
  virtual void Normalize();
  virtual void AnimateExplosion(int ms);
  virtual void Click(int cell);
  virtual int Hover(int cell);
  virtual bool Init(unsigned w, unsigned h);
  virtual void SetStartLevel(int) {}
  virtual bool Attach(CFieldScreen* screenOfField, OClip* const* pieceTable, OClip* const* bonusTable,
                      unsigned x, unsigned y, unsigned areaW, unsigned areaH);
  virtual ~CGameField();

  int HitTest(int x, int y) const;
  bool StartMove(int from, int to);
  bool MovePiece(int from, int to);
  void StepMovement();
  void ShiftColumns();
  int ColumnGap(int side) const;
  void BuildScaledBitmaps();
  // A new piece of the colour with its clip (12 frames when the pictures exist); not placed.
  std::unique_ptr<CPiece> CreatePiece(int colour);
  int CountPieces() const { return map.CountPieces(); }
  bool AnyMoving() const { return map.AnyMoving(); }

  // Takes every piece off the screen, then sizes the map to w x h empty cells; false when w x h is 0.
  bool ResizeBoard(unsigned w, unsigned h);

  // The smallest group a click of the mode removes: a pair in the plain modes.
  virtual int SmallestGroup() const { return 2; }
  // The demo's next cell: the largest group, nearest the top-left corner, or for groups of 2 or 3
  // the largest nearest the bottom-right corner; -1 with the size when no group a click removes
  // (SmallestGroup) is left.
  int ChooseDemoCell(int* groupSize);
  // The demo's move on a settled board: the chosen group clicked, or every piece exploded when no
  // group a click removes is left.
  void PlayDemoMove();

  // The update after the one that set `finished`: the board goes on and the flag clears, so the
  // family window sees it for exactly one update. False (and nothing done) when it is not set.
  bool EndFinishedPulse(int ms);

  // Places a new piece in the empty cell and puts its clip on the screen.
  CPiece* PlaceNewPiece(int cell, int colour);
  // Takes the piece of the cell off the screen and deletes it.
  void RemovePiece(int cell);
  // Where a cell's top-left corner stands on the screen.
  double CellX(int cell) const;
  double CellY(int cell) const;
  // The colours a saved board of this mode may hold; the plain modes know only blocks 0-5.
  virtual bool IsKnownColour(int colour) const { return colour >= 0 && colour < 6; }

  CGameMap map;
  bool finished = false;
  bool autoPlay = false;
  CFieldScreen* screen = nullptr;
  OClip* const* pieceClips = nullptr;
  OClip* const* bonusClips = nullptr;
  unsigned originX = 0;
  unsigned originY = 0;
  unsigned areaWidth = 0;
  unsigned areaHeight = 0;
  CUndo undo;
  std::array<std::unique_ptr<OBitmap>, 2 * kPiecePictures> scaledPictures;
  int normalizePhase = 0;
  bool splitBoard = false;
  bool scaledBuilt = false;
  std::vector<std::unique_ptr<OClip>> extraClips;
  CGlobal& global;

 protected:
  // True once Attach has run.
  bool attached = false;

  // Takes every extra clip off the screen and deletes it.
  void ClearExtraClips();
  // The board waits for the player: no demo, no finished pulse, nothing fading or falling, and a
  // group a click removes is left. A mode with no time of its own rests then.
  bool WaitsForThePlayer();

 private:
  void PlaceClip(CPiece& piece, int cell) const;
  // The leftward (or rightward) arrivals of one range of columns; true when one arrived.
  bool ArriveSideways(unsigned firstColumn, unsigned lastColumn, bool leftward);
  void ShiftRange(int firstEmpty, int gapWidth, bool leftward);
  bool ValidSavedBoard(OConfig& store) const;
  // Calls OnSettled once for the fall that Normalize started.
  void Settle();

  bool settlePending_ = false;
};

}  // namespace SpaceCollapse
