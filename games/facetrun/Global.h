// SpaceFacetRun::FacetRunGlobals: the family-wide state shared by the game's field and every copy of its board.
#pragma once

class OClip;

namespace SpaceFacetRun {

struct FacetRunGlobals {
  // No removed cube is still fading out.
  bool boardSettled = true;
  // Some cube is still fading in.
  bool cubesFading = false;
  // How often in a row the next colours repeated the current ones; kept from one game to the next.
  int colourRepeatCount = 1;
  // The board's margins, the sizes of the launcher pictures.
  int launcherWidth = 0;
  int launcherHeight = 0;
  // The sparks of removed cubes and launchers, one sequence per colour; owned by the family window.
  OClip* cubeSparkClip = nullptr;
  // The running game's explosion effect, kept up to date by the family window.
  bool explodeEffect = false;

  // Every value back to its start-up value; owns nothing.
  void Reset() { *this = FacetRunGlobals{}; }
};

extern FacetRunGlobals facetRunGlobals;

inline bool& boardSettled = facetRunGlobals.boardSettled;
inline bool& cubesFading = facetRunGlobals.cubesFading;
inline int& colourRepeatCount = facetRunGlobals.colourRepeatCount;
inline int& launcherWidth = facetRunGlobals.launcherWidth;
inline int& launcherHeight = facetRunGlobals.launcherHeight;
inline OClip*& cubeSparkClip = facetRunGlobals.cubeSparkClip;

}  // namespace SpaceFacetRun
