// SpaceGRush::AMyGame: the rotating-rows window's play: the two fields, the recordings, saves, demo and replay.
#include "games/grush/MyGame.h"

#include <cstdio>
#include <string>

#include "engine/ClipString.h"
#include "engine/Sound.h"
#include "engine/Window.h"
#include "games/grush/GRushGlobal.h"
#include "games/grush/ShellFieldScreen.h"
#include "platform/Host.h"
#include "shell/MainWnd.h"
#include "shell/ShellGlobals.h"

namespace SpaceGRush {

namespace {

constexpr const char* kReplayStem = "ReplayData";

// A start-up failure of the family: its message, then the process ends at once with code 1, with
// no exit handlers and nothing destroyed (the player's files are left as they are).
void FailStart(const char* message) {
  ShowError("%s", message);
  platform::ExitAtOnce(1);
}

}  // namespace

AMyGame::AMyGame(AMainWnd* owner) : AGRushWnd(owner) {}

AMyGame::~AMyGame() {
  // The fields take their sprites off the screen before the screen adapter goes.
  grushGlobal().DeleteFields();
  fieldScreen_.reset();
}

void AMyGame::AfterInit() {
  RGRushGlobal& g = grushGlobal();
  if (!g.LoadCursor()) FailStart("Game init error. Please reinstall game");
  if (!g.LoadDemoFile()) FailStart("Demo file not found. Please reinstall game");
  if (!g.LoadMainConfig()) FailStart("Main configuration file not found. Please reinstall game");
  for (int q = 0; q < kQuarters; ++q) {
    char path[32];
    std::snprintf(path, sizeof path, "clp/GRush/bg%d.clp", q + 7);
    g.quarterClips[std::size_t(q)] = std::make_unique<OClip>();
    g.quarterClips[std::size_t(q)]->Load(path);  // a missing picture only leaves its quarters unseen
  }
  g.pictures.sparkClip = sparkClip;
  fieldScreen_ = std::make_unique<RShellFieldScreen>(shell, this);
  g.CreateFields(fieldScreen_.get(), &theSound);
}

void AMyGame::TakeWindowRules() {
  RGRushGlobal& g = grushGlobal();
  g.family.difficulty = level;
  g.family.kind = kind;
  g.LoadSettings();
}

void AMyGame::TakePictureChoices() {
  auto& choices = grushGlobal().pictures.pictureChoices;
  for (std::size_t i = 0; i < choices.size() && i < skinSlots.size(); ++i) choices[i] = skinSlots[i];
}

void AMyGame::NewGame() {
  RGRushGlobal& g = grushGlobal();
  AGameWnd::NewGame();
  TakePictureChoices();
  TakeWindowRules();
  g.ResetFields();
  endTaken_ = false;
  g.family.current.level = g.family.difficulty;
  g.family.current.gameKind = g.family.kind;
  if (!demoMode && g.mainField != nullptr) {
    g.mainField->Save(g.family.settledStore);
    g.nextRow->Save(g.family.settledStore);
    g.family.current.CopyTo(g.family.settled);
  }
  scoreInProgress = 0;
}

bool AMyGame::AtRest() {
  const RGRushGlobal& g = grushGlobal();
  const RVisualField* field = g.mainField.get();
  if (!PartsAtRest() || field == nullptr || endTaken_) return false;
  return field->AtRest() && (g.nextRow == nullptr || g.nextRow->AtRest());
}

void AMyGame::OnWoken(int restedMs) {
  // The game clock dates the player's rotations for the replay: a pause for thought counts in
  // full, as it does while the window ticks.
  RVisualField* field = grushGlobal().mainField.get();
  if (field != nullptr && !paused && !endTaken_) field->CountRest(restedMs);
}

void AMyGame::Tick(int elapsedMs) {
  AGRushWnd::Tick(elapsedMs);
  RGRushGlobal& g = grushGlobal();
  RVisualField* field = g.mainField.get();
  if (field == nullptr || newGameRequested) return;
  if (!paused && !endTaken_) {
    field->Tick(elapsedMs);
    g.nextRow->Tick(elapsedMs);
  }
  scoreInProgress = field->score;
  if (!field->gameOver || endTaken_) return;
  if (demoMode) {
    field->StartPlayback();
  } else if (!replaying) {
    endTaken_ = true;
    g.family.current.CopyTo(g.family.lastGame);
    ShowGameOver();
    // A game too long to record whole is not offered for replay.
    if (g.family.lastGame.Overflowed()) canReplay = false;
  } else {
    StopReplay(false);
    StartReplay(false);
  }
}

OClipControl* AMyGame::OnMouseMove(int x, int y) {
  RVisualField* field = grushGlobal().mainField.get();
  if (field != nullptr) {
    if (Free()) field->OnHover(x, y);
    if (!paused && hintLabel != nullptr && hintLabel->HitTest(x, y)) field->ShowHint();
  }
  return AGameWnd::OnMouseMove(x, y);
}

OClipControl* AMyGame::OnLButtonDown(int x, int y) {
  RVisualField* field = grushGlobal().mainField.get();
  if (Free() && field != nullptr && !endTaken_) field->ClickAt(x, y, true);
  return AGameWnd::OnLButtonDown(x, y);
}

int AMyGame::OnRButtonDown(int x, int y) {
  RVisualField* field = grushGlobal().mainField.get();
  if (Free() && field != nullptr && !endTaken_) field->ClickAt(x, y, false);
  AGameWnd::OnRButtonDown(x, y);
  return 0;
}

OClipControl* AMyGame::OnLButtonUp(int x, int y) { return AGameWnd::OnLButtonUp(x, y); }

void AMyGame::OnClick(OClipButton*) {}

int AMyGame::GetGameOverCode() { return 2; }

void AMyGame::ShowSprites(bool shown) {
  RGRushGlobal& g = grushGlobal();
  if (g.mainField != nullptr) g.mainField->SetSpritesHidden(!shown);
  if (g.nextRow != nullptr) g.nextRow->SetSpritesHidden(!shown);
  if (shell == nullptr) return;
  shell->SortByDepth();
  // A sprite that only changes depth is no dirty rectangle: the whole screen shows the change, or
  // the field would stay in sight under the pause and come back only where something moved.
  shell->RedrawAll();
}

void AMyGame::Pause() {
  AGRushWnd::Pause();
  if (paused) ShowSprites(false);
}

void AMyGame::Resume() {
  AGRushWnd::Resume();
  paused = false;
  ShowSprites(true);
}

void AMyGame::StartDemo(bool withSnapshot) {
  RGRushGlobal& g = grushGlobal();
  char stem[16];
  std::snprintf(stem, sizeof stem, "demo%d", kind);
  if (!g.family.current.Load(g.demoStore, stem)) return;
  AGRushWnd::StartDemo(withSnapshot);
  g.family.difficulty = g.family.current.level;
  g.family.kind = g.family.current.gameKind;
  g.LoadSettings();
  g.ApplyFieldSettings();
  if (g.mainField != nullptr) g.mainField->StartPlayback();
  endTaken_ = false;
}

void AMyGame::StopDemo(bool restore) {
  RGRushGlobal& g = grushGlobal();
  TakeWindowRules();
  g.ApplyFieldSettings();
  AGRushWnd::StopDemo(restore);
}

void AMyGame::StartReplay(bool withSnapshot) {
  RGRushGlobal& g = grushGlobal();
  AGRushWnd::StartReplay(withSnapshot);
  g.family.lastGame.CopyTo(g.family.current);
  g.family.difficulty = g.family.current.level;
  g.family.kind = g.family.current.gameKind;
  g.LoadSettings();
  if (g.mainField != nullptr) g.mainField->StartPlayback();
  endTaken_ = false;
}

void AMyGame::StopReplay(bool restore) {
  TakeWindowRules();
  AGRushWnd::StopReplay(restore);
}

void AMyGame::SaveSnapshot() { AGameWnd::SaveSnapshot(); }

void AMyGame::RestoreSnapshot() {
  if (!snapshotTaken) return;
  RGRushGlobal& g = grushGlobal();
  g.LoadFields(g.family.settledStore);
  endTaken_ = false;
  g.family.settled.CopyTo(g.family.current);
  // The kept game's score, not the demo's.
  if (g.mainField != nullptr) scoreInProgress = g.mainField->score;
}

void AMyGame::SaveState() {
  // The game kept under a demo or replay is the one to save.
  EndDemoOrReplay();
  RGRushGlobal& g = grushGlobal();
  stateStore = OConfig();
  g.family.lastGame.Save(stateStore, kReplayStem);
  if (!newGameRequested) g.SaveSettledGame(stateStore);
  AGRushWnd::SaveState();
}

void AMyGame::LoadState(bool optionsOnly) {
  AGRushWnd::LoadState(optionsOnly);
  RGRushGlobal& g = grushGlobal();
  // The replay is offered only with a recording to play: a damaged or overflowed one is not (the
  // recording of another window's game may still be in the family's store).
  if (!g.family.lastGame.Load(stateStore, kReplayStem) || g.family.lastGame.Overflowed()) canReplay = false;
  g.family.SetSpeed(speed);
  TakePictureChoices();
  if (!autosave || newGameRequested) return;
  TakeWindowRules();
  endTaken_ = false;
  if (!g.ResumeGame(stateStore)) {
    // A saved game that cannot be read back starts a new one.
    newGameRequested = true;
    return;
  }
  scoreInProgress = g.mainField->score;
  ShowScore();
}

void AMyGame::ApplyOptions() {
  RGRushGlobal& g = grushGlobal();
  TakePictureChoices();
  if (g.mainField != nullptr) g.mainField->refreshSprites = true;
  if (g.nextRow != nullptr) g.nextRow->refreshSprites = true;
  g.family.SetSpeed(speed);
}

}  // namespace SpaceGRush
