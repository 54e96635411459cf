// The launcher pictures of the sliding-gem board: a steel plinth holding a lens of the cube's colour and set.
#include <cstdio>

#include "tools/generator/ClipBuilders.h"
#include "tools/generator/GameArt.h"
#include "tools/generator/PieceArt.h"

namespace tilebox::generator {

namespace {

using namespace pieces;

constexpr int kPitch = 38;       // cube pitch: gbh width, gbv height
constexpr int kThickness = 31;   // gbh height, gbv width
constexpr std::uint32_t kLauncherKey = palette::kKeyMagenta;
constexpr int kKey = static_cast<int>(kLauncherKey);
constexpr std::uint32_t kLauncherEdge = 0x1C202B;

// The launcher along a horizontal side (w > h) or a vertical one (w < h).
Image LauncherPicture(int set, int colour, int w, int h) {
  Canvas s(w, h);
  SteelPlate(s, 1, 1, w - 2, h - 2, 7, 1.5);
  // The lens: the cube's own look, so a launcher reads as the colour it shoots.
  const double inset = 4.5;
  DrawBlock(s, set, colour, inset, inset, w - 2 * inset, h - 2 * inset);
  return KeyedOn(s.ToImage(), Hex(kLauncherEdge), kLauncherKey, 128);
}

}  // namespace

std::vector<ClipSpec> LauncherClips() {
  std::vector<ClipSpec> clips;
  for (int colour = 0; colour < kBlockColours; ++colour) {
    for (int set = 0; set < kSkins; ++set) {
      char path[48];
      std::snprintf(path, sizeof path, "clp/FacetRun/gbh%d_%d.clp", colour, set);
      clips.push_back(SingleFrameClip(path, LauncherPicture(set, colour, kPitch, kThickness), Encoding::Raw, kKey));
      std::snprintf(path, sizeof path, "clp/FacetRun/gbv%d_%d.clp", colour, set);
      clips.push_back(SingleFrameClip(path, LauncherPicture(set, colour, kThickness, kPitch), Encoding::Raw, kKey));
    }
  }
  return clips;
}

}  // namespace tilebox::generator
