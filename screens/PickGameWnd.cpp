// APickGameWnd: the kind boxes, the preselection from the running game, and play, demo and restart rules.
#include "screens/PickGameWnd.h"

#include "engine/ClipString.h"
#include "engine/Controls.h"
#include "engine/Random.h"
#include "engine/RadioGroup.h"
#include "screens/DialogLabel.h"
#include "shell/GameWnd.h"
#include "shell/MainWnd.h"
#include "shell/ShellGlobals.h"

namespace {

// Lets the player choose one of twelve kinds from a radio group and start it as a game or a demo.
// Show() turns the shell's family and mode into shownKind and selects that box, so Init() must
// have built the group before. OnOk() compares the selection with shownKind to see whether a new
// game is wanted, and may ask about a restart first; the answer comes back through
// OnChildClosed(). OnClosed() leaves the selection in the shell's pickerChoice.
struct KindBox {
  int x;
  int y;
  const char* label;
};

// A kind's number is its place in this table: 0 to 3 belong to family 0, 4 to 8 to family 1 and 9
// to 11 to family 2. KindOf() computes these numbers, so the rows cannot be reordered alone.
constexpr KindBox kKinds[12] = {
    {460, 140, "Unicolor"},  {460, 190, "quadcolor"}, {460, 240, "smart mix"},      {460, 295, "advanced mix"},
    {35, 140, "Remover"},    {35, 180, "Collector"},  {35, 215, "Tumbletile"},      {35, 255, "Tumbletile adv"},
    {35, 290, "Turn Play"},  {270, 425, "Strip rush"}, {270, 465, "Shift Rush"},    {270, 500, "Time Rush"},
};

// The kinds a first start may preselect.
constexpr int kStartKinds[6] = {0, 1, 6, 4, 9, 11};

AGameWnd* RunningGame() { return shellScreen != nullptr ? shellScreen->Game() : nullptr; }

}  // namespace

APickGameWnd::APickGameWnd(OWindow* owner, int x, int y, int w, int h) : AFramedWnd(owner, x, y, w, h) {}

APickGameWnd::~APickGameWnd() { kindGroup.reset(); }

const char* APickGameWnd::KindLabel(int kind) { return kind >= 0 && kind < 12 ? kKinds[kind].label : ""; }

int APickGameWnd::KindOf(int family, int mode) {
  switch (family) {
    case 0:
      return mode;
    case 1: {
      // Tile-collapse modes 0, 1, 2, 3, 4 are the picker's Collector, Tumbletile adv, Remover, Turn Play
      // and Tumbletile.
      const int offsets[5] = {1, 3, 0, 4, 2};
      // Mode 1 gives 4 + 3 = 7, "Tumbletile adv"; a mode outside 0 to 4 falls back to 4,
      // "Remover".
      return 4 + (mode >= 0 && mode < 5 ? offsets[mode] : 0);
    }
    case 2:
      return mode + 9;
    case 255:
      // The argument must match the length of kStartKinds, because the draw is used as its index.
      return kStartKinds[tilebox::RandBelow(6)];
    default:
      return -1;
  }
}

bool APickGameWnd::Init() {
  AFramedWnd::Init();
  const OClip* skin = buttonSkins.size() > 1 ? buttonSkins[1] : nullptr;
  std::vector<OClip*> templates;
  for (const KindBox& k : kKinds) {
    auto* t = new OClip(skin);
    t->x = k.x;
    t->y = k.y;
    t->z = -10;
    templates.push_back(t);
  }
  // The wide hit areas reach over the labels, which are not clickable themselves.
  const int hitWidths[12] = {250, 250, 250, 250, 250, 250, 250, 250, 250, 250, 250, 250};
  kindGroup = std::make_unique<ARadioGroup>(this, templates, 0, 0, -10, 0, hitWidths, false);
  for (OClip* t : templates) delete t;
  return true;
}

void APickGameWnd::CreateContents() {
  const int h = height;
  SetTitle(tilebox::MakeDialogLabel(this, fontClip3, 226, 15, "Pick game", false, false, false));
  playItem = MakeItem(fontClip, 570, h - 60, "Play!", true, true);
  AddItem(playItem);
  okItem = playItem;
  demoItem = MakeItem(fontClip, 40, h - 60, "Demo!", true, true);
  AddItem(demoItem);
  const int boxHeight = buttonSkins.size() > 1 && buttonSkins[1] != nullptr ? buttonSkins[1]->height : 0;
  for (const KindBox& k : kKinds) {
    AClipString* label = tilebox::MakeDialogLabel(this, fontClip2, k.x + 40, k.y + 5, k.label, true, false, true);
    // Pointing at the box stirs the label too.
    label->boxWidth += label->boxX - k.x;
    // The width had to grow first, while boxX still held the label's own left edge. With k.x at 35
    // and boxX at 75 it gains 40, so the right edge stays in place.
    label->boxX = k.x;
    label->boxY = k.y;
    label->boxHeight = boxHeight;
    AddItem(label);
  }
  AddItem(tilebox::MakeDialogLabel(this, fontClip3, 20, 80, "Tumbletile", false, false, false, -5));
  AddItem(tilebox::MakeDialogLabel(this, fontClip3, 430, 80, "Facet Run", false, false, false, -5));
  AddItem(tilebox::MakeDialogLabel(this, fontClip3, 240, 360, "Gyre Rush", false, false, false, -5));
}

void APickGameWnd::Show(OEngine** currentHolder) {
  if (shellScreen != nullptr) {
    const int family = shellScreen->gameIndex;
    const AGameWnd* game = RunningGame();
    // The running game's own kind goes before the one stored in the shell.
    const int mode = game != nullptr ? game->kind : shellScreen->gameKind;
    const int kind = KindOf(family, mode);
    // An unknown family gives -1 and leaves the earlier shownKind, which starts as 0.
    if (kind >= 0) shownKind = kind;
  }
  kindGroup->Select(shownKind);
  AFramedWnd::Show(currentHolder);
}

OClipControl* APickGameWnd::OnLButtonUp(int x, int y) {
  OClipControl* c = AFramedWnd::OnLButtonUp(x, y);
  kindGroup->OnClick(dynamic_cast<OClipCheckBox*>(c));
  return c;
}

void APickGameWnd::OnOk() {
  const bool changed = kindGroup->selected != shownKind;
  if (changed) newGameRequested = true;
  AGameWnd* game = RunningGame();
  // With no game to go back to, a new one is requested even if the selection has not changed.
  if (game == nullptr) {
    newGameRequested = true;
    Close(0);
    return;
  }
  // The question comes up only when another kind would replace a game with a score and autosave is
  // off; an unchanged selection simply closes the picker.
  if (changed && game->scoreInProgress != 0 && shellScreen != nullptr && !shellScreen->globalAutosave) {
    ShowRestartDialog();
  } else {
    Close(0);
  }
}

void APickGameWnd::OnItem(AClipString* item) {
  if (state != kFramedActive) return;
  AFramedWnd::OnItem(item);
  if (item != nullptr && item == demoItem) {
    // Set before OnOk(), which may close the window at once.
    if (shellScreen != nullptr) shellScreen->demoRequested = true;
    OnOk();
  }
}

void APickGameWnd::OnCancel() { Close(0); }

void APickGameWnd::OnChildClosed(OEngine* child, int result) {
  if (child != nullptr && child == restartDialog) {
    if (result == 0) {
      Finish(0);
      return;
    }
    // Back to the preselected box, so that a later OnOk() sees a change only if the player chooses
    // another kind again.
    kindGroup->Select(shownKind);
    // The question was answered No: a demo asked for with it is not started later.
    if (shellScreen != nullptr) shellScreen->demoRequested = false;
  }
  AFramedWnd::OnChildClosed(child, result);
}

void APickGameWnd::OnClosed() {
  if (shellScreen != nullptr) shellScreen->pickerChoice = kindGroup->selected;
}
