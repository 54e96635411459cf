// AClearTop10Wnd: its title and the Yes and No items.
#include "screens/ClearTop10Wnd.h"

#include "screens/DialogLabel.h"

// Asks a yes-or-no question and hands the answer back as the close result, 0 for Yes and 1 for No.
// Nothing is cleared here; acting on the result is left to the window's opener.
AClearTop10Wnd::AClearTop10Wnd(OWindow* owner, int x, int y, int w, int h) : AFramedWnd(owner, x, y, w, h) {}

AClearTop10Wnd::~AClearTop10Wnd() = default;

bool AClearTop10Wnd::Init() {
  AFramedWnd::Init();
  return true;
}

void AClearTop10Wnd::OnOk() { Close(0); }

void AClearTop10Wnd::OnCancel() { Close(1); }

void AClearTop10Wnd::CreateContents() {
  const int h = height;
  SetTitle(MakeItem(fontClip3, 155, 180, "ARE YOU SURE?", false, false));
  yesItem = MakeItem(fontClip, 170, h - 240, "Yes", true, true);
  noItem = MakeItem(fontClip, 535, h - 240, "No", true, true);
  AddItem(yesItem);
  AddItem(noItem);
  okItem = yesItem;
  cancelItem = noItem;
}
