// AExitWnd: title, Yes and No.
#include "shell/ExitWnd.h"

#include "shell/ShellGlobals.h"

// Asks a yes-or-no question: Yes or Enter sets exitRequested and closes with 0, while No or Escape
// closes with 1 and leaves the flag alone.
void AExitWnd::CreateContents() {
  SetTitle(MakeItem(fontClip3, 155, 190, "QUIT THE GAME?", false, false));
  yesItem = okItem = MakeItem(fontClip, 180, height - 240, "Yes", true, true);
  noItem = cancelItem = MakeItem(fontClip, 530, height - 240, "No", true, true);
  AddItem(yesItem);
  AddItem(noItem);
}

void AExitWnd::OnOk() {
  exitRequested = true;
  Close(0);
}

void AExitWnd::OnCancel() { Close(1); }
