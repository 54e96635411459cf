// The game pictures of the three families: blocks, bonuses, launchers, quarters, cursor and sparks.
#pragma once

#include <vector>

#include "tools/generator/ClipSpec.h"

namespace tilebox::generator {

// "clp/tumbletile/SC.clp" for skin S 0-5 and colour C 1-6: 36 block pictures, each a pair of
// frames (over black, over white), plus the row marker "clp/tumbletile/p1.clp".
std::vector<ClipSpec> PieceClips();

// "clp/tumbletile/b0.clp".."b7.clp" and "cb0.clp".."cb4.clp": the bonus pictures, frame pairs.
std::vector<ClipSpec> BonusClips();

// "clp/FacetRun/gbh%d_%d.clp" and "gbv%d_%d.clp" (colour index 0-5, picture set 0-5): 72 keyed
// launcher pictures matching the cubes.
std::vector<ClipSpec> LauncherClips();

// "clp/GRush/bg7.clp".."bg10.clp" (the four quarter triangles, one sequence per picture set) and
// "clp/GRush/cursor.clp" (the keyed cell highlight frame).
std::vector<ClipSpec> GrushClips();

// "clp/FacetRun/gst.clp": the twinkling star, one sequence per spark colour.
std::vector<ClipSpec> SparkClip();

}  // namespace tilebox::generator
