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

  int pulseStep = 0;  // transparency step of the pulse; 0 not pulsing
  bool hovered = false;
  int colourIndex = 0;  // the launched colour - 1, also the spark sequence
  OEngine* screen = nullptr;
};

}  // namespace SpaceFacetRun
