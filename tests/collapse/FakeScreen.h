// Doubles for the tile-collapse fields: a screen (which clips stand on it, the stars, the panel number)
// and a side-panel caption that records what it shows.
#pragma once

#include <set>
#include <string>

#include "games/collapse/FieldScreen.h"
#include "games/collapse/Global.h"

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

class RecordingCaption : public SpaceCollapse::CCaption {
 public:
  void Show(const char* text, int x, int y) override { shown = std::string(text) + "@" + std::to_string(x) + "," + std::to_string(y); }
  void Hide() override { shown = "hidden"; }
  std::string shown;
};

}  // namespace collapse_test
