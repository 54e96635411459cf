// The shell's test bench: a headless window, the data files the shell reads, and a small test family.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Bitmap.h"
#include "engine/Clip.h"
#include "engine/ClipFile.h"
#include "engine/ClipString.h"
#include "engine/Controls.h"
#include "engine/Window.h"
#include "platform/HeadlessHost.h"
#include "shell/FramedWnd.h"
#include "shell/GameRegistry.h"
#include "shell/GameWnd.h"
#include "shell/MainWindow.h"
#include "shell/MainWnd.h"
#include "shell/OptionsWnd.h"
#include "shell/ShellGlobals.h"
#include "ShellData.h"
#include "support/ScratchFolder.h"

namespace tilebox::test {

// A headless 800 x 600 window, the shared clips and dialogs as the application window builds
// them, and the shell screen initialised from a scratch data folder; the test family is
// registered as families 0 and 1 (with the tile-collapse kind table).
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = &platform::InstallHeadless();
    shellGlobals.Reset();
    previousHook = platform::SetFatalExitHook([](int code) { throw ExitCalled{code}; });
    ASSERT_TRUE(WriteShellData());
    window.Create("shell", "OMainWindow", 800, 600, 1);
    window.SetTickPeriod(30);
    mainWindow = &window;
    GameFamily family;
    family.make = [](AMainWnd* s) { return std::make_unique<TestGame>(s); };
    gameRegistry().Register(0, family);
    family.kindOf = CollapseModeOfPickerKind;
    gameRegistry().Register(1, family);
  }

  void TearDown() override {
    DeleteShell();
    gameRegistry().Unregister(0);
    gameRegistry().Unregister(1);
    platform::SetFatalExitHook(previousHook);
    shellGlobals.Reset();
  }

  void LoadShared() { LoadSharedClips(); }

  // The shell made current as after the intro, with the picker requested (not yet opened).
  void MakeShell(bool loadShared = true) {
    if (loadShared) LoadShared();
    shell = new AMainWnd(&window, 0, 0, 800, 600);
    shellScreen = shell;
    shell->redrawMode = kRedrawDirty;
    firstDialogPending = true;
    shell->Init();
    BuildDialogs(&window);
  }

  void DeleteShell() {
    delete shell;
    shell = nullptr;
    shellScreen = nullptr;
    for (AFramedWnd** d : {&restartDialog, &menuDialog, &gameOverDialog, &pickGameDialog, &top10Dialog,
                           &helpDialog, &clearTop10Dialog, &exitDialog}) {
      delete *d;
      *d = nullptr;
    }
    delete moreGamesScreen;
    moreGamesScreen = nullptr;
    FreeSharedClips();
    currentScreen = nullptr;
  }

  // One window tick as the application window runs it: the current screen, the music, then
  // pending dialogs.
  void WindowTick(int ms = 30) {
    if (currentScreen) currentScreen->Tick(ms);
    tilebox::FollowForegroundWithMusic();
    tilebox::RunPendingDialog();
  }

  // Ticks until the condition holds; the number of ticks it took, or -1 after `limit`.
  template <typename Condition>
  int TicksUntil(Condition done, int limit = 400) {
    for (int n = 1; n <= limit; ++n) {
      WindowTick();
      if (done()) return n;
    }
    return -1;
  }

  TestGame* Game() const { return static_cast<TestGame*>(shell->Game()); }

  // Starts a test game of family 0, kind 1, and lets the shell uncover into Running.
  void StartRunningGame() {
    if (currentScreen == nullptr) {
      shell->OEngine::Show(&currentScreen);  // current, without the start-up picker
      firstDialogPending = false;
    }
    ASSERT_TRUE(shell->StartGame(0, 1));
    ASSERT_NE(shell->Game(), nullptr);
    shell->shellState = kShellUncovering;
    ASSERT_GT(TicksUntil([&] { return shell->shellState == kShellRunning; }), 0);
  }

  platform::HeadlessHost* host = nullptr;
  platform::FatalExitHook previousHook;
  ScratchFolder folder;
  TestWindow window;
  AMainWnd* shell = nullptr;
};

}  // namespace tilebox::test
