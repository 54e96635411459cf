// SpaceCollapse::CClassicCollapseGame: the Classic mode, levels of arriving rows from the rule file's table, level-end fills and bonus stages.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Bitmap.h"
#include "games/collapse/BetweenLevelsGame.h"
#include "games/collapse/FloatingScores.h"
#include "games/collapse/GameField.h"
#include "games/collapse/RowPieces.h"
#include "games/collapse/levels/ClassicLevels.h"

namespace SpaceCollapse {

// The bonus kinds of the Classic mode; a bonus piece's colour is its kind.
enum ClassicBonusKind : int {
  kClassicBomb = 10,       // the 5 x 5 square and every group reaching into it
  kClassicClear2 = 11,     // every block of colour 2
  kClassicClear0 = 12,     // colour 0
  kClassicClear1 = 13,     // colour 1
  kClassicClear3 = 14,     // colour 3
  kClassicNeighbours = 15, // the groups of the four neighbours (read from saves, never made)
  kClassicClear4 = 16,     // colour 4
};
// The filler blocks of the level-end fill.
inline constexpr int kFillerColour = 5;

// The colour a colour-clearing kind clears, -1 for the other kinds.
int ClassicClearedColour(int kind);
// The start level of the options' start-level index 0-5 (as SetStartLevel(index x 5 - 1) and Init
// give it) and the label the options show for it.
int ClassicStartLevel(int optionIndex);
std::string ClassicLevelLabel(int level);

class CClassicCollapseGame : public CGameField {
 public:
  explicit CClassicCollapseGame(CGlobal& family);
  ~CClassicCollapseGame() override;

  void RefreshSkins() override;
  void ShowPieces(bool show) override;
  bool Load(OConfig& store) override;
  void Save(OConfig& store) override;
  void Update(int ms) override;
  void Unload() override;
  void Undo() override {}
  void PushUndo() override {}
  void ExplodeAll() override;
  void ClearBoard() override;
  void NewGame() override;
  void AnimateExplosion(int ms) override;
  void Click(int cell) override;
  int Hover(int cell) override;
  // A click removes groups of three or more: a pair stays.
  int SmallestGroup() const override { return 3; }
  bool Init(unsigned w, unsigned h) override;
  void SetStartLevel(int n) override;
  void StartAutoPlay() override;
  bool Attach(CFieldScreen* screenOfField, OClip* const* pieceTable, OClip* const* bonusTable, unsigned x, unsigned y,
              unsigned areaW, unsigned areaH) override;
  bool IsKnownColour(int colour) const override {
    return (colour >= 0 && colour < 6) || (colour >= kClassicBomb && colour <= kClassicClear4);
  }

  // Reads the Classic values and the level table of the current difficulty from the rule file.
  void LoadLevels();
  // The level being played, as the game plays it.
  ClassicLevel Level() const;
  // The index after the current level, back to 0 after the table's last.
  int NextLevel() const;

  ClassicRules rules;
  int currentLevel = 0;
  int timeBuildLine = 0;
  int timeFragStep = 1;
  int timeStep = 0;
  int timePassed = 0;
  int rowLength = 0;
  int rowCount = 0;
  int rowAdded = 0;
  bool endLevelEffect = false;
  bool nextLevelPending = false;
  bool stageRunning = false;
  std::vector<std::unique_ptr<CPiece>> nextRow;
  bool previewShown = false;
  CFloatingScores floating;
  CBetweenLevelsGame stage;
  ScreenItem rowsLeft = 0;
  ScreenItem levelLabel = 0;
  ScreenItem levelComplete = 0;
  std::string levelText;

 private:
  CFloatingScores::Pace Pace() const { return {rules.delayShowBonusEffect, rules.speedShowBonusEffect}; }
  void ClearNextRow();
  void BuildPictures();
  void GiveBonusPicture(CPiece& piece) const;
  std::unique_ptr<CPiece> MakePiece(int colour);
  std::unique_ptr<CPiece> NewRowPiece(int slot);
  void ShowRowsLeft(bool shown);
  void SetRowsLeft(int value);
  void UpdateLevelLabel();
  void ShowLevelLabel(bool shown);
  void StartStage();
  void BuildRow();
  void PushRow();
  void EndLevel();
  void CycleColours(int ms);
  void Recolour(CPiece& piece, bool inNextRow);
  void FillStep(int ms);
  void DemoStep(int ms);
  void Mark(int cell);
  std::vector<int> Square(int cell) const;
  std::vector<int> Neighbours(int cell) const;
  void ClickBonus(int cell, int kind);
  int ScoreMarked();
  void FadeNextRow(int ms);

  CBonusPictures bonusPictures_;
  CRowMarkers markers_;
  bool hasRowsLeft_ = false;
  int rowsLeftValue_ = 0;
  bool hasLevelLabel_ = false;
  bool rowFading_ = false;
  // The pictures of this game (pieces, bonus kinds, row markers) exist.
  bool picturesBuilt_ = false;
  int clickedCell_ = -1;
};

}  // namespace SpaceCollapse
