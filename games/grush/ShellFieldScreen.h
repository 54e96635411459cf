// SpaceGRush::RShellFieldScreen: the rotating-rows fields drawn on the shell screen.
#pragma once

#include "games/grush/FieldScreen.h"

class AGameWnd;
class OEngine;

namespace SpaceGRush {

// The quarter sprites and frames stand on the screen outside the shell's list of game clips (the
// fields own them); the stars go on that list, so the screen deletes them.
class RShellFieldScreen : public RFieldScreen {
 public:
  RShellFieldScreen(OEngine* boardScreen, const AGameWnd* gameWindow) : screen_(boardScreen), game_(gameWindow) {}
  void AddClip(OClip* clip) override;
  void RemoveClip(OClip* clip) override;
  void AddStar(std::unique_ptr<OClip> star) override;
  bool ExplosionEffect() const override;
  void SortByDepth() override;
  void RedrawDirty() override;
  bool CursorPosition(int& x, int& y) const override;

 private:
  OEngine* screen_;
  const AGameWnd* game_;
};

}  // namespace SpaceGRush
