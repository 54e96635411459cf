// SpaceGRush::AGRushWnd: the rotating-rows family's game window: name, picture choices, hint label, score counter, options.
#include "games/grush/GRushWnd.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/ClipNum.h"
#include "engine/ClipString.h"
#include "engine/ProgressBar.h"
#include "engine/Sound.h"
#include "engine/Window.h"
#include "games/grush/GRushGlobal.h"
#include "games/grush/GRushOptionsWnd.h"
#include "platform/Host.h"
#include "shell/MainWnd.h"
#include "shell/SavedGameState.h"
#include "shell/ShellGlobals.h"

namespace SpaceGRush {

namespace {

// Dresses the shell screen for this family and carries option values between the options screen,
// the window and the state store. The constructor moves the shell's labels and panel picture and
// the destructor puts them back, so the numbers in the two must stay matched. Init then loads
// sounds and makes the score counter. From there a registered part refreshes the counter whenever
// scoreInProgress and shownScore differ. AMyGame builds the play itself on top of this.
constexpr int kSoundCount = 4;
constexpr const char* kCanReplayKey = "Game.Options.CanReplay";
// LoadState puts these in place of saved choices that repeat, so the four values here must differ
// from one another.
constexpr int kFirstRunPictures[kMaxColours] = {5, 2, 4, 0};
constexpr int kStartPictures[kMaxColours] = {4, 2, 5, 0};
static_assert(kMaxScore == tilebox::kScoreMax, "the field's score stops where a saved score must");

// Moves a shell side label by (dx, dy) at depth -500, without animation.
void ShiftLabel(AClipString* label, int x, int dy) {
  // x is an absolute position while dy is added to where the label stands. A shift of -10 is
  // therefore undone by a later +10, but the old x has to be given outright.
  if (label != nullptr) label->MoveTo(x, label->boxY + dy, -500, false, 0);
}

}  // namespace

AGRushWnd::AGRushWnd(AMainWnd* owner) : AGameWnd(owner) {
  gameName = "GRush";
  skinCount = kMaxColours;
  optionLimits.maxSpeed = 4;  // the speed bar's five boxes
  optionLimits.maxSkin = 7;   // the quarter pictures' sequences
  optionsScreen = std::make_unique<AGRushOptionsWnd>(mainWindow, 6, 10, 780, 580);
  // A second pointer to the screen that does not own it; the destructor clears it before the
  // screen goes.
  optionsDialog = optionsScreen.get();
  optionsScreen->gameWindow = this;
  optionsScreen->Init();
  // The first function brings the counter up to date, and the second reports that nothing is left
  // to do once both scores are equal.
  parts.Add(
      [this](int) {
        if (scoreInProgress != shownScore) ShowScore();
      },
      [this] { return scoreInProgress == shownScore; });
  parts.AddText(hintLabel, false);
  optionsScreen->redrawMode = kRedrawDirty;
  hintLabel = std::make_unique<AClipString>(fontClip, shell, 590, 150, "SHOW\nSTEP", -500, true, sparkClip, 0);
  hintLabel->clickable = true;
  // Everything below rearranges the shell, so without one the window keeps just its own parts.
  if (shell == nullptr) return;
  shell->ShowFamilyBackground(shell->grushBackground, true);
  if (shell->defaultBackground != nullptr) shell->SetClipVisible(shell->defaultBackground, false);
  levelAnchor = {540, 100};
  modeAnchor = {540, 70};
  titleAnchor = {540, 40};
  scoreAnchor = {560, 260};
  overlayAnchor = {540, 140};
  ShiftLabel(shell->menuLabel, 590, -10);
  ShiftLabel(shell->moreGamesLabel, 570, -10);
  ShiftLabel(shell->makerLabel, 570, -10);
  if (shell->panelPicture != nullptr) {
    shell->panelPicture->x = 620;
    shell->panelPicture->y = 340;
    shell->panelPicture->z = 500;
  }
  shell->SortByDepth();
}

AGRushWnd::~AGRushWnd() {
  scoreCounter.reset();
  // Cleared before the screen is deleted, or the base class would be left with a dangling pointer
  // while its own destructor runs.
  if (optionsDialog == optionsScreen.get()) optionsDialog = nullptr;
  optionsScreen.reset();
  hintLabel.reset();
  for (int id = 0; id < kSoundCount; ++id) theSound.Unload(id);
  if (shell != nullptr) {
    shell->ShowFamilyBackground(shell->grushBackground, false);
    if (shell->defaultBackground != nullptr) shell->SetClipVisible(shell->defaultBackground, true);
    ShiftLabel(shell->menuLabel, 630, 10);
    ShiftLabel(shell->moreGamesLabel, 600, 10);
    ShiftLabel(shell->makerLabel, 600, 10);
    if (shell->panelPicture != nullptr) {
      shell->SetClipVisible(shell->panelPicture, true);
      shell->panelPicture->x = 660;
      shell->panelPicture->y = 120;
      shell->panelPicture->z = 500;
    }
  }
  // Undoes the fast music Init loaded for the Time kind.
  if (TimeKind()) LoadSlowMusic();
}

bool AGRushWnd::Init() {
  AGameWnd::Init();
  if (scoreLabel != nullptr) scoreLabel->MoveTo(620, scoreLabel->boxY, -100, false, 0);
  // This gives the slots their length of kMaxColours, and the family's pictures get the same
  // choices, so both agree before any saved state is read.
  skinSlots.assign(std::begin(kStartPictures), std::end(kStartPictures));
  std::copy(std::begin(kStartPictures), std::end(kStartPictures), grushGlobal().pictures.pictureChoices.begin());
  for (int id = 0; id < kSoundCount; ++id) {
    char path[32];
    std::snprintf(path, sizeof path, "wav/GRush/g%d.wav", id);
    theSound.Load(id, path);
  }
  if (TimeKind()) LoadFastMusic();
  scoreCounter = std::make_unique<AClipNum>(shell, fontClip2, 0, 8, scoreAnchor.x, scoreAnchor.y + 40, 2, -100);
  shownScore = 0;
  return true;
}

// shownScore follows even when there is no counter, so the part registered in the constructor
// still comes to rest.
void AGRushWnd::ShowScore() {
  if (scoreCounter != nullptr) scoreCounter->SetValue(scoreInProgress, false);
  shownScore = scoreInProgress;
}


void AGRushWnd::OnChildClosed(OEngine* dialog, int result) {
  // Other dialogs and other results end here, without the base call: a cancelled options screen
  // changes nothing.
  if (dialog == nullptr || dialog != optionsDialog || result != 0) return;
  if (optionsScreen == nullptr) {
    ShowError("Internal error!!!");
    platform::FatalExit(255);
  }
  if (optionsScreen->speedBar != nullptr) speed = optionsScreen->speedBar->value;
  level = optionsScreen->chosenDifficulty;
  for (int i = 0; i < kMaxColours && std::size_t(i) < skinSlots.size(); ++i) {
    // A picker that has no clip leaves its slot at the old choice.
    if (const OClip* picker = optionsScreen->previewClips[std::size_t(i)]) skinSlots[std::size_t(i)] = picker->currentSequence;
  }
  // The base call comes last, so it finds the new speed, level and pictures already in place.
  AGameWnd::OnChildClosed(dialog, result);
}

void AGRushWnd::SaveState() {
  // Written before the base call, so the flag is already in the store when the base saves.
  stateStore.SetInt(kCanReplayKey, canReplay ? 1 : 0);
  AGameWnd::SaveState();
}

void AGRushWnd::LoadState(bool optionsOnly) {
  AGameWnd::LoadState(optionsOnly);
  // The pickers never show one picture set twice, so a saved repeat (the all-zero choices of a
  // first run among them) would draw two colours alike: the choices are refused whole.
  std::vector<int> sorted = skinSlots;
  // Sorting brings equal choices side by side for adjacent_find: 4, 2, 5, 4 becomes 2, 4, 4, 5,
  // the pair of fours is found, and the slots become 5, 2, 4, 0.
  std::sort(sorted.begin(), sorted.end());
  const bool repeated = std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end();
  if (repeated && skinSlots.size() == std::size(kFirstRunPictures))
    skinSlots.assign(std::begin(kFirstRunPictures), std::end(kFirstRunPictures));
  canReplay = stateStore.GetInt(kCanReplayKey, 0) != 0;
  ShowScore();
}

void AGRushWnd::ShowPlaybackPanel(bool playback) {
  if (hintLabel != nullptr) {
    if (playback) {
      hintLabel->Hide();
    } else {
      hintLabel->Show();
    }
  }
  // The panel picture stays in sight under the demo and replay labels.
  if (playback && shell != nullptr && shell->panelPicture != nullptr) shell->SetClipVisible(shell->panelPicture, true);
}

void AGRushWnd::StartDemo(bool withSnapshot) {
  AGameWnd::StartDemo(withSnapshot);
  ShowPlaybackPanel(true);
}

void AGRushWnd::StopDemo(bool restore) {
  AGameWnd::StopDemo(restore);
  ShowPlaybackPanel(false);
}

void AGRushWnd::StartReplay(bool withSnapshot) {
  AGameWnd::StartReplay(withSnapshot);
  ShowPlaybackPanel(true);
}

void AGRushWnd::StopReplay(bool restore) {
  AGameWnd::StopReplay(restore);
  ShowPlaybackPanel(false);
}

void AGRushWnd::ShowGameOver() {
  AGameWnd::ShowGameOver();
  ShowScore();
  if (shell != nullptr) shell->RedrawDirty();
  // Offered for every finished game at this point; AMyGame::Tick withdraws it afterwards when the
  // recording overflowed, so its check has to follow this call.
  canReplay = true;
}

// Other kinds ignore the request and paused keeps its value, which AMyGame::Pause tests before it
// hides the fields.
void AGRushWnd::Pause() {
  if (TimeKind()) AGameWnd::Pause();
}

void AGRushWnd::Resume() {
  if (TimeKind()) AGameWnd::Resume();
}

}  // namespace SpaceGRush
