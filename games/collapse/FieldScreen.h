// SpaceCollapse::CFieldScreen: what a game field asks of the screen its pieces are drawn on.
#pragma once

class OClip;

namespace SpaceCollapse {

class CPiece;

// The family window gives the fields its shell screen through this; tests run fields without one.
class CFieldScreen {
 public:
  virtual ~CFieldScreen() = default;
  // Puts a clip on the screen; the field keeps owning it.
  virtual void AddClip(OClip* clip) = 0;
  // Takes a clip off the screen (the field deletes it afterwards).
  virtual void RemoveClip(OClip* clip) = 0;
  // Adds `count` explosion stars over a fading piece, when the running game shows the effect.
  virtual void AddStars(const CPiece& piece, int count) = 0;
  // Draws the whole screen again.
  virtual void Redraw() = 0;
  // The mode's number on the side panel (8 digits, value 0), its value, and its removal.
  virtual void CreatePanelNumber(double x, double y) = 0;
  virtual void SetPanelNumber(int value) = 0;
  virtual void RemovePanelNumber() = 0;
};

}  // namespace SpaceCollapse
