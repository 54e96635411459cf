// Data files the shell reads and a small test family, for the shell's tests and benchmarks.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Bitmap.h"
#include "engine/ClipFile.h"
#include "engine/ClipString.h"
#include "engine/Controls.h"
#include "engine/Window.h"
#include "shell/GameWnd.h"
#include "shell/MainWnd.h"
#include "shell/OptionsWnd.h"
#include "shell/ShellGlobals.h"
#include "tools/clipwriter/ClipWriter.h"

namespace tilebox::test {

// A clip file of `sequences` sequences (0: the frames alone) of `frames` flat w x h frames; with a
// key colour pixel (0, 0) of every frame has it.
inline bool WriteLooks(const std::string& path, int sequences, int frames, int w, int h,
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
  return writer.Write(path);
}

// Every clip file the application window and the shell screen load.
inline bool WriteShellData() {
  bool ok = true;
  for (const char* font : {"clp/alph.clp", "clp/alph2.clp", "clp/alph3.clp", "clp/alph4.clp"}) {
    ok = WriteLooks(font, 39, 1, 16, 20) && ok;
  }
  ok = WriteLooks("clp/facetrun/gst.clp", 6, 2, 4, 4) && ok;
  ok = WriteLooks("clp/lc.clp", 1, 3, 60, 60) && ok;
  ok = WriteLooks("clp/bt0.clp", 3, 1, 300, 32) && ok;
  ok = WriteLooks("clp/bt1.clp", 2, 1, 30, 30) && ok;
  for (const char* skin : {"clp/bt2.clp", "clp/bt3.clp", "clp/bt4.clp", "clp/bt5.clp"}) {
    ok = WriteLooks(skin, 3, 1, 22, 22) && ok;
  }
  ok = WriteLooks("clp/i1.clp", 0, 1, 40, 40) && ok;
  for (const char* picture : {"clp/jp9.clp", "clp/jp8.clp", "clp/grush/bgnet.clp", "clp/facetrun/bg.clp"}) {
    ok = WriteLooks(picture, 0, 1, 40, 30) && ok;
  }
  ok = WriteLooks("clp/clp0.clp", 0, 1, 50, 40) && ok;
  ok = WriteLooks("clp/clp1.clp", 0, 1, 30, 20) && ok;
  for (const char* button :
       {"clp/but7.clp", "clp/but10.clp", "clp/but8.clp", "clp/but9.clp", "clp/but11.clp", "clp/but12.clp"}) {
    ok = WriteLooks(button, 3, 1, 24, 24, 0x00FF00) && ok;
  }
  return ok;
}

// A window that can be created, so that what screens present reaches the headless frame.
class TestWindow : public OWindow {
 public:
  bool OnCreate() override { return true; }
};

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
  OClipControl* OnLButtonUp(int x, int y) override {
    ++releases;
    return AGameWnd::OnLButtonUp(x, y);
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
  // At rest as every game is when nothing of its own moves.
  bool AtRest() override { return PartsAtRest(); }
  void ApplyOptions() override { ++applied; }
  void OnStartupGame() override { ++startups; }
  int GetGameOverCode() override { return gameOverCode; }

  AOptionsWnd* options = nullptr;
  int ticks = 0, presses = 0, releases = 0, keys = 0, closedDialogs = 0, lastResult = -1, newGames = 0, applied = 0;
  int startups = 0, gameOverCode = 2;
};

// The shared font, spark and tile clips and the six button skins, loaded from the data files.
inline void LoadSharedClips() {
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

inline void FreeSharedClips() {
  for (OClip** slot : {&fontClip, &fontClip2, &fontClip3, &fontClip4, &sparkClip, &tileClip}) {
    delete *slot;
    *slot = nullptr;
  }
  for (OClipButton* skin : buttonSkins) delete skin;
  buttonSkins.clear();
}

}  // namespace tilebox::test
