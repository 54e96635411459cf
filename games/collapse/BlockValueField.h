// SpaceCollapse::CBlockValueField: a field whose side panel shows what the highlighted group would score.
#pragma once

#include "games/collapse/FieldScreen.h"
#include "games/collapse/GameField.h"

namespace SpaceCollapse {

// The Collector and Remover modes: the board filled once, groups of two or more removed for the
// mode's points, the points of the group under the cursor shown "for this block".
class CBlockValueField : public CGameField {
 public:
  explicit CBlockValueField(CGlobal& family);
  ~CBlockValueField() override;

  bool Load(OConfig& store) override;
  void Unload() override;
  void Click(int cell) override;
  int Hover(int cell) override;
  bool Init(unsigned w, unsigned h) override;

  // The points a group of n blocks scores in this mode.
  virtual int GroupPoints(int n) const = 0;

  // The points the highlighted group would score, as the side panel shows them (when shown).
  bool hasBlockValue = false;
  int blockValue = 0;

 protected:
  // Called when a click has scored a group of n, before the group is removed.
  virtual void OnGroupScored(int) {}

 private:
  void CreateBlockValue();
  void SetBlockValue(int value);
  void RemoveBlockValue();

  ScreenItem blockValueNumber_ = 0;
};

}  // namespace SpaceCollapse
