// SpaceCollapse::CTurnGame: the Turn mode, the player and the computer taking turns on one board.
#pragma once

#include <string>
#include <vector>

#include "games/collapse/AI.h"
#include "games/collapse/FieldScreen.h"
#include "games/collapse/GameField.h"
#include "games/collapse/GroupLabels.h"

namespace SpaceCollapse {

// The ms of game time a side waits between its moves when the computer (or the demo) plays it.
inline constexpr int kTurnMoveWait = 1000;

class CTurnGame : public CGameField {
 public:
  explicit CTurnGame(CGlobal& family);
  ~CTurnGame() override;

  bool Load(OConfig& store) override;
  void Save(OConfig& store) override;
  void OnSettled() override;
  void Update(int ms) override;
  // The player's turn on a board that waits for the player, its turn text shown: the computer's
  // turn and the demo wait out their move times, awake.
  bool AtRest() override;
  void Unload() override;
  bool IsOver() override;
  void Undo() override {}
  void PushUndo() override {}
  void NewGame() override;
  void Click(int cell) override;
  int Hover(int cell) override;
  bool Init(unsigned w, unsigned h) override;

  // 1 (lost) when the player's score is below the computer's, else 2.
  int GameOverCode() const;
  // What the turn label should say now.
  std::string TurnText();
  // Some group has a size from `smallest` to `largest`.
  bool HasGroupWithin(int smallest, int largest);
  bool ComputersTurn() const { return m_whoseTurn == 1; }

  int m_series = 2;
  int m_curentSeries = 2;
  int m_whoseTurn = 0;
  int m_compScores = 0;
  std::string shownText;
  std::vector<int> candidates;
  CAI_ opponent;

 private:
  bool Busy() const { return map.hasExplode || map.hasNormalize; }
  void UpdateTurnText();
  // One move of the side on turn played by the opponent's rule, once its timer has run out.
  void SideMove(int ms, int& timer);
  void EndTransfer();
  void ShowTurnLabel(int depth);
  void ShowCompScores();
  void RemovePanel();
  // The board's groups, labelled afresh.
  const GroupLabels& Groups();

  GroupLabels groups_;
  std::vector<int> colours_;
  ScreenItem compDisplay_ = 0;
  ScreenItem turnLabel_ = 0;
  bool hasTurnLabel_ = false;
};

}  // namespace SpaceCollapse
