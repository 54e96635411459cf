// SpaceFacetRun::ACube: one coloured cube of the sliding-gem board, and the six prototypes every cube is copied from.
#pragma once

#include <memory>
#include <vector>

#include "engine/Clip.h"

namespace SpaceFacetRun {

// The cube pitch of the board: a 38-pixel frame, the picture scaled to 36 inside a masked rim.
inline constexpr int kCubeSize = 38;

class ACube : public OClip {
 public:
  ACube();

  void OnDie() override;
  // The fade, the stop on a target, then the clip's own step.
  void Animate(int elapsedMs) override;
  // Without a fade (and standing still) a cube animates as a plain clip does: it may rest.
  bool AnimatesFramesOnly() const override { return fadeStep == 0; }
  // Starts a fade of `step` a frame (0 ends it); a resting cube is woken for it.
  void SetFadeStep(int step) {
    fadeStep = step;
    resting = 0;
  }
  // A copy of the source's pictures (the copy starts without a transparency level), target, colour and fade.
  virtual void CopyCube(const ACube* source);

  bool IsMovingVertically() const;
  bool IsMovingHorizontally() const;
  bool IsMoving() const { return IsMovingVertically() || IsMovingHorizontally(); }

  int colour = 0;        // 1..6; 0 until set
  double targetX = -1;   // where the cube stops on that axis; -1 none
  double targetY = -1;
  int fadeStep = -5;     // added to the transparency every frame; 0 none
};

// The six prototypes, colour c at c - 1.
extern std::vector<std::unique_ptr<ACube>> cubePrototypes;

// Builds the prototypes from the picture set chosen for each colour (set 0 where the list is short);
// a missing picture file ends the program after its message.
void LoadCubeSet(std::vector<int> choices);
void FreeCubeSet();

// A new cube of the colour, a copy of its prototype (a bare cube of the colour without one).
std::unique_ptr<ACube> MakeCube(int colour);

}  // namespace SpaceFacetRun
