// AHelpPagesWnd: the view, its scroll bar and frame, the overlapping tabs, the page of the running family.
#include "screens/HelpPagesWnd.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/ClipString.h"
#include "engine/Controls.h"
#include "engine/KeyedFile.h"
#include "engine/RadioGroup.h"
#include "engine/Window.h"
#include "platform/Host.h"
#include "screens/FileView.h"
#include "screens/ScrollText.h"
#include "shell/MainWnd.h"
#include "shell/ShellGlobals.h"

namespace {

// Shows one keyed help page at a time in a scrolling view, with four tabs along its lower edge and
// a button that leads to the more-games screen. The constructor builds the view, and Init() places
// the tabs and the button by the view's position. Show() picks the page of the running family, and
// ShowPage() keeps the selected tab and the loaded file in step. Mouse events go through the base
// window first, and the control it returns is then offered to the view and the tabs.
TextStyle HelpStyle() {
  return TextStyle{.textColor = 0xFFFF00, .backColor = 0x00001E,
                   .flags = 0, .charset = 1, .size = 13, .faceName = "arial"};
}

std::string HelpKey() { return tilebox::KeyOf(tilebox::KeyGroup::kHelp); }

std::string PageFile(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "help/help%d.dat", i);
  return name;
}

const OClip* Skin(std::size_t i) { return i < buttonSkins.size() ? buttonSkins[i] : nullptr; }

// The first frame of a clip, or of its first sequence.
const OBitmap* FirstFrame(const OClip* clip) {
  if (clip == nullptr) return nullptr;
  if (!clip->frames.empty()) return clip->frames[0];
  if (!clip->sequences.empty() && !clip->sequences[0]->frames.empty()) return clip->sequences[0]->frames[0];
  return nullptr;
}

}  // namespace

AHelpPagesWnd::AHelpPagesWnd(OWindow* owner, int x, int y, int w, int h) : AFramedWnd(owner, x, y, w, h) {
  frameTemplate_ = std::make_unique<OClip>();
  frameTemplate_->Load("clp/hlp5.clp");
  frameTemplate = frameTemplate_.get();

  OClip track;
  // The track is the skin's first frame stretched to the frame's height less 2, but at least 1
  // pixel high. Without a skin or a frame the track stays an empty clip.
  if (const OBitmap* first = FirstFrame(Skin(5))) {
    const int trackHeight = frameTemplate->height - 2;
    if (OBitmap* scaled = first->ScaledCopy(first->Width(), trackHeight > 0 ? trackHeight : 1)) track.AddFrame(scaled);
  }
  auto* corner = new OClip();
  corner->Load("clp/hlp6.clp");
  AddClip(corner);

  const TextStyle style = HelpStyle();
  pageView = std::make_unique<AFileView>(this, 5, 60, -5, frameTemplate->width + 10, Skin(2), Skin(3), Skin(4), &track,
                                         frameTemplate, PageFile(1), HelpKey(), &style, 1, true, 0x000014, 15, 15,
                                         15, 30, false);
  pageView->step = 15;
  corner->x = pageView->x + pageView->width - corner->width - 15;
  corner->y = pageView->y + pageView->height;
  corner->z = -1;
  // A clip that the window did not take has no other owner, so it is deleted here.
  if (!ContainsClip(corner)) delete corner;
  pageView->pixelScrolling = true;
  parts.Add([this](int) { pageView->OnTick(); }, [this] { return pageView->AtRest(); });
}

AHelpPagesWnd::~AHelpPagesWnd() {
  // Members are destroyed in reverse order of declaration, which would free frameTemplate_ before
  // the view that was built from it; the explicit reset makes the view go first.
  pageView.reset();
  tabGroup.reset();
}

bool AHelpPagesWnd::Init() {
  AFramedWnd::Init();
  std::vector<OClip*> tabs;
  for (int i = 0; i < 4; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "clp/hlp%d.clp", i);
    auto* tab = new OClip();
    if (!tab->Load(name)) {
      delete tab;
      for (OClip* t : tabs) delete t;
      ShowError("Some files was not found! Please reinstall.");
      platform::FatalExit(255);
    }
    // Neighbouring tabs overlap by 20 pixels: with a width of 150 they start 0, 130, 260 and 390
    // pixels from the view's left edge.
    tab->x = pageView->x + i * (tab->width - 20);
    tab->y = pageView->y + pageView->height;
    tab->z = -10;
    tabs.push_back(tab);
  }
  // Only the places are exchanged. With tabs of equal width the order from the left becomes 0, 2,
  // 1, 3, while the indices, and with them the page files, stay as they were.
  std::swap(tabs[1]->x, tabs[2]->x);

  moreGamesButton = new OClipButton();
  moreGamesButton->Load("clp/hlp4.clp");
  moreGamesButton->x = tabs[3]->x + moreGamesButton->width - 20;
  moreGamesButton->y = tabs[3]->y;
  moreGamesButton->z = -10;
  moreGamesButton->SetFrame(0, 0);
  AddControl(moreGamesButton);
  if (!ContainsClip(moreGamesButton)) {
    delete moreGamesButton;
    moreGamesButton = nullptr;
  }

  tabGroup = std::make_unique<ARadioGroup>(this, tabs, 0, 0, -1, 0, std::span<const int>(), false);
  // The templates serve only to build the group; from here on its own boxes are the tabs.
  for (OClip* t : tabs) delete t;
  for (OClipCheckBox* box : tabGroup->boxes) box->pixelTest = true;
  return true;
}

void AHelpPagesWnd::CreateContents() {
  const int h = height;
  SetTitle(MakeItem(fontClip3, 300, 20, "Help", false, false));
  playItem = MakeItem(fontClip, 220, h - 50, "Play!", true, true);
  AddItem(playItem);
  okItem = playItem;
  playItem->MoveTo((width - playItem->boxWidth) / 2 + 280, h - 50, -100, true, 0);
}

void AHelpPagesWnd::ShowPage(int i) {
  tabGroup->Select(i);
  pageView->LoadKeyed(PageFile(i), HelpKey());
}

void AHelpPagesWnd::Show(OEngine** currentHolder) {
  // Narrowing to a signed byte turns 255, the value for no family, into -1 and so into page 0.
  // Families 0, 1 and 2 give pages 1, 2 and 3.
  const int family = shellScreen != nullptr ? static_cast<std::int8_t>(shellScreen->gameIndex) : -1;
  ShowPage(family + 1);
  AFramedWnd::Show(currentHolder);
}

void AHelpPagesWnd::Tick(int elapsedMs) {
  AFramedWnd::Tick(elapsedMs);
  if (shellScreen != nullptr) shellScreen->present = true;
}

OClipControl* AHelpPagesWnd::OnLButtonDown(int x, int y) {
  OClipControl* c = AFramedWnd::OnLButtonDown(x, y);
  pageView->OnPress(c);
  return c;
}

OClipControl* AHelpPagesWnd::OnLButtonUp(int x, int y) {
  OClipControl* c = AFramedWnd::OnLButtonUp(x, y);
  pageView->OnRelease(c);
  // The cast gives null for a control that is not a check box. The page is loaded only when the
  // group reports true for the click.
  if (tabGroup->OnClick(dynamic_cast<OClipCheckBox*>(c))) ShowPage(tabGroup->selected);
  return c;
}

int AHelpPagesWnd::OnKeyDown(int key, int modifiers) {
  // The view gets the key first but cannot hold it back: the base window sees it too, and its
  // result is the one returned.
  pageView->OnKeyDown(key);
  return AFramedWnd::OnKeyDown(key, modifiers);
}

int AHelpPagesWnd::OnKeyUp(int key, int) {
  pageView->OnKeyUp(key);
  return 0;
}

void AHelpPagesWnd::OnClick(OClipButton* button) {
  AFramedWnd::OnClick(button);
  pageView->OnClick(button);
  if (button != nullptr && button == moreGamesButton) ShowMoreGamesScreen();
}

void AHelpPagesWnd::OnOk() { Close(0); }

void AHelpPagesWnd::OnCancel() { Close(1); }
