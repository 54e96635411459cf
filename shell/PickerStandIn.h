// A small game picker standing in for the menus subsystem's: twelve kinds, a click starts one.
#pragma once

#include "shell/FramedWnd.h"

namespace tilebox {

class PickerStandIn : public AFramedWnd {
 public:
  PickerStandIn(OWindow* owner, int x, int y, int w, int h) : AFramedWnd(owner, x, y, w, h) {}

  void CreateContents() override;
  void OnItem(AClipString* item) override;
  void OnOk() override;
  void OnCancel() override { OnOk(); }  // Esc closes with 0 like OK

  // The entry preselected from the family and kind that ran last (-1 none).
  static int PreselectedEntry(int gameIndex, int gameKind);
  // The picker's entry names, 0 to 11.
  static const char* EntryName(int entry);

 private:
  AClipString* entries_[12] = {};
};

}  // namespace tilebox
