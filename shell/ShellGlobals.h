// The shell state every subsystem shares, kept in one object that tests can reset.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class AFramedWnd;
class AMainWnd;
class OClip;
class OClipButton;
class OEngine;
class OWindow;

// Dialogs that wait in `pendingDialog` until the shell is covered or the current dialog is dismissed.
enum ShellDialog : std::uint8_t {
  kDialogNone = 0,
  kDialogHelp = 1,
  kDialogRestart = 2,
  kDialogMenu = 3,
  kDialogGameOver = 5,
  kDialogPickGame = 6,
  kDialogTop10 = 7,
  kDialogClearTop10 = 8,
  kDialogExit = 9,
  kDialogOptions = 11,
};

// The interface sounds: the click of the shell and every dialog, and the two game-over sounds.
inline constexpr int kClickSound = 1000000;
inline constexpr int kWinSound = 1000001;
inline constexpr int kLossSound = 1000002;

struct ShellGlobals {
  OWindow* mainWindow = nullptr;
  AMainWnd* shellScreen = nullptr;
  OEngine* currentScreen = nullptr;
  OEngine* introScreen = nullptr;
  std::uint8_t pendingDialog = kDialogNone;
  bool firstDialogPending = false;
  bool newGameRequested = false;
  bool exitRequested = false;
  int musicOn = 1;
  bool directSoundOn = true;
  std::vector<OClipButton*> buttonSkins;
  OClip* fontClip = nullptr;
  OClip* fontClip2 = nullptr;
  OClip* fontClip3 = nullptr;
  OClip* fontClip4 = nullptr;
  OClip* sparkClip = nullptr;
  OClip* tileClip = nullptr;
  AFramedWnd* restartDialog = nullptr;
  AFramedWnd* menuDialog = nullptr;
  AFramedWnd* gameOverDialog = nullptr;
  AFramedWnd* pickGameDialog = nullptr;
  AFramedWnd* top10Dialog = nullptr;
  AFramedWnd* helpDialog = nullptr;
  AFramedWnd* clearTop10Dialog = nullptr;
  AFramedWnd* exitDialog = nullptr;
  OEngine* moreGamesScreen = nullptr;
  AFramedWnd* optionsDialog = nullptr;
  // Files this run found but could not read (resolved paths): they are never written over.
  std::set<std::string> heldFiles;

  // Every value back to its start-up value (the label animation switch and the files already
  // noticed included); owns nothing.
  void Reset();
};

extern ShellGlobals shellGlobals;

// The shared state under the names the whole program uses, each bound to its field of shellGlobals.
inline OWindow*& mainWindow = shellGlobals.mainWindow;
inline AMainWnd*& shellScreen = shellGlobals.shellScreen;
inline OEngine*& currentScreen = shellGlobals.currentScreen;
inline OEngine*& introScreen = shellGlobals.introScreen;
inline std::uint8_t& pendingDialog = shellGlobals.pendingDialog;
inline bool& firstDialogPending = shellGlobals.firstDialogPending;
inline bool& newGameRequested = shellGlobals.newGameRequested;
inline bool& exitRequested = shellGlobals.exitRequested;
inline int& musicOn = shellGlobals.musicOn;
inline bool& directSoundOn = shellGlobals.directSoundOn;
inline std::vector<OClipButton*>& buttonSkins = shellGlobals.buttonSkins;
inline OClip*& fontClip = shellGlobals.fontClip;
inline OClip*& fontClip2 = shellGlobals.fontClip2;
inline OClip*& fontClip3 = shellGlobals.fontClip3;
inline OClip*& fontClip4 = shellGlobals.fontClip4;
inline OClip*& sparkClip = shellGlobals.sparkClip;
inline OClip*& tileClip = shellGlobals.tileClip;
inline AFramedWnd*& restartDialog = shellGlobals.restartDialog;
inline AFramedWnd*& menuDialog = shellGlobals.menuDialog;
inline AFramedWnd*& gameOverDialog = shellGlobals.gameOverDialog;
inline AFramedWnd*& pickGameDialog = shellGlobals.pickGameDialog;
inline AFramedWnd*& top10Dialog = shellGlobals.top10Dialog;
inline AFramedWnd*& helpDialog = shellGlobals.helpDialog;
inline AFramedWnd*& clearTop10Dialog = shellGlobals.clearTop10Dialog;
inline AFramedWnd*& exitDialog = shellGlobals.exitDialog;
inline OEngine*& moreGamesScreen = shellGlobals.moreGamesScreen;
inline AFramedWnd*& optionsDialog = shellGlobals.optionsDialog;

// Show-dialog functions: every modal dialog is requested through these.
void ShowHelpDialog();
void ShowRestartDialog();
void ShowMenuDialog();
void ShowGameOverDialog();
void ShowPickGameDialog();
void ShowTop10Dialog();
void ShowClearTop10Dialog();
void ShowExitDialog();
void ShowOptionsDialog();
void ShowMoreGamesScreen();
// Opens the dialog of the code over the current screen; another code does nothing.
void OpenPendingDialog(std::uint8_t code);

namespace tilebox {

// The pending-dialog step of the window tick: opens the requested dialog once the shell is
// covered (or at start-up) or the current dialog has faded out; dismisses an active dialog.
void RunPendingDialog();

// The music step of the window tick: music follows the foreground (stopped while another window is
// in front, a random song started when none plays, music is on and the running game is not paused).
void FollowForegroundWithMusic();

}  // namespace tilebox

// Replace the music player's play list by the slow songs (0-6) or the fast songs (0-7).
void LoadSlowMusic();
void LoadFastMusic();
