// APickGameWnd: the game picker: twelve kinds in three family groups, "Play!" and "Demo!".
#pragma once

#include <memory>

#include "shell/FramedWnd.h"

class ARadioGroup;

class APickGameWnd : public AFramedWnd {
 public:
  APickGameWnd(OWindow* owner, int x, int y, int w, int h);
  ~APickGameWnd() override;

  OClipControl* OnLButtonUp(int x, int y) override;
  void OnChildClosed(OEngine* child, int result) override;
  void Show(OEngine** currentHolder) override;
  bool Init() override;
  void OnOk() override;
  void OnCancel() override;
  void CreateContents() override;
  void OnItem(AClipString* item) override;
  void OnClosed() override;

  // The picker's kind (0 to 11) shown for a family and a mode within it; -1 when the family has no
  // such rule (no family at all draws one of the start kinds).
  static int KindOf(int family, int mode);
  // The picker's kinds in the order of their boxes, and their labels.
  static const char* KindLabel(int kind);

  AClipString* playItem = nullptr;
  AClipString* demoItem = nullptr;
  int shownKind = 0;
  std::unique_ptr<ARadioGroup> kindGroup;
};
