// AFramedWnd: items, the click explosion before an item acts, closing, dismissing and rebuilding.
#include "shell/FramedWnd.h"

#include <algorithm>

#include "engine/ClipString.h"
#include "engine/Controls.h"
#include "engine/Sound.h"
#include "shell/ShellGlobals.h"

// Runs a dialog as a small state machine over a list of text items that it owns. Show copies the
// picture below into a frame clip and has CreateContents fill the list. A click explodes an item
// and parks it in pendingItem; Tick passes it to OnItem once it is no longer shown, and until then
// mouse and keys are ignored. Close and Dismiss only start the items' way out: Tick waits until
// they are gone, then either finishes with the kept result or leaves the dialog empty until
// Rebuild.
AFramedWnd::AFramedWnd(OWindow* owner, int x, int y, int w, int h, AClipString* title, AClipString* ok,
                       AClipString* cancel)
    : OEngine(owner, x, y, w, h), okItem(ok), cancelItem(cancel), titleItem(title) {
  redrawMode = kRedrawDirty;
}

AFramedWnd::~AFramedWnd() { DeleteItems(); }

// The new item is not in the list yet: until AddItem or SetTitle takes it, DeleteItems does not
// free it.
AClipString* AFramedWnd::MakeItem(OClip* font, int x, int y, const char* text, bool clickable,
                                  bool hoverJitter) {
  auto* item = new AClipString(font, this, x, y, text, -10, true, sparkClip, 0);
  item->clickable = clickable;
  item->hoverJitter = hoverJitter;
  return item;
}

// A pending click, or any state but active, counts as movement even if every clip stands still.
bool AFramedWnd::AtRest() {
  if (pendingItem != nullptr || state != kFramedActive) return false;
  return std::all_of(items.begin(), items.end(), [](const AClipString* i) { return i->AtRest(); }) &&
         parts.AtRest() && ClipsAtRest();
}

void AFramedWnd::Tick(int elapsedMs) {
  if (pendingItem != nullptr) {
    if (!pendingItem->shown) {
      AClipString* item = pendingItem;
      // Cleared before the call, since OnItem may close the dialog or open another; left set, it
      // would make every later Tick repeat the action.
      pendingItem = nullptr;
      OnItem(item);
    } else {
      pendingItem->Tick();
    }
    OEngine::Tick(elapsedMs);
    return;
  }
  switch (state) {
    case kFramedClosing:
    case kFramedDismissing:
      // An empty list passes this test as well, so a dialog without items still gets to its end
      // state.
      if (std::all_of(items.begin(), items.end(), [](const AClipString* i) { return i->IsGone(); })) {
        state = state == kFramedClosing ? kFramedClosed : kFramedDismissed;
      }
      break;
    case kFramedClosed:
      Finish(closeResult);
      return;
    case kFramedDismissed:
      // The state stays dismissed, so this repeats on an empty list at each Tick until Rebuild
      // makes the dialog active again.
      DeleteItems();
      return;
    default:
      break;
  }
  for (AClipString* item : items) item->Tick();
  parts.Tick(elapsedMs);
  OEngine::Tick(30);
}

OClipControl* AFramedWnd::OnLButtonDown(int x, int y) {
  if (state != kFramedActive || pendingItem != nullptr) return nullptr;
  return OEngine::OnLButtonDown(x, y);
}

OClipControl* AFramedWnd::OnLButtonUp(int x, int y) {
  if (state != kFramedActive || pendingItem != nullptr) return nullptr;
  OClipControl* r = OEngine::OnLButtonUp(x, y);
  if (r != nullptr) theSound.Play(kClickSound, false);
  for (AClipString* item : items) {
    if (item->HitTest(x, y)) {
      theSound.Play(kClickSound, false);
      item->Explode();
      // The action waits for the explosion; only the first item hit is taken, so one click leads
      // to one action.
      pendingItem = item;
      break;
    }
  }
  return r;
}

int AFramedWnd::OnKeyDown(int key, int modifiers) {
  if (state != kFramedActive || pendingItem != nullptr) return 0;
  if (key == 13) {
    OnOk();
  } else if (key == 27) {
    OnCancel();
  } else {
    OEngine::OnKeyDown(key, modifiers);
  }
  return 0;
}

void AFramedWnd::OnClick(OClipButton*) {}

void AFramedWnd::OnChildClosed(OEngine*, int) { Rebuild(); }

void AFramedWnd::Show(OEngine** currentHolder) {
  state = kFramedActive;
  auto picture = std::make_unique<OBitmap>(width, height + 2);
  picture->fillColor = 0xFF0000;
  picture->Fill(nullptr);
  if (currentHolder != nullptr && *currentHolder != nullptr && (*currentHolder)->backBuffer) {
    const OEngine* below = *currentHolder;
    // The shift lines the copy up with the screen: with the holder at 0,0 and the dialog at 100,50
    // it is drawn at -100,-50.
    picture->Draw(below->backBuffer.get(), below->originX - originX, below->originY - originY);
  }
  // A second Show would otherwise leave the earlier frame among the clips.
  if (frameClip != nullptr) tilebox::DiscardClip(this, frameClip);
  frameClip = new OClip();
  frameClip->AddFrame(picture.release());
  frameClip->x = 0;
  frameClip->y = 0;
  frameClip->z = 100;
  frameClip->stopped = true;
  OEngine::AddClip(frameClip);
  ShowAllObjects();
  CreateContents();
  SortByDepth();
  OEngine::Show(currentHolder);
}

// The result is only stored here; it reaches OEngine::Close through Finish, after the items have
// gone.
void AFramedWnd::Close(int result) {
  state = kFramedClosing;
  closeResult = result;
  HideAllObjects();
  for (AClipString* item : items) item->Hide();
}

bool AFramedWnd::Init() {
  backgroundColor = 0xE6E6E6;
  if (okItem) AddItem(okItem);
  if (cancelItem) AddItem(cancelItem);
  if (titleItem) SetTitle(titleItem);
  return true;
}

void AFramedWnd::SetTitle(AClipString* title) {
  titleItem = title;
  if (title) AddItem(title);
}

void AFramedWnd::OnOk() {}
void AFramedWnd::OnCancel() {}
void AFramedWnd::CreateContents() {}

// The list owns what it is given and deletes each entry, so an item must be added just once.
// SetTitle already adds the title.
void AFramedWnd::AddItem(AClipString* item) { items.push_back(item); }

void AFramedWnd::OnItem(AClipString* item) {
  if (state != kFramedActive) return;
  if (item == okItem) {
    OnOk();
  } else if (item == cancelItem) {
    OnCancel();
  }
}

void AFramedWnd::RemoveItem(AClipString* item) {
  auto it = std::find(items.begin(), items.end(), item);
  if (it == items.end()) return;
  items.erase(it);
  if (pendingItem == item) pendingItem = nullptr;
  delete item;
}

// The list is emptied before the first delete, so nothing reached from a destructor finds a
// half-deleted list. Pointers that a derived class keeps to its items are not reset here; it must
// drop them itself, as ATop10Wnd::OnChildClosed does.
void AFramedWnd::DeleteItems() {
  std::vector<AClipString*> gone;
  gone.swap(items);
  for (AClipString* item : gone) delete item;
  pendingItem = nullptr;
  okItem = nullptr;
  cancelItem = nullptr;
  titleItem = nullptr;
}

void AFramedWnd::Finish(int result) {
  DeleteItems();
  state = kFramedClosed;
  if (frameClip != nullptr) {
    tilebox::DiscardClip(this, frameClip);
    frameClip = nullptr;
  }
  // The items and the frame are already gone when this hook runs. The qualified call after it
  // skips AFramedWnd::Close, which would start the closing again.
  OnClosed();
  OEngine::Close(result);
}

void AFramedWnd::OnClosed() {}

void AFramedWnd::Dismiss() {
  for (AClipString* item : items) item->Hide();
  HideAllObjects();
  state = kFramedDismissing;
}

void AFramedWnd::Rebuild() {
  ShowAllObjects();
  // The old items must go before CreateContents runs, or the dialog would hold both sets.
  DeleteItems();
  CreateContents();
  state = kFramedActive;
  SortByDepth();
}

void AFramedWnd::ShowAllObjects() {
  for (OClipControl* control : controls) SetClipVisible(control, true);
  for (OClip* clip : clips) SetClipVisible(clip, true);
}

void AFramedWnd::HideAllObjects() {
  for (OClip* clip : clips) {
    // The frame stays visible while the items leave and is removed in Finish.
    if (clip != frameClip) SetClipVisible(clip, false);
  }
  for (OClipControl* control : controls) SetClipVisible(control, false);
  for (AClipString* item : items) {
    if (item->shown) item->SetVisible(true);
  }
}
