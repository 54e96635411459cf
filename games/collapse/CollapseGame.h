// SpaceCollapse::CCollapseGame: the Collapse mode, rows built under the board and pushed in, with bonus pieces.
#pragma once

#include <memory>
#include <vector>

#include "engine/Bitmap.h"
#include "games/collapse/BlockValueField.h"
#include "games/collapse/FloatingScores.h"
#include "games/collapse/RowPieces.h"

namespace SpaceCollapse {

// The bonus kinds a next-row piece can be.
enum BonusKind : int {
  kBonusRow = 10,
  kBonusColumn = 11,
  kBonusLoneBlocks = 12,
  kBonusTurnOver = 13,
  kBonusBomb = 14,
  kBonusNeighbours = 15,
  kBonusAllGroups = 16,
  kBonusRecolour = 17,
};
inline constexpr int kBonusKinds = 8;

// The points a group of n blocks scores with the triple threshold `bonusFragments`.
inline int CollapseGroupPoints(int n, int bonusFragments) { return n < bonusFragments ? n * n : 3 * n * n; }
// The stars per marked piece of an explosion of `marked` pieces.
int CollapseStarsPerPiece(int marked);

class CCollapseGame : public CBlockValueField {
 public:
  explicit CCollapseGame(CGlobal& family);
  ~CCollapseGame() override;

  void RefreshSkins() override;
  void ShowPieces(bool show) override;
  bool Load(OConfig& store) override;
  void Save(OConfig& store) override;
  void Update(int ms) override;
  void Unload() override;
  void Undo() override {}
  void PushUndo() override {}
  void ClearBoard() override;
  void NewGame() override;
  void Click(int cell) override;
  int Hover(int cell) override;
  bool Init(unsigned w, unsigned h) override;
  int GroupPoints(int n) const override;
  bool IsKnownColour(int colour) const override {
    return (colour >= 0 && colour < 6) || (colour >= kBonusRow && colour <= kBonusRecolour);
  }

  // The game over code: a finished Collapse game always ends with 2.
  static int GameOverCode() { return 2; }

  int timeBuildLine = 0;
  int timeFragStep = 1;
  int timePassed = 0;
  int rowLength = 0;
  int rowAdded = 0;
  // The pieces waiting under the board, one slot per column.
  std::vector<std::unique_ptr<CPiece>> nextRow;
  bool previewShown = false;
  CFloatingScores floating;

 protected:
  void OnGroupScored(int n) override;

 private:
  CFloatingScores::Pace Pace() const;
  void ClearNextRow();
  std::unique_ptr<CPiece> NewRowPiece(int slot);
  // A new piece of the colour; a bonus piece shows its kind's picture (the bonus table, in kind order).
  std::unique_ptr<CPiece> MakePiece(int colour);
  void BuildBonusPictures();
  void GiveBonusPicture(CPiece& piece) const;
  // The cells of the row, column, lone-block, board or bomb reach of a bonus kind at the cell.
  std::vector<int> Reach(int cell, int kind);
  // The cells whose groups a neighbours bonus (its four neighbours) or an all-groups bonus (every
  // cell) floods.
  std::vector<int> FloodStarts(int cell, int kind) const;
  void Mark(int cell);
  void BuildRow();
  // One push of the complete next row; false (and `finished` set) when the top row is occupied.
  bool PushRow();
  void AutoPlayStep(int ms);
  void ClickBonus(int cell, int kind);
  void AfterClick(int cell);
  int ScoreMarked(int except);
  void Recolour(int cell);
  void TurnOver(int cell);

  CBonusPictures bonusPictures_;
  CRowMarkers markers_;
  int clickedCell_ = -1;
};

}  // namespace SpaceCollapse
