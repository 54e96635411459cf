// SpaceCollapse::CRemoverGame: the Remover mode, 100 points a block, moves counted, a bonus for a cleared board.
#pragma once

#include "games/collapse/BlockValueField.h"
#include "games/collapse/FloatingScores.h"

namespace SpaceCollapse {

// The points of a group of n blocks.
inline int RemoverPoints(int n) { return 100 * n; }
// The bonus for a w x h board cleared in `steps` removals: 100 x (1 + ... + n) with n the removals
// saved against 40 % of the cells (0 when none are saved).
int RemoverClearBonus(int w, int h, int steps);

class CRemoverGame : public CBlockValueField {
 public:
  explicit CRemoverGame(CGlobal& family);
  ~CRemoverGame() override;

  bool Load(OConfig& store) override;
  void Save(OConfig& store) override;
  void Update(int ms) override;
  // The board waits for the player and no floating number fades.
  bool AtRest() override;
  void Unload() override;
  void NewGame() override;
  bool Init(unsigned w, unsigned h) override;
  int GroupPoints(int n) const override { return RemoverPoints(n); }

  // 1 (lost) when blocks are left, 2 (won) when the board is empty.
  int GameOverCode() const { return CountPieces() > 0 ? 1 : 2; }

  int stepsCount = 0;
  CFloatingScores floating;

 protected:
  void OnGroupScored(int) override { ++stepsCount; }

 private:
  CFloatingScores::Pace Pace() const;
  void AutoPlayStep();
  void EndOfGame();
};

}  // namespace SpaceCollapse
