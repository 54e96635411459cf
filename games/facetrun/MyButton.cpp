// SpaceFacetRun::AMyButton: a launcher beside the board, which pulses and sparkles while the cursor is over it.
#include "games/facetrun/MyButton.h"

#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/Window.h"
#include "games/facetrun/Global.h"
#include "games/facetrun/Sparks.h"

namespace SpaceFacetRun {

namespace {

constexpr int kPulseStep = 2;
constexpr int kPulseLimit = 150;
constexpr int kLauncherSparkStep = -5;

}  // namespace

void AMyButton::Animate(int elapsedMs) {
  OClipButton::Animate(elapsedMs);
  if (screen != nullptr && screen->window != nullptr) {
    int cx = 0;
    int cy = 0;
    screen->window->GetCursorPos(cx, cy);
    OnMouseMove(cx - screen->originX, cy - screen->originY, false);
  }
  if (hovered && pulseStep == 0) {
    if (transparency <= 0) {
      pulseStep = -kPulseStep;
    } else if (transparency >= kPulseLimit) {
      pulseStep = kPulseStep;
    }
  }
  if (pulseStep == 0) return;
  int t = transparency + pulseStep;
  if (t > kPulseLimit) {
    pulseStep = -pulseStep;
    t = kPulseLimit;
  } else if (t < 0) {
    pulseStep = -pulseStep;
    t = 0;
  }
  SetTransparency(t);
  if (tilebox::RandBelow(100) < 5 && facetRunGlobals.explodeEffect) {
    AddCubeSpark(screen, *this, colourIndex, kLauncherSparkStep, false);
  }
}

bool AMyButton::OnMouseMove(int px, int py, bool leftDown) {
  OClipButton::OnMouseMove(px, py, leftDown);
  if (Hit(px, py)) {
    hovered = true;
    return true;
  }
  // The launcher is marked for redraw when leaving changes it. The engine keeps repainting a
  // marked clip on every redraw, and this runs on every tick: a mark kept on a launcher that shows
  // as it did would repaint and present every launcher thirty times a second at rest.
  forceRedraw = hovered || pulseStep != 0 || transparency != 0;
  SetTransparency(0);
  pulseStep = 0;
  hovered = false;
  return false;
}

}  // namespace SpaceFacetRun
