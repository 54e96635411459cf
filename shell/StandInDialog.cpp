// A plain framed dialog with a title and "OK".
#include "shell/StandInDialog.h"

#include "shell/ShellGlobals.h"

namespace tilebox {

void StandInDialog::CreateContents() {
  SetTitle(MakeItem(fontClip3, 120, 190, title_.c_str(), false, false));
  okItem = MakeItem(fontClip, 340, height - 200, "OK", true, true);
  AddItem(okItem);
}

}  // namespace tilebox
