// ARestartWnd: title, Yes and No.
#include "shell/RestartWnd.h"

#include "shell/ShellGlobals.h"

// Asks whether to start over and leaves the answer in the shared newGameRequested flag, closing
// with 0 for Yes and 1 for No.
void ARestartWnd::CreateContents() {
  SetTitle(MakeItem(fontClip3, 145, 200, "Start new Game?", false, false));
  yesItem = okItem = MakeItem(fontClip, 170, height - 220, "Yes", true, true);
  noItem = cancelItem = MakeItem(fontClip, 530, height - 220, "No", true, true);
  AddItem(yesItem);
  AddItem(noItem);
}

void ARestartWnd::OnOk() {
  newGameRequested = true;
  Close(0);
}

void ARestartWnd::OnCancel() {
  newGameRequested = false;
  Close(1);
}
