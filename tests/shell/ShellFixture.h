// The shell's test bench: a headless window, the data files the shell reads, and a small test family.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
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
#include "shell/SidePanelLayout.h"
#include "ShellData.h"
#include "support/ScratchFolder.h"

namespace tilebox::test {

// Where a label's letters may stand, as rows from `top` to `bottom` (exclusive) and columns from
// `left` to `right`: a letter stands at its home (its raise included) and, when the label
// trembles, up to a third of its height above it.
struct LetterSpan {
  int top = std::numeric_limits<int>::max(), bottom = std::numeric_limits<int>::min();
  int left = std::numeric_limits<int>::max(), right = std::numeric_limits<int>::min();
};
inline LetterSpan SpanOf(const AClipString* label, bool trembles = true) {
  LetterSpan span;
  for (const OClip* letter : label->letters) {
    int x = 0, y = 0;
    AClipString::GetLetterHome(letter, x, y);
    span.top = std::min(span.top, y - (trembles ? letter->height / 3 : 0));
    span.bottom = std::max(span.bottom, y + letter->height);
    span.left = std::min(span.left, x - (trembles ? letter->width / 3 : 0));
    span.right = std::max(span.right, x + letter->width);
  }
  return span;
}

// The three side-panel lines of a game playing by itself (`first`, then "Click to" and "play")
// stand below the kind's box and its rim, each below the one above, above the row `below` (where
// the labels under them begin) and inside the window.
inline void ExpectPlaybackLinesClear(const AGameWnd& game, const AClipString* first, int below) {
  ASSERT_NE(first, nullptr);
  ASSERT_NE(game.clickToLabel, nullptr);
  ASSERT_NE(game.playLabel, nullptr);
  const AClipString* lines[] = {first, game.clickToLabel, game.playLabel};
  int above = kKindBoxRimBottom;
  for (const AClipString* line : lines) {
    SCOPED_TRACE(line->text);
    ASSERT_FALSE(line->letters.empty());
    const LetterSpan span = SpanOf(line);
    EXPECT_GE(span.top, above) << "reaches into what stands above";
    EXPECT_GE(span.left, 0);
    EXPECT_LE(span.right, 800);
    above = span.bottom;
  }
  EXPECT_LE(above, below) << "reaches into the labels below";
}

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
