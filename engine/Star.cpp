// AStar: transparency steps that bounce at 0 and end the star past 255, with optional random frames.
#include "engine/Star.h"

#include "engine/Random.h"

namespace {
constexpr int kFirstTransparency = 30;  // for a star never given one
}

AStar::AStar(const OClip* source, int step, int startTransparency, bool jumpFrames)
    : OClip(source), alphaStep(step), randomFrame(jumpFrames) {
  SetTransparency(startTransparency);
}

void AStar::Animate(int elapsedMs) {
  OClip::Animate(elapsedMs);
  if (transparency < 0) SetTransparency(kFirstTransparency);
  if (alphaStep != 0) {
    int t = transparency + alphaStep;
    if (t >= 256) {
      alphaStep = 0;
      life = 0;
      t = 255;
    } else if (t < 0) {
      alphaStep = -alphaStep;
      t = 0;
    }
    // Only the frame shown is drawn; another one takes the transparency when it is shown.
    transparency = t;
    if (OBitmap* shown = ShownFrame()) shown->level = t;
  }
  if (randomFrame) SetFrame(frameCount > 0 ? tilebox::Rand() % frameCount : 0, -1);
}

void AStar::OnFrameChanged() {
  if (OBitmap* shown = ShownFrame()) shown->level = transparency;
}

// The picture the screen draws: the clip's first layer, which every frame set and every step
// of the frame clock (the clip's own or its sequence's) puts there.
OBitmap* AStar::ShownFrame() const { return layers.empty() ? nullptr : layers[0]; }
