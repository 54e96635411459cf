// SpaceFacetRun::AMyButton: a launcher beside the board, which pulses and sparkles while the cursor is over it.
#pragma once

#include "engine/Controls.h"

class OEngine;

namespace SpaceFacetRun {

class AMyButton : public OClipButton {
 public:
  explicit AMyButton(OEngine* launcherScreen) : screen(launcherScreen) {}
  ~AMyButton() override = default;

  // The clip's step, the hover test at the cursor, the pulse and its sparks.
  void Animate(int elapsedMs) override;
  // Inside: hovered. Outside: opaque at once, no pulse.
  bool OnMouseMove(int px, int py, bool leftDown) override;
  // Neither hovered nor pulsing: only the clip's own step is left (a pointer that comes over it
  // wakes it through the screen).
  bool AnimatesFramesOnly() const override { return !hovered && pulseStep == 0 && transparency == 0; }

  int pulseStep = 0;  // transparency step of the pulse; 0 not pulsing
  bool hovered = false;
  int colourIndex = 0;  // the launched colour - 1, also the spark sequence
  OEngine* screen = nullptr;
};

}  // namespace SpaceFacetRun
