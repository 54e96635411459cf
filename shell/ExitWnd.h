// AExitWnd: the quit confirmation "QUIT THE GAME?"; Yes ends the program.
#pragma once

#include "shell/FramedWnd.h"

class AExitWnd : public AFramedWnd {
 public:
  AExitWnd(OWindow* owner, int x, int y, int w, int h) : AFramedWnd(owner, x, y, w, h) {}
  bool Init() override { return AFramedWnd::Init(); }
  void OnOk() override;
  void OnCancel() override;
  void CreateContents() override;

  AClipString* yesItem = nullptr;
  AClipString* noItem = nullptr;
};
