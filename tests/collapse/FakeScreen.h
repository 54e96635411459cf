// A screen double for the tile-collapse fields: which clips stand on it, the stars and the panel number.
#pragma once

#include <set>

#include "games/collapse/FieldScreen.h"

namespace collapse_test {

class FakeScreen : public SpaceCollapse::CFieldScreen {
 public:
  void AddClip(OClip* clip) override { clips.insert(clip); }
  void RemoveClip(OClip* clip) override { clips.erase(clip); }
  void AddStars(const SpaceCollapse::CPiece&, int count) override { stars += count; }
  void Redraw() override { ++redraws; }
  void CreatePanelNumber(double, double) override {
    panelShown = true;
    panelValue = 0;
  }
  void SetPanelNumber(int value) override { panelValue = value; }
  void RemovePanelNumber() override { panelShown = false; }

  std::set<OClip*> clips;
  int stars = 0;
  int redraws = 0;
  bool panelShown = false;
  int panelValue = -1;
};

}  // namespace collapse_test
