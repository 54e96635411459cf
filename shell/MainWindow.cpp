// OMainWindow: start-up order, the window tick, F3/F4 and the drag, and the exit order.
#include "shell/MainWindow.h"

#include <cstdio>

#include "engine/Controls.h"
#include "engine/Music.h"
#include "engine/Sound.h"
#include "platform/Host.h"
#include "shell/ExitWnd.h"
#include "shell/GameOverWnd.h"
#include "shell/IntroStandIn.h"
#include "shell/MainWnd.h"
#include "shell/MenuScreens.h"
#include "shell/PickerStandIn.h"
#include "shell/RestartWnd.h"
#include "shell/ShellGlobals.h"
#include "shell/StandInDialog.h"

namespace {

// Owns the program's screens and shared pictures, and passes window events to whichever screen is
// current. RunApplication creates and shows the window, then BuildShell loads the fonts, skins and
// tile picture and builds the shell and the dialogs. Each tick drops a finished intro, moves a
// dragged window or ticks the current screen, and then handles an exit request or a waiting
// dialog. OnDestroy takes everything down, users before the pictures they share.
constexpr int kF3 = 114;
constexpr const char* kIconFile = "clp/icon.clp";  // the large icon, then the small one
constexpr int kF4 = 115;

// Nulling after the delete is what lets OnDestroy run more than once, as the destructor calls it
// too.
template <typename T>
void DeleteAndClear(T*& p) {
  delete p;
  p = nullptr;
}

template <typename Dialog, typename... Args>
AFramedWnd* BuildDialog(OWindow* owner, Args&&... args) {
  auto* dialog = new Dialog(owner, 6, 10, 780, 580, std::forward<Args>(args)...);
  dialog->Init();
  // Set after Init, so that the black background holds whatever Init chose.
  dialog->backgroundColor = 0;
  return dialog;
}

// The installed dialog of the menus subsystem, or its stand-in.
template <typename StandIn, typename... Args>
AFramedWnd* BuildMenuDialog(const std::function<AFramedWnd*(OWindow*, int, int, int, int)>& make, OWindow* owner,
                            Args&&... args) {
  if (!make) return BuildDialog<StandIn>(owner, std::forward<Args>(args)...);
  AFramedWnd* dialog = make(owner, 6, 10, 780, 580);
  dialog->Init();
  dialog->backgroundColor = 0;
  return dialog;
}

}  // namespace

void LoadButtonSkins() {
  for (int i = 0; i < 6; ++i) {
    char path[32];
    std::snprintf(path, sizeof path, "clp/bt%d.clp", i);
    auto* skin = new OClipButton();
    const bool loaded = skin->Load(path);
    // The skin enters the list before the load is checked, so FreeButtonSkins also covers one
    // whose file is missing. The position in the list equals the number in the file name.
    buttonSkins.push_back(skin);
    if (!loaded) {
      ShowError("Error: file %s not found!", path);
      platform::FatalExit(255);
    }
  }
}

void FreeButtonSkins() {
  for (OClipButton* skin : buttonSkins) delete skin;
  buttonSkins.clear();
}

OMainWindow::~OMainWindow() { OnDestroy(); }

bool OMainWindow::OnCreate() {
  dragging = false;
  mainWindow = this;
  closeConfirmed = true;
  firstDialogPending = true;

  OEngine* intro = nullptr;
  if (const auto& make = tilebox::menuScreenMakers().intro) {
    intro = make(this, 0, 0, 600, 600);
  } else {
    auto* standIn = new tilebox::IntroStandIn(this, 0, 0, 600, 600);
    introScreen = standIn;  // owned before Prepare, whose missing picture ends the program
    standIn->Prepare();
    intro = standIn;
  }
  introScreen = intro;
  intro->backgroundColor = 0x131F3B;
  int dw = 0, dh = 0;
  GetScreenSize(dw, dh);
  // Centres a 400 by 400 window: on a 1024 by 768 screen it goes to x 312 and y 184.
  SetPosition((dw - 400) / 2, (dh - 400) / 2, 400, 400);
  currentScreen = nullptr;
  intro->redrawMode = kRedrawDirty;
  intro->Show(&currentScreen);
  return true;
}

bool OMainWindow::BuildShell() {
  if (shellScreen != nullptr) return true;
  shellScreen = new AMainWnd(this, 0, 0, 800, 600);
  shellScreen->backgroundColor = 0;
  shellScreen->redrawMode = kRedrawDirty;

  LoadButtonSkins();
  OClip** fonts[5] = {&fontClip, &fontClip2, &fontClip3, &fontClip4, &sparkClip};
  const char* const fontFiles[5] = {"clp/alph.clp", "clp/alph2.clp", "clp/alph3.clp", "clp/alph4.clp",
                                    "clp/facetrun/gst.clp"};
  for (int i = 0; i < 5; ++i) {
    *fonts[i] = new OClip();
    // The clip is already stored in its global when the load fails, so OnDestroy still frees it.
    if (!(*fonts[i])->Load(fontFiles[i])) return false;
  }
  tileClip = new OClip();
  if (!tileClip->Load("clp/lc.clp")) {
    ShowError("Error: file clp/lc.clp not found!");
    DeleteAndClear(tileClip);
    platform::FatalExit(255);
  }
  tileClip->stopped = true;

  // Fonts, skins and the tile picture are loaded by now, so that the shell and the dialogs built
  // next can use them.
  shellScreen->Init();
  // BuildDialogs does not make this one, so it starts out null; OnDestroy still deletes whatever
  // it points to by then.
  optionsDialog = nullptr;

  tilebox::BuildDialogs(this);

  for (int i = 0; i < 3; ++i) {
    char path[32];
    std::snprintf(path, sizeof path, "wav/i%d.wav", i);
    theSound.Load(kClickSound + i, path);
  }
  pendingDialog = kDialogNone;
  return true;
}

// Keep the order: the shell, with its running game, and the dialogs go first, and the fonts, tile
// and spark clips and button skins they draw on go last. currentScreen may point at a deleted
// screen until it is cleared near the end.
void OMainWindow::OnDestroy() {
  DeleteAndClear(shellScreen);
  DeleteAndClear(gameOverDialog);
  DeleteAndClear(helpDialog);
  DeleteAndClear(exitDialog);
  DeleteAndClear(restartDialog);
  DeleteAndClear(clearTop10Dialog);
  DeleteAndClear(top10Dialog);
  DeleteAndClear(introScreen);
  DeleteAndClear(optionsDialog);
  DeleteAndClear(pickGameDialog);
  DeleteAndClear(menuDialog);
  DeleteAndClear(moreGamesScreen);
  DeleteAndClear(fontClip);
  DeleteAndClear(fontClip2);
  DeleteAndClear(fontClip3);
  DeleteAndClear(fontClip4);
  DeleteAndClear(tileClip);
  DeleteAndClear(sparkClip);
  FreeButtonSkins();
  currentScreen = nullptr;
  if (mainWindow == this) mainWindow = nullptr;
}

void OMainWindow::OnTick(int elapsedMs) {
  // The intro hands over from inside its own input or tick method, where deleting it would destroy
  // a running object. It is therefore dropped here, once another screen is current.
  if (introScreen != nullptr && introScreen != currentScreen) DeleteAndClear(introScreen);
  if (dragging) {
    int cx = 0, cy = 0;
    GetCursorPos(cx, cy);
    // Moves the window by the cursor's distance from the press point: with the window at x 100, a
    // press at 50 and the cursor now at 58, it goes to 108. Until the button is released, screen
    // ticks, exit requests and waiting dialogs stand still.
    SetPosition(x + cx - dragStartX, y + cy - dragStartY, width, height);
    return;
  }
  if (currentScreen) currentScreen->Tick(elapsedMs);
  // Checked after the screen's tick, so a request made during that tick closes the window at once
  // and no dialog opens in between.
  if (exitRequested) {
    Close();
    return;
  }
  tilebox::FollowForegroundWithMusic();
  tilebox::RunPendingDialog();
}

// Must say false whenever OnTick has work of its own to do; a new duty added there needs its
// condition here, or it could wait until some input comes.
bool OMainWindow::AtRest() {
  // The intro is deleted on the tick after it closed, and a dialog asked for waits for its turn.
  if (dragging || exitRequested || currentScreen == nullptr) return false;
  if (introScreen != nullptr && introScreen != currentScreen) return false;
  if (pendingDialog != kDialogNone) return false;
  return currentScreen->AtRest();
}

void OMainWindow::OnWoken(int restedMs) {
  if (currentScreen) currentScreen->OnWoken(restedMs);
}

void OMainWindow::OnPaint(int) {
  if (currentScreen == nullptr) return;
  currentScreen->RedrawParents();
  currentScreen->RedrawAll();
}

void OMainWindow::OnMouseMove(int mx, int my) {
  if (currentScreen == nullptr) return;
  // Clips that follow the pointer on their own (a launcher that pulses under it) look again.
  currentScreen->WakeClips();
  currentScreen->OnMouseMove(mx, my);
}

void OMainWindow::OnLButtonDown(int mx, int my) {
  const bool onShell = currentScreen != nullptr && currentScreen == shellScreen;
  // The top strip of the window serves as its drag handle: 5 pixels on the shell, 15 on other
  // screens. The press still goes to the screen as well.
  if ((onShell && my < 5) || (!onShell && my < 15)) {
    dragStartX = mx;
    dragStartY = my;
    dragging = true;
  }
  if (currentScreen) currentScreen->OnLButtonDown(mx, my);
}

void OMainWindow::OnRButtonDown(int mx, int my) {
  if (currentScreen) currentScreen->OnRButtonDown(mx, my);
}

void OMainWindow::OnLButtonUp(int mx, int my) {
  dragging = false;
  if (currentScreen) currentScreen->OnLButtonUp(mx, my);
}

void OMainWindow::OnRButtonUp(int mx, int my) {
  if (currentScreen) currentScreen->OnRButtonUp(mx, my);
}

void OMainWindow::OnKeyDown(int key, int modifiers) {
  // F3 stops the music and hides the restored window, and the key then goes on to the current
  // screen. F4 ends here after switching the screen mode.
  if (key == kF3) {
    theMusic.Stop();
    ShowRestored(false);
  } else if (key == kF4) {
    if (fullScreen) {
      SetWindowed();
    } else {
      SetFullScreen();
    }
    // Copied after the switch, so the shell holds the new mode.
    if (shellScreen) shellScreen->windowMode = fullScreen;
    return;
  }
  if (currentScreen) currentScreen->OnKeyDown(key, modifiers);
}

void OMainWindow::OnKeyUp(int key, int modifiers) {
  if (currentScreen) currentScreen->OnKeyUp(key, modifiers);
}

void OMainWindow::OnChar(int ch, int modifiers) {
  if (currentScreen) currentScreen->OnChar(ch, modifiers);
}

namespace tilebox {

void BuildDialogs(OWindow* owner) {
  const MenuScreenMakers& makers = menuScreenMakers();
  restartDialog = BuildDialog<ARestartWnd>(owner);
  menuDialog = BuildMenuDialog<tilebox::StandInDialog>(makers.menu, owner, std::string("Menu"));
  gameOverDialog = BuildDialog<AGameOverWnd>(owner);
  pickGameDialog = BuildMenuDialog<tilebox::PickerStandIn>(makers.pickGame, owner);
  top10Dialog = BuildMenuDialog<tilebox::StandInDialog>(makers.top10, owner, std::string("Top 10"));
  top10Dialog->redrawMode = kRedrawDirty;
  helpDialog = BuildMenuDialog<tilebox::StandInDialog>(makers.help, owner, std::string("Help"));
  clearTop10Dialog = BuildMenuDialog<tilebox::StandInDialog>(makers.clearTop10, owner, std::string("Clear top 10?"));
  exitDialog = BuildDialog<AExitWnd>(owner);
  // An installed screen is made directly, without the Init call that BuildMenuDialog gives the
  // others, so its maker has to return it ready for use.
  if (makers.moreGames) {
    moreGamesScreen = makers.moreGames(owner, 6, 10, 780, 580);
    moreGamesScreen->backgroundColor = 0;
  } else {
    moreGamesScreen = BuildDialog<tilebox::StandInDialog>(owner, std::string("More games"));
  }
}

int RunApplication(OMainWindow& window) {
  // These properties are set before Create, so that the window is made with them.
  window.backgroundColor = 0xCCCCFF;
  window.noCaption = true;
  window.fixedSize = true;
  window.SetTickPeriod(30);
  window.iconFile = kIconFile;
  // A window that could not be made is a failed start, told by the exit code as well.
  if (!window.Create("Tumbletile Grand Collection", "OMainWindow", 800, 600, 1)) return kNoWindowExitCode;
  window.Show();
  // The rest is built once the intro's first picture is on the screen; input that comes meanwhile
  // waits for the frame loop, in order. A missing shared font ends the program as a window that
  // could not be made does, without a message.
  if (!window.BuildShell()) return kNoWindowExitCode;
  return window.Run();
}

}  // namespace tilebox
