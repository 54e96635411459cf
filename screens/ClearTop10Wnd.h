// AClearTop10Wnd: the confirmation "ARE YOU SURE?" before a kind's top-10 list is cleared.
#pragma once

#include "shell/FramedWnd.h"

class AClearTop10Wnd : public AFramedWnd {
 public:
  AClearTop10Wnd(OWindow* owner, int x, int y, int w, int h);
  ~AClearTop10Wnd() override;

  bool Init() override;
  void OnOk() override;
  void OnCancel() override;
  void CreateContents() override;

  AClipString* yesItem = nullptr;
  AClipString* noItem = nullptr;
};
