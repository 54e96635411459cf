// AStar: a star particle that flashes and fades through its own transparency and dies fully faded.
#pragma once

#include "engine/Clip.h"

class AStar : public OClip {
 public:
  // A copy of the template starting at the given transparency.
  AStar(const OClip* source, int step, int startTransparency, bool jumpFrames);

  void Animate(int elapsedMs) override;
  // The frame shown takes the star's transparency: a step of the fade sets it on that frame only.
  void OnFrameChanged() override;

  int alphaStep = 0;  // change of transparency per animation step; 0 stops the fading
  bool randomFrame = false;  // jump to a random frame at every step

 private:
  OBitmap* ShownFrame() const;
};
