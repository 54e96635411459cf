// SpaceFacetRun::ACube: one coloured cube of the sliding-gem board, and the six prototypes every cube is copied from.
#include "games/facetrun/Cube.h"

#include <cmath>
#include <cstdio>

#include "engine/Window.h"
#include "games/facetrun/BoardRules.h"
#include "games/facetrun/Global.h"
#include "platform/Host.h"

namespace SpaceFacetRun {

// Keeps one scaled picture cube per colour and turns out the cubes in play as copies of them.
// LoadCubeSet fills the shared prototypes, MakeCube copies from them, and FreeCubeSet empties
// them. In play, Animate steps each cube's fade and stop, and the cubes report back through the
// shared flags boardSettled and cubesFading.
std::vector<std::unique_ptr<ACube>> cubePrototypes;

namespace {

constexpr int kOpaque = 0;
constexpr int kInvisible = 255;
// The picture is scaled to this side; the frame adds a one-pixel rim all round.
constexpr int kPictureSide = kCubeSize - 2;

}  // namespace

ACube::ACube() : OClip(nullptr) { SetTransparency(250); }

void ACube::OnDie() { boardSettled = true; }

void ACube::Animate(int elapsedMs) {
  // The fade ends only on overshoot: from 250 with step -5, the 50th frame reaches 0 and the 51st
  // clamps -5 to 0 and clears the step.
  if (fadeStep != 0) {
    int t = transparency + fadeStep;
    if (t > kInvisible) {
      t = kInvisible;
      fadeStep = 0;
    } else if (t < kOpaque) {
      t = kOpaque;
      fadeStep = 0;
    }
    SetTransparency(t);
  }
  // Tested before the clip's own step: at x 100, vx 8, target 105, the cube snaps to 105 since 105
  // < 108. An exact hit snaps a frame later.
  if (targetX > -1 && ((vx > 0 && targetX < x + vx) || (vx < 0 && targetX > x + vx))) {
    x = targetX;
    vx = 0;
  }
  if (targetY > -1 && ((vy > 0 && targetY < y + vy) || (vy < 0 && targetY > y + vy))) {
    y = targetY;
    vy = 0;
  }
  OClip::Animate(elapsedMs);
  // Only raised here, and only by cubes fading in; a fade-out has a positive step.
  cubesFading = cubesFading || (transparency != kOpaque && fadeStep < 0);
}

void ACube::CopyCube(const ACube* source) {
  if (source == nullptr) return;
  OClip::CopyFrom(source);
  targetX = source->targetX;
  targetY = source->targetY;
  colour = source->colour;
  fadeStep = source->fadeStep;
}

bool ACube::IsMovingVertically() const { return std::fabs(vy) >= 0.5; }

bool ACube::IsMovingHorizontally() const { return std::fabs(vx) >= 0.5; }

void LoadCubeSet(std::vector<int> choices) {
  for (int c = 1; c <= kColourCount; ++c) {
    const int set = std::size_t(c - 1) < choices.size() ? choices[std::size_t(c - 1)] : 0;
    char path[64];
    std::snprintf(path, sizeof path, "clp/tumbletile/%d%d.clp", set, c);
    OClip loaded;
    if (!loaded.Load(path)) {
      FreeCubeSet();
      ShowError("Error: file %s not found!", path);
      platform::FatalExit(255);
    }
    const std::unique_ptr<OClip> scaled(loaded.MakeScaled(kPictureSide, kPictureSide, 1));
    auto cube = std::make_unique<ACube>();
    cube->CopyFrom(scaled.get());
    cube->colour = c;
    // Appends, so earlier prototypes must be freed first or colour c is no longer at c - 1.
    cubePrototypes.push_back(std::move(cube));
  }
}

void FreeCubeSet() { cubePrototypes.clear(); }

std::unique_ptr<ACube> MakeCube(int colour) {
  const ACube blank;
  const bool known = colour >= 1 && std::size_t(colour) <= cubePrototypes.size();
  auto cube = std::make_unique<ACube>();
  cube->CopyCube(known ? cubePrototypes[std::size_t(colour - 1)].get() : &blank);
  // Set after the copy, which overwrites the colour (with 0 from the blank).
  cube->colour = colour;
  return cube;
}

}  // namespace SpaceFacetRun
