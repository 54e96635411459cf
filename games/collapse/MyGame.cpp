// SpaceCollapse::AMyGame: the tile-collapse window's five mode slots, picture clips, demo snapshot and routing.
#include "games/collapse/MyGame.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/Clip.h"
#include "engine/Window.h"
#include "games/collapse/ClassicGame.h"
#include "games/collapse/CollapseGame.h"
#include "games/collapse/CollectorGame.h"
#include "games/collapse/GameField.h"
#include "games/collapse/Global.h"
#include "games/collapse/RemoverGame.h"
#include "games/collapse/RuleLimits.h"
#include "games/collapse/ShellFieldScreen.h"
#include "games/collapse/TurnGame.h"
#include "platform/Host.h"
#include "shell/MainWnd.h"
#include "shell/ShellGlobals.h"

namespace SpaceCollapse {

namespace {

// Runs the five tile-collapse modes in one game window: it owns one field per mode, routes time,
// mouse and pause to the current one, and starts, saves and restores games. AfterInit loads the
// pictures and attaches each field to one shared screen adapter, which has to happen before a mode
// can play. currentMode points at one of the owned fields and may be null, so it is tested before
// use. Scores, skins, difficulty and speed live in collapseGlobal and are shared by the modes.
// Boards travel to and from the snapshot and state stores as keyed values.
constexpr const char* kMissingFiles = "Some files was not found. Please reinstall.";
constexpr int kStarEntry = 49;

// The file of clip-table entry i (0-48).
std::string ClipTableFile(int i) {
  char name[64];
  // Entry 7 gives 7 / 6 = 1 and 7 % 6 + 1 = 2, so its file is 12.clp.
  if (i < 36) {
    std::snprintf(name, sizeof name, "clp/tumbletile/%d%d.clp", i / 6, i % 6 + 1);
  } else if (i < 42) {
    std::snprintf(name, sizeof name, "clp/tumbletile/b%d.clp", i - 36);
  } else if (i < 46) {
    std::snprintf(name, sizeof name, "clp/tumbletile/cb%d.clp", i - 42);
  } else if (i < 48) {
    std::snprintf(name, sizeof name, "clp/tumbletile/b%d.clp", i - 46 + 6);
  } else {
    std::snprintf(name, sizeof name, "clp/tumbletile/cb4.clp");
  }
  return name;
}

}  // namespace

AMyGame::AMyGame(AMainWnd* owner)
    : ACollapseWnd(owner),
      collector(std::make_unique<CCollectorGame>(collapseGlobal)),
      collapse(std::make_unique<CCollapseGame>(collapseGlobal)),
      remover(std::make_unique<CRemoverGame>(collapseGlobal)),
      turn(std::make_unique<CTurnGame>(collapseGlobal)),
      classic(std::make_unique<CClassicCollapseGame>(collapseGlobal)) {
  kind = 0;
  // Both parts test their object for null because the caption and the screen adapter are made only
  // in AfterInit.
  parts.Add(
      [this](int) {
        if (caption_ != nullptr) caption_->Tick();
      },
      [this] { return caption_ == nullptr || caption_->AtRest(); });
  parts.Add(
      [this](int) {
        if (fieldScreen_ != nullptr) fieldScreen_->Tick();
      },
      [this] { return fieldScreen_ == nullptr || fieldScreen_->AtRest(); });
}

AMyGame::~AMyGame() {
  // The modes take their pieces off the screen before the pictures and the screen adapter go.
  currentMode = nullptr;
  collector.reset();
  collapse.reset();
  remover.reset();
  turn.reset();
  classic.reset();
  // The shared pointers are cleared before their objects are freed, so code that tests them finds
  // null instead of a dangling address.
  collapseGlobal.caption = nullptr;
  caption_.reset();
  collapseGlobal.clipTable = nullptr;
  collapseGlobal.starClip = nullptr;
  collapseGlobal.markerClip = nullptr;
  for (auto& clip : clips) clip.reset();
  marker_.reset();
  fieldScreen_.reset();
}

CGameField* AMyGame::ModeOf(int modeKind) const {
  switch (modeKind) {
    case kCollector:
      return collector.get();
    case kCollapse:
      return collapse.get();
    case kRemover:
      return remover.get();
    case kTurn:
      return turn.get();
    case kClassic:
      return classic.get();
    default:
      return nullptr;
  }
}

// Gives -1 when no mode is current; WriteModeState adds 1, so that 0 stands for none in a store.
int AMyGame::CurrentKind() const {
  for (int k = 0; k < kModeCount; ++k) {
    if (currentMode != nullptr && ModeOf(k) == currentMode) return k;
  }
  return -1;
}

void AMyGame::SortAndRedraw(bool full) {
  if (shell == nullptr) return;
  shell->SortByDepth();
  if (full) {
    shell->RedrawAll();
  } else {
    shell->RedrawDirty();
  }
}

void AMyGame::AfterInit() {
  collapseGlobal.clipTable = clipTable.data();
  bool failed = false;
  auto load = [&](int entry, const std::string& file) {
    clips[std::size_t(entry)] = std::make_unique<OClip>();
    if (!clips[std::size_t(entry)]->Load(file.c_str())) failed = true;
    clipTable[std::size_t(entry)] = clips[std::size_t(entry)].get();
  };
  load(kStarEntry, "clp/FacetRun/gst.clp");
  if (!failed) collapseGlobal.starClip = clipTable[kStarEntry];
  marker_ = std::make_unique<OClip>();
  if (!marker_->Load("clp/tumbletile/p1.clp")) failed = true;
  collapseGlobal.markerClip = marker_.get();
  for (int i = 0; i < kStarEntry; ++i) load(i, ClipTableFile(i));
  if (failed) {
    ShowError("%s", kMissingFiles);
    platform::FatalExit(255);
  }
  caption_ = std::make_unique<CClipCaption>(shell, fontClip2, collapseGlobal.starClip);
  collapseGlobal.caption = caption_.get();
  fieldScreen_ = std::make_unique<CShellFieldScreen>(shell, this, collapseGlobal);
  for (int k = 0; k < kModeCount; ++k) {
    if (CGameField* mode = ModeOf(k)) {
      // The bonus table is the same array from entry 36 on, so its index 0 is b0.clp.
      mode->Attach(fieldScreen_.get(), clipTable.data(), clipTable.data() + 36, 10, 10, kBoardAreaWidth,
                   kBoardAreaHeight);
    }
  }
  currentMode = ModeOf(kRemover);
}

// The old mode is unloaded while currentMode still points at it. A kind outside 0-4 leaves
// currentMode null.
void AMyGame::SwitchMode(int modeKind) {
  if (currentMode != nullptr) currentMode->Unload();
  currentMode = ModeOf(modeKind);
}

// The start level must be set before Init, which starts the level. A CollapseLevelNum of 3 gives 3
// * 5 - 1 = 14.
void AMyGame::StartClassic() {
  // Classic's Init starts the level itself: a second start would fill the board again.
  classic->SetStartLevel(CollapseLevelNum * 5 - 1);
  const BoardSize board = collapseGlobal.Board(kClassic, level);
  if (board.w > 0 && board.h > 0) classic->Init(unsigned(board.w), unsigned(board.h));
}

// Starts a game of the window's kind. Classic needs only Init, while the other modes get NewGame
// after a successful Init; a board size of zero or less starts nothing.
void AMyGame::NewGame() {
  collapseGlobal.SelectRecord(level);
  AGameWnd::NewGame();
  if (kind < 0 || kind >= kModeCount) {
    // No kind of its own: the current mode starts again on its board, Classic from its start level.
    if (CurrentKind() == kClassic) {
      currentMode->Unload();
      StartClassic();
    } else if (currentMode != nullptr) {
      currentMode->NewGame();
    }
  } else {
    SwitchMode(kind);
    if (kind == kCollapse) collapseGlobal.ReadCollapseRowTiming(level);
    const BoardSize board = collapseGlobal.Board(kind, level);
    if (kind == kClassic && currentMode != nullptr) {
      StartClassic();
    } else if (currentMode != nullptr && board.w > 0 && board.h > 0 &&
               currentMode->Init(unsigned(board.w), unsigned(board.h))) {
      currentMode->NewGame();
    }
  }
  if (shell != nullptr) shell->SortByDepth();
}

bool AMyGame::AtRest() {
  if (!PartsAtRest() || currentMode == nullptr) return false;
  return currentMode->AtRest();
}

void AMyGame::Tick(int elapsedMs) {
  ACollapseWnd::Tick(elapsedMs);
  // A paused board still updates while something moves, so falls come to their end.
  if (currentMode != nullptr && (currentMode->AnyMoving() || !paused)) {
    // Modes get scaled time cut to whole milliseconds: 30 ms at a speed factor of 0.5 is 15, and 1
    // ms becomes 0.
    currentMode->Update(int(std::trunc(elapsedMs * collapseGlobal.speedFactor)));
    scoreInProgress = collapseGlobal.scores;
    if (currentMode->finished) {
      // Points given in the update that ends the game (the Remover's bonus, Turn's transfer) are
      // shown now: the game stands still under the game-over letters.
      ShowScoreInProgress();
      if (!demoMode) {
        ShowGameOver();
      } else {
        // The flag is dropped before the restart, so the next tick does not take the new demo for
        // a finished one.
        currentMode->finished = false;
        StartDemo(true);
      }
    }
  }
  if (paused && RowsKind() && currentMode != nullptr) currentMode->ShowPieces(false);
  if (shell != nullptr) shell->SortByDepth();
}

OClipControl* AMyGame::OnMouseMove(int x, int y) {
  if (!paused && currentMode != nullptr) currentMode->Hover(currentMode->HitTest(x, y));
  return AGameWnd::OnMouseMove(x, y);
}

OClipControl* AMyGame::OnLButtonUp(int x, int y) {
  // The board takes no click during the computer's turn.
  const bool computerMoves = currentMode != nullptr && currentMode == turn.get() && turn->ComputersTurn();
  if (!demoMode && currentMode != nullptr && !computerMoves) currentMode->Click(currentMode->HitTest(x, y));
  return AGameWnd::OnLButtonUp(x, y);
}

void AMyGame::OnChildClosed(OEngine* dialog, int result) { ACollapseWnd::OnChildClosed(dialog, result); }

// Answers 0 until the mode reports its end. The Remover and Turn modes work out their own code;
// the rest give 2.
int AMyGame::GetGameOverCode() {
  if (currentMode == nullptr || !currentMode->finished) return 0;
  if (currentMode == remover.get()) return remover->GameOverCode();
  if (currentMode == turn.get()) return turn->GameOverCode();
  return 2;
}

void AMyGame::Pause() {
  if (!RowsKind()) return;
  AGameWnd::Pause();
  if (currentMode != nullptr) currentMode->ShowPieces(false);
  SortAndRedraw(false);
}

void AMyGame::Resume() {
  AGameWnd::Resume();
  if (RowsKind() && currentMode != nullptr) currentMode->ShowPieces(true);
  paused = false;
  SortAndRedraw(false);
}

// Classic restarts with Init alone and keeps the start level last set, unlike StartClassic; the
// other modes go through NewGame.
void AMyGame::StartDemo(bool withSnapshot) {
  AGameWnd::StartDemo(withSnapshot);
  collapseGlobal.scores = 0;
  if (CurrentKind() == kClassic && currentMode != nullptr) {
    currentMode->Unload();
    const BoardSize board = collapseGlobal.Board(kClassic, level);
    if (board.w > 0 && board.h > 0) currentMode->Init(unsigned(board.w), unsigned(board.h));
  } else {
    NewGame();
  }
  // Comes after the restart because NewGame may have switched modes, and autoplay must go to the
  // one now current.
  if (currentMode != nullptr) currentMode->StartAutoPlay();
  if (shell != nullptr) shell->SortByDepth();
  scoreInProgress = 1111;
}

void AMyGame::StopDemo(bool restore) {
  // Stops the mode that played the demo while currentMode still points at it; restoring a snapshot
  // can switch modes.
  if (currentMode != nullptr) currentMode->StopAutoPlay();
  AGameWnd::StopDemo(restore);
}

void AMyGame::WriteModeState(OConfig& store) {
  // The store is emptied first, so no key of an earlier mode's save survives.
  store = OConfig();
  if (currentMode != nullptr) currentMode->Save(store);
  store.SetInt("gamekind", CurrentKind() + 1);
  store.SetIntArray("skins", collapseGlobal.skins, kColourCount, ' ');
}

void AMyGame::ReadSkins(OConfig& store) {
  int count = 0;
  std::unique_ptr<int[]> skins = store.GetIntArray("skins", &count, ' ');
  for (int c = 0; c < count && c < kColourCount; ++c) {
    // A skin outside 0-5 is ignored and the former one kept, because FrameOf turns the skin
    // straight into a frame number.
    if (skins[std::size_t(c)] >= 0 && skins[std::size_t(c)] < kColourCount) collapseGlobal.skins[c] = skins[std::size_t(c)];
  }
}

void AMyGame::ShowSkinFrames() {
  if (currentMode == nullptr) return;
  // ClearHighlight returns early when nothing is lit; setting the flag forces it through all the
  // pieces, which puts each on the plain frame of its present skin.
  currentMode->map.highlightShown = true;
  currentMode->map.ClearHighlight();
}

void AMyGame::SaveSnapshot() {
  AGameWnd::SaveSnapshot();
  WriteModeState(snapshotStore);
}

void AMyGame::RestoreSnapshot() {
  if (!snapshotTaken) {
    newGameRequested = true;
    return;
  }
  const int gamekind = snapshotStore.GetInt("gamekind", 0);
  // The stored kind is one higher than the mode: 3 selects kRemover, and 0 or a missing key keeps
  // the current mode.
  if (gamekind >= 1 && gamekind <= kModeCount) SwitchMode(gamekind - 1);
  // A resumed Collapse game speeds up from the row timing of its difficulty.
  if (CurrentKind() == kCollapse) collapseGlobal.ReadCollapseRowTiming(level);
  ReadSkins(snapshotStore);
  if (currentMode == nullptr || !currentMode->Load(snapshotStore)) newGameRequested = true;
  scoreInProgress = collapseGlobal.scores;  // the kept game's score, not the demo's
  ShowSkinFrames();
  SortAndRedraw(false);
}

void AMyGame::SaveState() {
  // The game kept under a demo is the one to save, not the demo's board.
  EndDemoOrReplay();
  // This empties stateStore before filling it, so values written there earlier are lost; it has to
  // stay ahead of the base call.
  WriteModeState(stateStore);
  ACollapseWnd::SaveState();
}

// Skins, difficulty and speed are set in every case; the board is read only with autosave on and
// no new game already requested.
void AMyGame::LoadState(bool optionsOnly) {
  ACollapseWnd::LoadState(optionsOnly);
  collapseGlobal.SelectRecord(level);
  ReadSkins(stateStore);
  ShowSkinFrames();
  SortAndRedraw(false);
  collapseGlobal.speedFactor = collapseGlobal.kvmin;
  if (!autosave) return;
  if (kind >= 0 && kind < kModeCount) SwitchMode(kind);
  if (CurrentKind() == kCollapse) collapseGlobal.ReadCollapseRowTiming(level);
  if (newGameRequested) return;
  // A saved board that cannot be read back starts a new game.
  if (currentMode == nullptr || !currentMode->Load(stateStore)) {
    newGameRequested = true;
    return;
  }
  scoreInProgress = collapseGlobal.scores;
}

void AMyGame::ApplyOptions() {
  collapseGlobal.speedFactor = collapseGlobal.kvmin;
  ShowSkinFrames();
  if (currentMode != nullptr) currentMode->RefreshSkins();
  SortAndRedraw(true);
  // The difficulty is selected here too, so CurrentRecord follows a changed level without a new
  // game.
  collapseGlobal.SelectRecord(level);
}

}  // namespace SpaceCollapse
