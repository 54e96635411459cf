// AMenuWnd: items and their positions, what each does, and the close it forwards to the shell.
#include "screens/MenuWnd.h"

#include "engine/ClipString.h"
#include "shell/GameWnd.h"
#include "shell/MainWnd.h"
#include "shell/ShellGlobals.h"

// Runs the main menu, whose items start an action in the running game, set a request for the shell
// or open a dialog. When a dialog closes, OnChildClosed() keeps it and its result in the two
// statics and closes the menu with the same result; OnClosed() then hands both to the shell.
OEngine* AMenuWnd::forwardedChild = nullptr;
int AMenuWnd::forwardedResult = 0;

namespace {

AGameWnd* RunningGame() { return shellScreen != nullptr ? shellScreen->Game() : nullptr; }

}  // namespace

AMenuWnd::AMenuWnd(OWindow* owner, int x, int y, int w, int h) : AFramedWnd(owner, x, y, w, h) {}

AMenuWnd::~AMenuWnd() = default;

bool AMenuWnd::Init() {
  AFramedWnd::Init();
  return true;
}

void AMenuWnd::CreateContents() {
  const int h = height;
  auto item = [&](int x, int y, const char* text) {
    AClipString* made = MakeItem(fontClip, x, y, text, true, true);
    made->boxHeight = 50;
    AddItem(made);
    return made;
  };
  AGameWnd* game = RunningGame();
  // Replay is offered only when a running game allows it; otherwise replayItem stays null.
  replayItem = game != nullptr && game->canReplay ? item(90, 320, "Replay") : nullptr;
  newGameItem = item(90, 160, "New Game");
  demoItem = item(70, 240, "Demo");
  helpItem = item(450, 340, "Help");
  top10Item = item(450, 180, "Top 10");
  pickGameItem = item(70, 80, "Pick Game");
  optionsItem = item(470, 260, "Options");
  continueItem = item(80, h - 80, "Continue");
  okItem = continueItem;
  exitItem = item(610, h - 55, "Exit");
}

void AMenuWnd::OnItem(AClipString* chosen) {
  if (state != kFramedActive) return;
  AGameWnd* game = RunningGame();
  if (chosen == newGameItem) {
    if (game == nullptr) {
      ShowPickGameDialog();
    } else if (shellScreen != nullptr && !shellScreen->globalAutosave && game->scoreInProgress != 0) {
      ShowRestartDialog();
    } else {
      newGameRequested = true;
      Close(0);
    }
  } else if (chosen == pickGameItem) {
    ShowPickGameDialog();
  } else if (chosen == optionsItem) {
    ShowOptionsDialog();
  } else if (chosen == exitItem) {
    if (shellScreen != nullptr && shellScreen->globalAutosave) {
      exitRequested = true;
      Close(0);
    } else {
      ShowExitDialog();
    }
  } else if (chosen == helpItem) {
    ShowHelpDialog();
  } else if (chosen == top10Item) {
    ShowTop10Dialog();
  } else if (chosen != nullptr && chosen == replayItem) {
    if (game != nullptr) game->StartReplay(true);
    Close(0);
  } else if (chosen == demoItem) {
    if (game != nullptr) game->StartDemo(true);
    Close(0);
  } else if (chosen == continueItem) {
    OnOk();
  }
}

void AMenuWnd::OnOk() { Close(0); }

void AMenuWnd::OnCancel() { Close(1); }

void AMenuWnd::OnChildClosed(OEngine* child, int result) {
  forwardedChild = child;
  forwardedResult = result;
  Close(result);
}

void AMenuWnd::OnClosed() {
  // Null means that the menu closed on its own and there is no dialog to report.
  if (forwardedChild == nullptr) return;
  OEngine* child = forwardedChild;
  // Cleared before the call, since the static outlives this window and a later close would report
  // the same dialog again.
  forwardedChild = nullptr;
  if (shellScreen != nullptr) shellScreen->OnChildClosed(child, forwardedResult);
}
