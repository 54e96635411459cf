// SpaceCollapse::CShellFieldScreen and CClipCaption: the tile-collapse board and caption on the shell screen.
#pragma once

#include <memory>

#include "games/collapse/FieldScreen.h"
#include "games/collapse/Global.h"

class AClipNum;
class AClipString;
class AGameWnd;
class OClip;
class OEngine;

namespace SpaceCollapse {

// The pieces stand on the screen outside the shell's list of game clips: the fields own them and
// take them off before they go.
class CShellFieldScreen : public CFieldScreen {
 public:
  CShellFieldScreen(OEngine* boardScreen, const AGameWnd* gameWindow, CGlobal& family);
  ~CShellFieldScreen() override;
  void AddClip(OClip* clip) override;
  void RemoveClip(OClip* clip) override;
  void AddStars(const CPiece& piece, int count) override;
  void Redraw() override;
  void CreatePanelNumber(double x, double y) override;
  void SetPanelNumber(int value) override;
  void RemovePanelNumber() override;

 private:
  OEngine* screen_;
  const AGameWnd* game_;
  CGlobal& family_;
  std::unique_ptr<AClipNum> panelNumber_;
};

// The side-panel caption: a clip-font label rebuilt with the caption's text.
class CClipCaption : public CCaption {
 public:
  CClipCaption(OEngine* boardScreen, OClip* font, OClip* particle);
  ~CClipCaption() override;
  void Show(const char* text, int x, int y) override;
  void Hide() override;
  void Tick();

 private:
  OEngine* screen_;
  std::unique_ptr<AClipString> label_;
};

}  // namespace SpaceCollapse
