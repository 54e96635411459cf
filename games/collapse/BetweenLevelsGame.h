// SpaceCollapse::CBetweenLevelsGame: the Classic mode's bonus stage, a full board of block patterns to clear in time.
#pragma once

#include "games/collapse/FieldScreen.h"
#include "games/collapse/FloatingScores.h"
#include "games/collapse/GameField.h"

namespace SpaceCollapse {

// The intro and the end of a stage each last this long, in game ms.
inline constexpr int kStagePhaseMs = 3000;

class CBetweenLevelsGame : public CGameField {
 public:
  explicit CBetweenLevelsGame(CGlobal& family);
  ~CBetweenLevelsGame() override;

  void ShowPieces(bool show) override;
  void Update(int ms) override;
  void Unload() override;
  bool IsOver() override;
  void Undo() override {}
  void PushUndo() override {}
  void NewGame() override;
  void Click(int cell) override;
  int Hover(int cell) override;
  // A click removes groups of three or more: a pair stays.
  int SmallestGroup() const override { return 3; }
  bool Attach(CFieldScreen* screenOfField, OClip* const* pieceTable, OClip* const* bonusTable, unsigned x, unsigned y,
              unsigned areaW, unsigned areaH) override;

  // Starts a stage on a w x h board of `colours` colours lasting `timeOnLevel` game ms: its intro
  // runs, the board fills when the intro ends. The family score is kept now and set to 0; it comes
  // back when the stage ends. False when the stage is not attached or the board has no cells.
  bool StartBonus(unsigned w, unsigned h, int colours, int delay, double speed, int bonusFragments, int timeOnLevel);

  // The points a group of n scores in a stage.
  int GroupPoints(int n) const { return n >= bonusFragments ? n * n : 2 * n; }

  int keptScore = 0;
  int colourCount = 1;
  int colourIndex = 0;
  int timeLeft = 1000;
  int delay = 0;
  double speed = 0.0;
  int bonusFragments = 0;
  bool introPhase = true;
  bool endPhase = false;
  int phaseTimer = 0;
  CFloatingScores floating;
  ScreenItem timerDisplay = 0;
  bool hasTimerDisplay = false;
  ScreenItem introText = 0;
  ScreenItem failureText = 0;

 private:
  CFloatingScores::Pace Pace() const { return {delay, speed, false}; }
  // Fills the block of columns x0..x1 and rows y0..y1 (clipped to the board) with a pattern
  // 1-7 starting at the colour index; the colour index after it.
  int FillBlock(int x0, int x1, int y0, int y1, int pattern, int colour);
  void Fill(int x, int y, int colour);
  void EndStage();
  void RemoveTimerDisplay();
  void ShowTime();
  void DemoStep(int ms);
};

}  // namespace SpaceCollapse
