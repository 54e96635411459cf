// SpaceFacetRun::AddCubeSpark: the star particles over the family's cubes and launchers.
#include "games/facetrun/Sparks.h"

#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/Star.h"
#include "games/facetrun/Global.h"

namespace SpaceFacetRun {

namespace {

// Creates one star over a clip and gives it to the screen, which owns it if it accepts it;
// otherwise the star is deleted and the caller gets null.
constexpr int kSparkTransparency = 70;
constexpr double kSparkDepth = -100000;

}  // namespace

AStar* AddCubeSpark(OEngine* screen, const OClip& over, int sequence, int alphaStep, bool randomFrame) {
  if (screen == nullptr || cubeSparkClip == nullptr) return nullptr;
  auto* star = new AStar(cubeSparkClip, alphaStep, kSparkTransparency, randomFrame);
  // The sequence number wraps: 7 with 6 sequences shows sequence 1. A clip without sequences uses
  // -1 and its own frame count.
  const int look = star->sequences.empty() ? -1 : sequence % int(star->sequences.size());
  const int frames = look < 0 ? star->frameCount : star->sequences[std::size_t(look)]->frameCount;
  star->SetFrame(tilebox::RandBelow(frames), look);
  // Centres the star on a random point: x 100, width 40 and star width 10 give 95 to 134.
  star->x = over.x + tilebox::RandBelow(over.width) - star->width / 2.0;
  star->y = over.y + tilebox::RandBelow(over.height) - star->height / 2.0;
  star->z = kSparkDepth;
  screen->AddClip(star);
  if (screen->ContainsClip(star)) return star;
  delete star;
  return nullptr;
}

}  // namespace SpaceFacetRun
