// The game-picker stand-in: a title and the twelve kinds in two columns.
#include "shell/PickerStandIn.h"

#include "shell/MainWnd.h"
#include "shell/ShellGlobals.h"
#include "shell/ShellSettings.h"

namespace tilebox {

namespace {

// Lays out twelve names in two columns and turns a click, or OK, into an entry number in
// shellScreen->pickerChoice, where the position in this array is that number, so reordering it
// changes what a choice means.
const char* const kEntries[12] = {"Unicolor",  "quadcolor",  "smart mix", "advanced mix",
                                  "Remover",   "Collector",  "classic",   "Tumbletile adv",
                                  "Turn Play", "Strip rush", "Shift Rush", "Time Rush"};

}  // namespace

const char* PickerStandIn::EntryName(int entry) { return entry >= 0 && entry < 12 ? kEntries[entry] : ""; }

int PickerStandIn::PreselectedEntry(int gameIndex, int gameKind) {
  // Entry number at which each family starts: family 1 with kind 2 gives 4 + 2 = 6, "classic".
  const int first[3] = {0, 4, 9};
  if (gameIndex < 0 || gameIndex > 2 || gameKind < 0 || gameKind >= KindCountOfFamily(gameIndex)) return -1;
  return first[gameIndex] + gameKind;
}

void PickerStandIn::CreateContents() {
  SetTitle(MakeItem(fontClip3, 150, 25, "Choose a game", false, false));
  for (int i = 0; i < 12; ++i) {
    const int column = i < 6 ? 0 : 1;
    const int row = i % 6;
    entries_[i] = MakeItem(fontClip2, 70 + column * 360, 140 + row * 65, kEntries[i], true, true);
    AddItem(entries_[i]);
  }
}

void PickerStandIn::OnItem(AClipString* item) {
  // A click that arrives while the dialog is in another state must not change the choice or close
  // it again.
  if (state != kFramedActive) return;
  for (int i = 0; i < 12; ++i) {
    if (item == entries_[i] && shellScreen) {
      shellScreen->pickerChoice = i;
      Close(0);
      return;
    }
  }
}

void PickerStandIn::OnOk() {
  // Without a valid last family and kind this stores -1, replacing whatever choice was there.
  if (shellScreen) shellScreen->pickerChoice = PreselectedEntry(shellScreen->gameIndex, shellScreen->gameKind);
  Close(0);
}

}  // namespace tilebox
