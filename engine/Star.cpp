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

OBitmap* AStar::ShownFrame() const {
  const OClip* clock = this;
  if (frames.empty()) {
    if (currentSequence < 0 || static_cast<std::size_t>(currentSequence) >= sequences.size()) return nullptr;
    clock = sequences[static_cast<std::size_t>(currentSequence)];
  }
  const int f = clock->currentFrame;
  if (f < 0 || static_cast<std::size_t>(f) >= clock->frames.size()) return nullptr;
  return clock->frames[static_cast<std::size_t>(f)];
}
