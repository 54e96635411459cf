// AGameWnd: side-panel labels, the pause, demo and replay overlays, game over and the two save files.
#include "shell/GameWnd.h"

#include <algorithm>

#include "engine/ClipString.h"
#include "engine/Controls.h"
#include "engine/Music.h"
#include "platform/Files.h"
#include "shell/MainWnd.h"
#include "shell/OptionsWnd.h"
#include "shell/ShellGlobals.h"
#include "shell/SidePanelLayout.h"

namespace {

// Gives a game of any family its side-panel labels, its pause, demo and replay overlays, and its
// saving and loading. Init makes the labels, LoadState then reads the kind's state file, and a set
// newGameRequested makes the next Tick call NewGame. Pause, demo and replay share clickToLabel and
// playLabel, so starting one ends the others first. A snapshot taken when a demo or replay begins
// is what brings the player's game back afterwards.
constexpr int kPauseKey = 19;
constexpr int kF1 = 112;

const char* const kFamilyTitles[] = {"Facet Run", "Tumbletile", "Gyre Rush"};
// One table for the three families, whose kinds start at 0, 4 and 9; the order must match the
// offsets in KindName. Family 1 with kind 2 gives index 6, "Remover".
const char* const kKindNames[] = {"Unicolor",  "quadcolor", "smart mix", "adv mix",    "Collector", "advanced",
                                  "Remover",   "Turn Play", "Classic",   "Strip rush", "Shift rush", "Time rush"};
const char* const kLevelNames[] = {"Novice", "expert", "master"};

// Nulling the pointer lets the same label be made again or deleted again without a double delete.
void DeleteLabel(AClipString*& label) {
  delete label;
  label = nullptr;
}

}  // namespace

AGameWnd::AGameWnd(AMainWnd* owner) : shell(owner) {
  // The loop goes through the addresses of the members, so AddText receives each member itself and
  // not a copy. All five are still null here; RemakeOverlay fills them later.
  for (AClipString* const* overlay : {&replayLabel, &demoLabel, &pauseLabel, &clickToLabel, &playLabel}) {
    parts.AddText(*overlay, true);
  }
}

AGameWnd::~AGameWnd() {
  DeleteLabel(titleLabel);
  DeleteLabel(modeLabel);
  DeleteLabel(levelLabel);
  DeleteLabel(scoreLabel);
  DeleteLabel(demoLabel);
  DeleteLabel(pauseLabel);
  DeleteLabel(replayLabel);
  DeleteLabel(clickToLabel);
  DeleteLabel(playLabel);
}

int AGameWnd::Family() const { return shell ? shell->gameIndex : 255; }

std::string AGameWnd::FamilyTitle() const {
  const int f = Family();
  return f >= 0 && f <= 2 ? kFamilyTitles[f] : "";
}

std::string AGameWnd::KindName() const {
  const int f = Family();
  const int index = f == 0 ? kind : f == 1 ? kind + 4 : f == 2 ? kind + 9 : -1;
  return index >= 0 && index < 12 ? kKindNames[index] : "";
}

std::string AGameWnd::LevelName() const { return level >= 0 && level <= 2 ? kLevelNames[level] : ""; }

void AGameWnd::CenterInPanel(AClipString* label, bool flyIn, int spacing) {
  if (label == nullptr) return;
  const int w = label->boxWidth;
  // The panel spans 530 to 800 in family 2 and 600 to 800 otherwise. A label 120 wide goes to 530
  // + 75 = 605 or to 600 + 40 = 640; its height on the screen stays as it was.
  const int x = Family() == 2 ? 530 + (270 - w) / 2 : 600 + (200 - w) / 2;
  label->MoveTo(x, label->boxY, -100, flyIn, spacing);
}

void AGameWnd::RemakeKindLabels() {
  DeleteLabel(modeLabel);
  DeleteLabel(levelLabel);
  modeLabel = new AClipString(fontClip4, shell, modeAnchor.x, modeAnchor.y, KindName().c_str(), -100, false,
                              sparkClip, 0);
  levelLabel = new AClipString(fontClip4, shell, levelAnchor.x, levelAnchor.y, LevelName().c_str(), -100, false,
                               sparkClip, 0);
  CenterInPanel(modeLabel, false);
  CenterInPanel(levelLabel, false);
}

void AGameWnd::RemakeOverlay(AClipString*& label, OClip* font, int x, int y, const char* text, int z) {
  DeleteLabel(label);
  label = new AClipString(font, shell, x, y, text, z, true, sparkClip, 0);
  label->hoverJitter = false;
  label->jitter = true;
}

void AGameWnd::RemakePlaybackLabels(AClipString*& first, const char* text) {
  // A letter of the second font (23 high) may stand raised by a fifth of its height and tremble up
  // by a third of it: up to 10 pixels above its line. So the first line stands that far below the
  // kind's box and its rim (or lower, where the family's anchor puts it), and the lines are 33
  // pixels apart: at a closer spacing a line's letters reach into the line above.
  constexpr int kAboveLine = 10;
  const GamePoint a = overlayAnchor;
  // With the default anchor at y 130 the first line wants y 140, and it moves lower only if the
  // kind box's rim plus 10 reaches further down.
  const int top = std::max(a.y + 10, tilebox::kKindBoxRimBottom + kAboveLine);
  RemakeOverlay(first, fontClip2, a.x, top, text, -10000);
  RemakeOverlay(clickToLabel, fontClip2, a.x, top + 33, "Click to", -10000);
  RemakeOverlay(playLabel, fontClip2, a.x + 40, top + 66, "play", -10000);
}

void AGameWnd::HideOverlay(AClipString* label) {
  if (label) label->Hide();
}

bool AGameWnd::Init() {
  // A negative skinCount counts as 0, since the cast to an unsigned size would otherwise ask for a
  // huge vector.
  skinSlots.assign(static_cast<std::size_t>(skinCount > 0 ? skinCount : 0), 0);
  const int family = Family();
  const int titleSpacing = family == 1 ? -3 : 0;
  titleLabel = new AClipString(fontClip4, shell, titleAnchor.x, titleAnchor.y, FamilyTitle().c_str(), -100, false,
                               sparkClip, titleSpacing);
  // The spacing is passed again because MoveTo takes its own; the default of 0 would undo the -3
  // of family 1. The title of family 2 stays at its anchor.
  if (family != 2) CenterInPanel(titleLabel, false, titleSpacing);
  modeLabel = new AClipString(fontClip4, shell, modeAnchor.x, modeAnchor.y, KindName().c_str(), -500, false,
                              sparkClip, 0);
  levelLabel = new AClipString(fontClip4, shell, levelAnchor.x, levelAnchor.y, LevelName().c_str(), -500, false,
                               sparkClip, 0);
  CenterInPanel(modeLabel, false);
  CenterInPanel(levelLabel, false);
  scoreLabel = new AClipString(fontClip4, shell, scoreAnchor.x, scoreAnchor.y, "Score", -500, false, sparkClip, 0);
  scoreLabel->hoverJitter = false;
  AfterInit();
  return true;
}

void AGameWnd::NewGame() {
  // Cleared first, because Tick calls NewGame for as long as the flag is set and would start a new
  // game on each tick.
  newGameRequested = false;
  scoreInProgress = 0;
  playing = true;
  if (paused) Resume();
  RemakeKindLabels();
}

bool AGameWnd::PartsAtRest() const {
  if (newGameRequested || demoMode || replaying || paused) return false;
  return parts.AtRest();
}

void AGameWnd::Tick(int elapsedMs) {
  if (newGameRequested) {
    NewGame();
    return;
  }
  parts.Tick(elapsedMs);
  if (paused && shell != nullptr && shell->pauseLogo != nullptr) {
    OClip* logo = shell->pauseLogo;
    const bool rows = Family() == 2;
    const double left = rows ? 35 : 30;
    const double right = rows ? 530 : 580;
    const double w = logo->width, h = logo->height;
    // The logo turns back at the edges of the playing field. It is also put exactly on the edge,
    // so that the next tick does not find it outside and reverse it again: at x 29 with vx -2 it
    // becomes x 30 with vx 2.
    if (logo->x + w > right || logo->x < left) {
      logo->vx = -logo->vx;
      if (logo->x < left) logo->x = left;
      if (logo->x + w > right) logo->x = right - w;
    }
    if (logo->y + h > 570 || logo->y < 30) {
      logo->vy = -logo->vy;
      if (logo->y < 30) logo->y = 30;
      if (logo->y + h > 570) logo->y = 570 - h;
    }
  }
}

// The qualified call runs the engine's own handling on the shell and bypasses virtual dispatch, so
// an override in AMainWnd is not entered from here.
OClipControl* AGameWnd::OnMouseMove(int x, int y) { return shell->OEngine::OnMouseMove(x, y); }

int AGameWnd::OnRButtonDown(int, int) { return 0; }

int AGameWnd::OnRButtonUp(int, int) {
  if (!paused && Family() != 2) Pause();
  return 0;
}

OClipControl* AGameWnd::OnLButtonDown(int x, int y) {
  OClipControl* r = shell->OEngine::OnLButtonDown(x, y);
  // Assumed true, and taken back in the last branch when there was nothing to end.
  pressEndedOverlay = true;
  if (demoMode) {
    // The snapshot is put back only if the player has a game; without one, StopDemo asks for a new
    // game instead.
    StopDemo(playing);
  } else if (replaying) {
    StopReplay(true);
  } else if (paused && x < (Family() == 2 ? 560 : 600)) {
    Resume();
  } else {
    pressEndedOverlay = false;
  }
  // The click that ends a demo, a replay or the pause does nothing else: no button it went down
  // on is clicked by its release.
  if (pressEndedOverlay) shell->ReleasePresses();
  return r;
}

OClipControl* AGameWnd::OnLButtonUp(int x, int y) { return shell->OEngine::OnLButtonUp(x, y); }

// A key that ends a demo, a replay or the pause does nothing more: F1 while paused resumes and
// opens no help. The pause key does not resume; pressed during a pause it changes nothing.
int AGameWnd::OnKeyDown(int key, int) {
  if (demoMode) {
    StopDemo(playing);
  } else if (replaying) {
    StopReplay(true);
  } else if (paused && key != kPauseKey) {
    Resume();
  } else if (key == kPauseKey && !paused) {
    Pause();
  } else if (key == kF1) {
    ShowHelpDialog();
  }
  return 0;
}

int AGameWnd::OnKeyUp(int, int) { return 0; }
void AGameWnd::OnClick(OClipButton*) {}
void AGameWnd::OnChar(int, int) {}

void AGameWnd::OnChildClosed(OEngine* dialog, int result) {
  // Only the options dialog closed with result 0 counts. The cast guards the read of explosionBox,
  // as optionsDialog may be of another type; ApplyOptions runs either way.
  if (dialog == nullptr || dialog != optionsDialog || result != 0) return;
  if (auto* options = dynamic_cast<AOptionsWnd*>(optionsDialog)) explodeEffect = options->explosionBox->checked;
  ApplyOptions();
}

void AGameWnd::OnClipFinished(OClip*) {}
void AGameWnd::OnClipWaypoint(OClip*, PointSpeed) {}
void AGameWnd::OnClipPathDone(OClip*, PointSpeed) {}
void AGameWnd::OnStartupGame() {}
void AGameWnd::OnClose(int) {}

void AGameWnd::EndDemoOrReplay() {
  if (demoMode) StopDemo(playing);
  if (replaying) StopReplay(true);
}

void AGameWnd::SaveState() {
  EndDemoOrReplay();
  autosave = shell->globalAutosave;
  const tilebox::SavedCommonState common{autosave, level, scoreInProgress, newGameRequested};
  tilebox::WriteCommonKeys(stateStore, common, scoresTable);
  tilebox::SaveSaveFile(tilebox::StateFilePath(gameName, kind), stateStore);

  tilebox::SavedOptions options;
  options.skinSlots = skinSlots;
  options.speed = speed;
  options.explodeEffect = explodeEffect;
  OConfig optionsStore;
  tilebox::WriteOptions(optionsStore, options);
  // The state file is chosen by game name and kind, the options file by game name alone, so kinds
  // with the same gameName share their options.
  tilebox::SaveSaveFile(tilebox::OptionsFilePath(gameName), optionsStore);
}

void AGameWnd::LoadState(bool) {
  const std::string statePath = tilebox::StateFilePath(gameName, kind);
  const tilebox::KeyedFileState found = tilebox::ReadSaveFile(statePath, stateStore);
  bool failed = found != tilebox::KeyedFileState::kRead;
  // A damaged state file still holds the kind's top 10: the next save must not write over it.
  if (found == tilebox::KeyedFileState::kDamaged) platform::MoveAside(statePath, tilebox::kDamagedSuffix);
  tilebox::SavedCommonState common;
  if (!tilebox::ReadCommonKeys(stateStore, common, scoresTable)) failed = true;
  level = common.level;
  scoreInProgress = common.score;
  newGameRequested = common.newGameNeeded;
  autosave = common.autosave && shell->globalAutosave;
  // A file that could be read but has autosave off still supplies the level and the scores table;
  // only the game in progress is dropped, and the next Tick starts a new one.
  if (failed || !autosave) newGameRequested = true;

  OConfig optionsStore;
  tilebox::LoadSaveFile(tilebox::OptionsFilePath(gameName), optionsStore);
  tilebox::SavedOptions options;
  options.skinSlots = skinSlots;
  options.skinCount = skinCount;
  tilebox::ReadOptions(optionsStore, options, optionLimits);
  skinSlots = options.skinSlots;
  skinCount = options.skinCount;
  speed = options.speed;
  explodeEffect = options.explodeEffect;
  // Init made these labels before the level was known from the file, so they are made again with
  // the loaded one.
  RemakeKindLabels();
}

// The base only notes that a snapshot was asked for, and RestoreSnapshot does nothing; a family
// overrides both to keep and return its own game.
void AGameWnd::SaveSnapshot() { snapshotTaken = true; }
void AGameWnd::RestoreSnapshot() {}

void AGameWnd::StartDemo(bool withSnapshot) {
  if (paused) Resume();
  if (demoMode) return;
  if (replaying) {
    // The replay stops without restoring, and no new snapshot is taken: the one from before the
    // replay still holds the player's game, and a second would overwrite it with the replay's
    // position.
    StopReplay(false);
    withSnapshot = false;
  }
  RemakePlaybackLabels(demoLabel, "Demo mode");
  if (shell->panelPicture) shell->SetClipVisible(shell->panelPicture, false);
  shell->SortByDepth();
  if (withSnapshot) SaveSnapshot();
  demoMode = true;
  for (AClipString* label : {demoLabel, clickToLabel, playLabel}) CenterInPanel(label, true);
}

void AGameWnd::StopDemo(bool restore) {
  demoMode = false;
  if (restore) RestoreSnapshot();
  HideOverlay(demoLabel);
  HideOverlay(clickToLabel);
  HideOverlay(playLabel);
  if (shell->panelPicture) shell->SetClipVisible(shell->panelPicture, true);
  shell->RedrawAll();
  // A demo that ran with no player's game behind it has nothing to return to, so the next Tick
  // starts a new game.
  if (!playing) newGameRequested = true;
}

void AGameWnd::StartReplay(bool withSnapshot) {
  // One overlay at a time: the menu that offers the replay may have paused the game.
  if (paused) Resume();
  if (demoMode) {
    StopDemo(false);
    withSnapshot = false;
  }
  if (replaying) return;
  RemakePlaybackLabels(replayLabel, "Replaying");
  if (shell->panelPicture) shell->SetClipVisible(shell->panelPicture, false);
  if (withSnapshot) SaveSnapshot();
  replaying = true;
  for (AClipString* label : {replayLabel, clickToLabel, playLabel}) CenterInPanel(label, true);
}

void AGameWnd::StopReplay(bool restore) {
  replaying = false;
  if (restore) RestoreSnapshot();
  HideOverlay(replayLabel);
  HideOverlay(clickToLabel);
  HideOverlay(playLabel);
  if (shell->panelPicture) shell->SetClipVisible(shell->panelPicture, true);
  shell->RedrawAll();
}

void AGameWnd::ShowGameOver() {
  // The label belongs to the shell, so it can outlive this game window; one left from an earlier
  // game is deleted before the pointer is reused.
  delete shell->gameOverLabel;
  shell->gameOverLabel = new AClipString(fontClip, shell, 140, 170, "Game over!\n  \n Click to\n \n continue", -500,
                                         true, sparkClip, 0);
  shell->gameOverLabel->jitter = true;
  shell->gameOverLabel->hoverJitter = false;
  shell->gameOverLabel->clickable = false;
  shell->shellState = kShellGameOverLabel;
}

void AGameWnd::ApplyOptions() {}

void AGameWnd::Pause() {
  // Demo and replay end before the labels are made, since stopping them later would hide the
  // "Click to" and "play" lines that the pause shares with them.
  if (demoMode) StopDemo(true);
  if (replaying) StopReplay(true);
  if (paused) return;
  paused = true;
  RemakeOverlay(pauseLabel, fontClip, 180, 160, "Paused", -100000);
  RemakeOverlay(clickToLabel, fontClip, 160, 260, "Click to", -10000);
  RemakeOverlay(playLabel, fontClip, 200, 360, "play", -10000);
  theMusic.Stop();
  if (OClip* logo = shell->pauseLogo) {
    logo->x = 100;
    logo->y = 100;
    logo->z = -100;
    // Starts the logo up and to the left from (100, 100); Tick turns it round at the edges for as
    // long as paused is set.
    logo->vx = -2;
    logo->vy = -2;
    shell->SetClipVisible(logo, true);
  }
  shell->SortByDepth();
}

// Callers here check paused first: called at any other time, this would start a song if music is
// on and hide the two lines a running demo or replay uses.
void AGameWnd::Resume() {
  paused = false;
  HideOverlay(pauseLabel);
  HideOverlay(clickToLabel);
  HideOverlay(playLabel);
  if (musicOn != 0) theMusic.Play(RandomSongId);
  shell->HidePauseLogo();
}

void AGameWnd::AfterInit() {}
int AGameWnd::GetGameOverCode() { return 0; }
