// SpaceFacetRun::AddCubeSpark: the star particles over the family's cubes and launchers.
#pragma once

class AStar;
class OClip;
class OEngine;

namespace SpaceFacetRun {

// A copy of the family's spark clip showing a random frame of the colour's sequence, at a random
// place over the clip, put on the screen; null when there is no spark clip or the screen refused it.
AStar* AddCubeSpark(OEngine* screen, const OClip& over, int sequence, int alphaStep, bool randomFrame);

}  // namespace SpaceFacetRun
