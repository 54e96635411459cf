// SpaceCollapse::CFieldScreen: what a game field asks of the screen its pieces, numbers and labels are drawn on.
#pragma once

#include <string>
#include <utility>

class OClip;

namespace SpaceCollapse {

class CPiece;

// A number display, floating number, label or marker copy the screen made for a field; 0 is none.
using ScreenItem = int;

// The family window gives the fields its shell screen through this; tests run fields without one.
class CFieldScreen {
 public:
  virtual ~CFieldScreen() = default;
  // Puts a clip on the screen; the field keeps owning it.
  virtual void AddClip(OClip* clip) = 0;
  // Takes a clip off the screen (the field deletes it afterwards).
  virtual void RemoveClip(OClip* clip) = 0;
  // Adds `count` explosion stars over a fading piece, fading by `alphaStep` per step, when the running
  // game shows the effect.
  virtual void AddStars(const CPiece& piece, int count, int alphaStep) = 0;
  // Draws the whole screen again.
  virtual void Redraw() = 0;

  // A side-panel number display in the second font: `digits` places showing `value`, depth -100.
  virtual ScreenItem AddNumber(double x, double y, int digits, int value) = 0;
  virtual void SetNumber(ScreenItem number, int value) = 0;
  // A floating number of 7 digits over the cell whose top-left corner is (cellX, cellY), rising by
  // `rise` pixels per frame at depth `depth`, kept inside the board area [0, areaWidth).
  virtual ScreenItem AddFloatingNumber(int value, double cellX, double cellY, double areaWidth, double rise,
                                       int depth) = 0;
  // Moves a floating number on by its rise again and shows it at the transparency (0 opaque, 255 gone).
  virtual void FadeNumber(ScreenItem number, int transparency) = 0;
  // A label in the fourth font; rebuilt with new text and place, shown or hidden.
  virtual ScreenItem AddLabel(const std::string& text, int x, int y, int depth) = 0;
  virtual void SetLabel(ScreenItem label, const std::string& text, int x, int y, int depth) = 0;
  virtual void ShowLabel(ScreenItem label, bool shown) = 0;
  // A text of big letters (the Classic mode's "Level complete", the bonus stage's messages), hidden
  // until shown: in the first font or, with `thirdFont`, the third, animated, trembling all the time
  // when `jitter` is set.
  virtual ScreenItem AddBanner(const std::string& text, bool thirdFont, int x, int y, int depth, bool jitter) = 0;
  // Shows a banner flying in again at (x, y, depth), or hides it (flying away).
  virtual void ShowBanner(ScreenItem banner, int x, int y, int depth) = 0;
  virtual void HideBanner(ScreenItem banner) = 0;
  // The size of a banner's text box; 0 x 0 for none.
  virtual std::pair<int, int> BannerSize(ScreenItem banner) = 0;
  // A copy of the family's row-marker clip at a place.
  virtual ScreenItem AddMarker(double x, double y, int depth) = 0;
  // Takes any item off the screen and deletes it; nothing for 0.
  virtual void Remove(ScreenItem item) = 0;
};

// Where a floating number of the given size stands over a cell: centred on the cell's left edge,
// pulled back inside the area, just above the cell's top edge.
struct FloatingPlace {
  double x;
  double y;
};
FloatingPlace PlaceFloatingNumber(double cellX, double cellY, double width, double height, double areaWidth);

}  // namespace SpaceCollapse
