// ARestartWnd: the restart confirmation "Start new Game?"; Yes requests a new game.
#pragma once

#include "shell/FramedWnd.h"

class ARestartWnd : public AFramedWnd {
 public:
  ARestartWnd(OWindow* owner, int x, int y, int w, int h) : AFramedWnd(owner, x, y, w, h) {}
  bool Init() override { return AFramedWnd::Init(); }
  void OnOk() override;
  void OnCancel() override;
  void CreateContents() override;

  AClipString* yesItem = nullptr;
  AClipString* noItem = nullptr;
};
