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
#include "support/ScratchFolder.h"
#include "tools/clipwriter/ClipWriter.h"

namespace tilebox::test {

// A clip file of `sequences` sequences (0: the frames alone) of `frames` flat w x h frames; with a
// key colour pixel (0, 0) of every frame has it.
inline void WriteLooks(const std::string& path, int sequences, int frames, int w, int h,
                       int key = clipfile::kKeyNone) {
  std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
  ClipFileWriter writer;
  const int groups = sequences == 0 ? 1 : sequences;
  for (int s = 0; s < groups; ++s) {
    std::vector<ClipFrame> records;
    for (int f = 0; f < frames; ++f) {
      OBitmap picture(w, h);
      picture.fillColor = 0x204080 + s * 0x030201 + f * 0x101010;
      picture.Fill(nullptr);
      if (key >= 0) picture.SetPixel(0, 0, key);
      ClipFrame record;
      record.image = writer.AddImage(picture);
      record.keyColor = key >= 0 ? key : clipfile::kKeyNone;
      records.push_back(record);
    }
    if (sequences > 0) writer.AddSequence(std::move(records));
  }
  ASSERT_TRUE(writer.Write(path)) << writer.Error();
}

// Every clip file the application window and the shell screen load.
inline void WriteShellData() {
  for (const char* font : {"clp/alph.clp", "clp/alph2.clp", "clp/alph3.clp", "clp/alph4.clp"}) {
    WriteLooks(font, 39, 1, 16, 20);
  }
  WriteLooks("clp/facetrun/gst.clp", 6, 2, 4, 4);
  WriteLooks("clp/lc.clp", 1, 3, 60, 60);
  WriteLooks("clp/bt0.clp", 3, 1, 300, 32);
  WriteLooks("clp/bt1.clp", 2, 1, 30, 30);
  for (const char* skin : {"clp/bt2.clp", "clp/bt3.clp", "clp/bt4.clp", "clp/bt5.clp"}) {
    WriteLooks(skin, 3, 1, 22, 22);
  }
  WriteLooks("clp/i1.clp", 0, 1, 40, 40);
  for (const char* picture : {"clp/jp9.clp", "clp/jp8.clp", "clp/grush/bgnet.clp", "clp/facetrun/bg.clp"}) {
    WriteLooks(picture, 0, 1, 40, 30);
  }
  WriteLooks("clp/clp0.clp", 0, 1, 50, 40);
  WriteLooks("clp/clp1.clp", 0, 1, 30, 20);
  for (const char* button :
       {"clp/but7.clp", "clp/but10.clp", "clp/but8.clp", "clp/but9.clp", "clp/but11.clp", "clp/but12.clp"}) {
    WriteLooks(button, 3, 1, 24, 24, 0x00FF00);
  }
}

// Thrown by the fatal-exit hook so that a test sees the exit code.
struct ExitCalled {
  int code;
};

// A game of the test family: counts what reaches it.
class TestGame : public AGameWnd {
 public:
  explicit TestGame(AMainWnd* owner) : AGameWnd(owner) {
    gameName = "testgame";
    skinCount = 2;
    options = new AOptionsWnd(owner ? owner->window : nullptr, 6, 10, 780, 580);
    options->Init();
    optionsDialog = options;
  }
  ~TestGame() override {
    if (optionsDialog == options) optionsDialog = nullptr;
    delete options;
  }

  void Tick(int elapsedMs) override {
    ++ticks;
    AGameWnd::Tick(elapsedMs);
  }
  OClipControl* OnLButtonDown(int x, int y) override {
    ++presses;
    return AGameWnd::OnLButtonDown(x, y);
  }
  int OnKeyDown(int key, int modifiers) override {
    ++keys;
    return AGameWnd::OnKeyDown(key, modifiers);
  }
  void OnChildClosed(OEngine* dialog, int result) override {
    ++closedDialogs;
    lastResult = result;
    AGameWnd::OnChildClosed(dialog, result);
  }
  void NewGame() override {
    ++newGames;
    AGameWnd::NewGame();
  }
  void ApplyOptions() override { ++applied; }
  void OnStartupGame() override { ++startups; }
  int GetGameOverCode() override { return gameOverCode; }

  AOptionsWnd* options = nullptr;
  int ticks = 0, presses = 0, keys = 0, closedDialogs = 0, lastResult = -1, newGames = 0, applied = 0;
  int startups = 0, gameOverCode = 2;
};

class TestWindow : public OWindow {
 public:
  bool OnCreate() override { return true; }
};

// A headless 800 x 600 window, the shared clips and dialogs as the application window builds
// them, and the shell screen initialised from a scratch data folder; the test family is
// registered as families 0 and 1 (with the tile-collapse kind table).
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = &platform::InstallHeadless();
    shellGlobals.Reset();
    previousHook = platform::SetFatalExitHook([](int code) { throw ExitCalled{code}; });
    WriteShellData();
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

  // The shared clips, skins and dialogs.
  void LoadShared() {
    for (OClip** slot : {&fontClip, &fontClip2, &fontClip3, &fontClip4, &sparkClip, &tileClip}) *slot = new OClip();
    fontClip->Load("clp/alph.clp");
    fontClip2->Load("clp/alph2.clp");
    fontClip3->Load("clp/alph3.clp");
    fontClip4->Load("clp/alph4.clp");
    sparkClip->Load("clp/facetrun/gst.clp");
    tileClip->Load("clp/lc.clp");
    tileClip->stopped = true;
    for (int i = 0; i < 6; ++i) {
      auto* skin = new OClipButton();
      skin->Load(("clp/bt" + std::to_string(i) + ".clp").c_str());
      buttonSkins.push_back(skin);
    }
  }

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
    for (OClip** slot : {&fontClip, &fontClip2, &fontClip3, &fontClip4, &sparkClip, &tileClip}) {
      delete *slot;
      *slot = nullptr;
    }
    for (OClipButton* skin : buttonSkins) delete skin;
    buttonSkins.clear();
    currentScreen = nullptr;
  }

  // One window tick as the application window runs it: the current screen, then pending dialogs.
  void WindowTick(int ms = 30) {
    if (currentScreen) currentScreen->Tick(ms);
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
