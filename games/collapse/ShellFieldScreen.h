// SpaceCollapse::CShellFieldScreen and CClipCaption: the tile-collapse board, numbers, labels and caption on the shell screen.
#pragma once

#include <map>
#include <memory>
#include <variant>

#include "games/collapse/FieldScreen.h"
#include "games/collapse/Global.h"

class AClipNum;
class AClipString;
class AGameWnd;
class OClip;
class OEngine;

namespace SpaceCollapse {

// The right edge of a text's letters where they stand once they have flown in; 0 for no letter.
int TextRight(const AClipString& text);
// Rebuilds the text with its letters closer, a pixel at a time and at most 12, until they end at
// `right` or before.
void FitText(AClipString& text, int right, int depth);
// Draws the letters of each line of a resting text (one built without flying in) that would end
// past `right` closer together: the line's first letter stays, its last ends at `right`. The other
// lines stay as they are.
void SqueezeLines(AClipString& text, int right);

// The pieces stand on the screen outside the shell's list of game clips: the fields own them and
// take them off before they go. Numbers, labels and markers belong to this screen until removed.
class CShellFieldScreen : public CFieldScreen {
 public:
  CShellFieldScreen(OEngine* boardScreen, const AGameWnd* gameWindow, CGlobal& family);
  ~CShellFieldScreen() override;
  void AddClip(OClip* clip) override;
  void RemoveClip(OClip* clip) override;
  void AddStars(const CPiece& piece, int count, int alphaStep) override;
  void Redraw() override;
  ScreenItem AddNumber(double x, double y, int digits, int value) override;
  void SetNumber(ScreenItem number, int value) override;
  ScreenItem AddFloatingNumber(int value, double cellX, double cellY, double areaWidth, double rise,
                               int depth) override;
  void FadeNumber(ScreenItem number, int transparency) override;
  ScreenItem AddLabel(const std::string& text, int x, int y, int depth) override;
  void SetLabel(ScreenItem label, const std::string& text, int x, int y, int depth) override;
  void ShowLabel(ScreenItem label, bool shown) override;
  ScreenItem AddBanner(const std::string& text, bool thirdFont, int x, int y, int depth, bool jitter) override;
  void ShowBanner(ScreenItem banner, int x, int y, int depth) override;
  void HideBanner(ScreenItem banner) override;
  std::pair<int, int> BannerSize(ScreenItem banner) override;
  ScreenItem AddMarker(double x, double y, int depth) override;
  void Remove(ScreenItem item) override;

  // The labels' letters fly and tremble: the family window ticks them.
  void Tick();
  bool AtRest() const;

 private:
  // A marker copy is a clip of the screen's list: the screen deletes it when it is taken off.
  using Item = std::variant<std::unique_ptr<AClipNum>, std::unique_ptr<AClipString>, OClip*>;
  template <typename T>
  T* Find(ScreenItem item);
  ScreenItem Keep(Item item);
  void Discard(Item& item);

  OEngine* screen_;
  const AGameWnd* game_;
  CGlobal& family_;
  std::map<ScreenItem, Item> items_;
  ScreenItem next_ = 1;
};

// The side-panel caption: a clip-font label rebuilt with the caption's text.
class CClipCaption : public CCaption {
 public:
  CClipCaption(OEngine* boardScreen, OClip* font, OClip* particle);
  ~CClipCaption() override;
  void Show(const char* text, int x, int y, int right) override;
  void Hide() override;
  void Tick();
  bool AtRest() const;

 private:
  OEngine* screen_;
  std::unique_ptr<AClipString> label_;
};

}  // namespace SpaceCollapse
