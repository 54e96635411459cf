// AReklamaWnd: the picture, the two columns of game buttons, the configured addresses and the way back.
#include "screens/ReklamaWnd.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Controls.h"
#include "engine/Sound.h"
#include "engine/Window.h"
#include "platform/Files.h"
#include "platform/Host.h"
#include "shell/FramedWnd.h"
#include "shell/MainWnd.h"
#include "shell/ShellGlobals.h"
#include "tilebox/BuildConfig.h"

namespace {

// Loads a clip or ends the program with the message of its file; with `file`, the file's bytes
// are kept there.
template <typename Clip>
Clip* LoadOrExit(const char* path, std::vector<std::uint8_t>* file = nullptr) {
  auto clip = std::make_unique<Clip>();
  const bool loaded = file != nullptr
                          ? platform::ReadWholeFile(path, *file) && clip->LoadFromMemory(file->data(), file->size())
                          : clip->Load(path);
  if (!loaded) {
    ShowError("Error: file %s not found!", path);
    platform::FatalExit(255);
  }
  return clip.release();
}

}  // namespace

AReklamaWnd::AReklamaWnd(OWindow* owner, int x, int y, int w, int h) : OEngine(owner, x, y, w, h) {}

AReklamaWnd::~AReklamaWnd() = default;

const char* AReklamaWnd::Address(int game, bool page) {
  if (game < 0 || game > 3) return nullptr;
  return tilebox::config::kMoreGamesUrls[2 * game + (page ? 1 : 0)];
}

bool AReklamaWnd::Init() {
  // The picture fills the screen, which shows only when asked for: it is decoded from its file's
  // bytes while the screen shows.
  background = LoadOrExit<OClip>("clp/bck.clp", &backgroundFile_);
  background->x = 0;
  background->y = 0;
  background->z = 1000;
  AddClip(background);
  background->DropPixels();

  std::unique_ptr<OClip> download(LoadOrExit<OClip>("clp/bd.clp"));
  std::unique_ptr<OClip> page(LoadOrExit<OClip>("clp/ba.clp"));
  const int W = page->width;
  const int A[4] = {247, 247, W + 420, W + 420};
  const int B[4] = {247 - W, 247 - W, 420, 420};
  const int C[4] = {264, 564, 264, 564};
  for (int i = 0; i < 4; ++i) {
    downloadButtons[i] = new OClipButton();
    downloadButtons[i]->CopyFrom(download.get());
    downloadButtons[i]->x = A[i];
    downloadButtons[i]->y = C[i];
    downloadButtons[i]->z = -1000;
    AddControl(downloadButtons[i]);
    pageButtons[i] = new OClipButton();
    pageButtons[i]->CopyFrom(page.get());
    pageButtons[i]->x = B[i];
    pageButtons[i]->y = C[i] - 1;
    pageButtons[i]->z = -1000;
    AddControl(pageButtons[i]);
  }

  backButton = LoadOrExit<OClipButton>("clp/bc.clp");
  backButton->x = 730;
  backButton->y = 563;
  backButton->z = -10;
  AddControl(backButton);
  SortByDepth();
  return true;
}

void AReklamaWnd::Show(OEngine** currentHolder) {
  backButton->visible = true;
  const int ww = window != nullptr ? window->width : width;
  const int wh = window != nullptr ? window->height : height;
  SetViewport((ww - background->width) / 2, (wh - background->height) / 2, background->width, background->height);
  if (!background->HasPixels()) background->ReloadFromMemory(backgroundFile_.data(), backgroundFile_.size());
  // The buttons take the pictures of their looks when first animated: the first tick draws the
  // whole screen, the later ones only what changed, so that the still screen costs nothing.
  redrawMode = kRedrawFull;
  OEngine::Show(currentHolder);
}

void AReklamaWnd::Tick(int elapsedMs) {
  OEngine::Tick(elapsedMs);
  redrawMode = kRedrawDirty;
}

void AReklamaWnd::OnClick(OClipButton* button) {
  if (button == nullptr) return;
  if (button == backButton) {
    Close(0);
    return;
  }
  for (int i = 0; i < 4; ++i) {
    if (button == downloadButtons[i]) OpenUrl(Address(i, false));
    if (button == pageButtons[i]) OpenUrl(Address(i, true));
  }
}

OClipControl* AReklamaWnd::OnLButtonUp(int x, int y) {
  OClipControl* c = OEngine::OnLButtonUp(x, y);
  if (c != nullptr) theSound.Play(kClickSound, false);
  return c;
}

int AReklamaWnd::OnKeyDown(int, int) { return 0; }

void AReklamaWnd::Close(int result) {
  if (parent != nullptr && parent == helpDialog && shellScreen != nullptr) shellScreen->RedrawAll();
  OEngine::Close(result);
  background->DropPixels();
}
