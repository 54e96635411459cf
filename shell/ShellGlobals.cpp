// The shared shell state, the show-dialog functions and the pending-dialog step.
#include "shell/ShellGlobals.h"

#include <cstdio>
#include <string>

#include "engine/ClipString.h"
#include "engine/Music.h"
#include "platform/Files.h"
#include "engine/Window.h"
#include "platform/Host.h"
#include "shell/FileNotice.h"
#include "shell/FramedWnd.h"
#include "shell/GameWnd.h"
#include "shell/MainWnd.h"

// Holds the shared state object and runs the hand-over between the shell screen and its dialogs.
// The show functions go through Request, which centres the dialog, records its code in
// pendingDialog and starts covering the shell or dismissing the open dialog. RunPendingDialog then
// waits on later ticks until that is done, clears the code and shows the dialog. There is one
// pendingDialog, so a new request replaces one that has not opened yet. The remaining functions
// load the play lists and match the music to the foreground window, the pause state and musicOn.
ShellGlobals shellGlobals;

// Assigns over the same object, so the reference names bound to its fields stay valid. The dialog
// and screen pointers become null without anything being deleted.
void ShellGlobals::Reset() {
  *this = ShellGlobals();
  animationOn = true;
  tilebox::ForgetFileNotices();
}

namespace {

AFramedWnd* DialogOf(std::uint8_t code) {
  switch (code) {
    case kDialogHelp: return helpDialog;
    case kDialogRestart: return restartDialog;
    case kDialogMenu: return menuDialog;
    case kDialogGameOver: return gameOverDialog;
    case kDialogPickGame: return pickGameDialog;
    case kDialogTop10: return top10Dialog;
    case kDialogClearTop10: return clearTop10Dialog;
    case kDialogExit: return exitDialog;
    case kDialogOptions: return optionsDialog;
    default: return nullptr;
  }
}

// The current screen as a framed dialog, or null when it is none.
AFramedWnd* CurrentDialog() { return dynamic_cast<AFramedWnd*>(currentScreen); }

void Request(std::uint8_t code, bool skipCoverAtStart) {
  AFramedWnd* dialog = DialogOf(code);
  // A code whose dialog does not exist is dropped here, before pendingDialog is touched, so an
  // earlier request survives.
  if (dialog == nullptr) return;
  const int windowWidth = mainWindow ? mainWindow->width : 800;
  const int windowHeight = mainWindow ? mainWindow->height : 600;
  int x = 0, y = 0;
  // At width 800 the height is taken as 600; any other width centres on the window's own size. A
  // 600 x 400 dialog in the first case lands at (100, 100).
  if (windowWidth == 800) {
    x = (800 - dialog->width) / 2;
    y = (600 - dialog->height) / 2;
  } else {
    x = (windowWidth - dialog->width) / 2;
    y = (windowHeight - dialog->height) / 2;
  }
  dialog->SetViewport(x, y, dialog->width, dialog->height);
  pendingDialog = code;
  if (shellScreen != nullptr && currentScreen == shellScreen) {
    // While firstDialogPending is set, help and the game picker skip the cover; RunPendingDialog
    // can open them from the two start states instead.
    if (!(skipCoverAtStart && firstDialogPending)) shellScreen->BeginCover();
  } else if (AFramedWnd* current = CurrentDialog()) {
    current->Dismiss();
  }
}

}  // namespace

void ShowHelpDialog() { Request(kDialogHelp, true); }
void ShowRestartDialog() { Request(kDialogRestart, false); }
void ShowMenuDialog() { Request(kDialogMenu, false); }
void ShowGameOverDialog() { Request(kDialogGameOver, false); }
void ShowPickGameDialog() { Request(kDialogPickGame, true); }
void ShowTop10Dialog() { Request(kDialogTop10, false); }
void ShowClearTop10Dialog() { Request(kDialogClearTop10, false); }
void ShowExitDialog() { Request(kDialogExit, false); }
void ShowOptionsDialog() { Request(kDialogOptions, false); }

void ShowMoreGamesScreen() {
  if (moreGamesScreen) moreGamesScreen->Show(&currentScreen);
}

void OpenPendingDialog(std::uint8_t code) {
  if (AFramedWnd* dialog = DialogOf(code)) dialog->Show(&currentScreen);
}

namespace tilebox {

void FollowForegroundWithMusic() {
  if (!platform::host().IsForeground()) {
    theMusic.Stop();
    return;
  }
  // A paused game keeps the music silent until it resumes (Resume starts a song).
  const AGameWnd* game = shellScreen != nullptr ? shellScreen->Game() : nullptr;
  if (game != nullptr && game->paused) return;
  // This runs on every tick, so a song is started only when none is playing; otherwise the music
  // would restart constantly.
  if (!theMusic.playing && musicOn != 0) theMusic.Play(RandomSongId);
}

void RunPendingDialog() {
  if (pendingDialog == kDialogNone || currentScreen == nullptr || currentScreen == introScreen) return;
  if (currentScreen == shellScreen) {
    const int state = shellScreen->shellState;
    if (state == kShellCovered || state == kShellStartPick || state == kShellStart) {
      // The code is copied and cleared before the dialog opens, so a request made during the
      // opening is kept rather than wiped.
      const std::uint8_t code = pendingDialog;
      pendingDialog = kDialogNone;
      OpenPendingDialog(code);
    }
    return;
  }
  AFramedWnd* dialog = CurrentDialog();
  if (dialog == nullptr) return;  // another kind of screen: the request waits
  // This only begins the dismissal. The new dialog opens on a later call, once the state reads
  // kFramedDismissed; in states between the two the request waits.
  if (dialog->state == kFramedActive) {
    dialog->Dismiss();
  } else if (dialog->state == kFramedDismissed) {
    const std::uint8_t code = pendingDialog;
    pendingDialog = kDialogNone;
    OpenPendingDialog(code);
  }
}

}  // namespace tilebox

namespace {

void LoadMusicList(const char* pattern, int count) {
  theMusic.Stop();
  theMusic.RemoveSong(-1);
  for (int i = 0; i < count; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, i);
    // The leading separator stands for the working folder.
    const std::string path = platform::ResolvePath(name);
    theMusic.AddSong(i, path.c_str());
  }
  if (musicOn != 0) theMusic.Play(RandomSongId);
}

}  // namespace

// The count has to match files numbered from 0: 7 loads slow0.mid to slow6.mid.
void LoadSlowMusic() { LoadMusicList("\\music\\slow%d.mid", 7); }
void LoadFastMusic() { LoadMusicList("\\music\\fast%d.mid", 8); }
