// SpaceCollapse::ACollapseWnd: the tile-collapse family's game window: name, sounds, score counter, options.
#include "games/collapse/CollapseWnd.h"

#include <cstdio>

#include "engine/ClipNum.h"
#include "engine/ProgressBar.h"
#include "engine/Sound.h"
#include "engine/Window.h"
#include "games/collapse/CollapseOptionsWnd.h"
#include "games/collapse/Global.h"
#include "platform/Host.h"
#include "shell/MainWnd.h"
#include "shell/ShellGlobals.h"

namespace SpaceCollapse {

namespace {

// Runs the window around a tile-collapse game: it loads nine sounds, shows the running score on a
// number clip and passes choices from the options screen into the game state. The constructor sets
// limits and registers the score refresh, and Init then builds the counter and the options screen,
// so kind must be set before Init runs. Closing the options dialog with result 0 copies its
// choices into the window and the shared collapseGlobal. SaveState and LoadState carry the start
// level through stateStore.
constexpr int kFirstSound = 11;
constexpr int kLastSound = 19;
constexpr const char* kLevelKey = "Game.Options.CollapseLevelNum";

}  // namespace

ACollapseWnd::ACollapseWnd(AMainWnd* owner) : AGameWnd(owner) {
  gameName = "tumbletile";
  skinCount = 6;
  canReplay = false;
  optionLimits.maxSpeed = 4;  // the speed bar's five boxes
  optionLimits.maxSkin = 5;
  scoreAnchor.x -= 10;
  scoreAnchor.y += 25;
  // The first callback pushes a changed score to the counter, and the second tells whether the
  // counter is already up to date.
  parts.Add([this](int) { ShowScoreInProgress(); }, [this] { return scoreInProgress == shownScore; });
}

ACollapseWnd::~ACollapseWnd() {
  scoreCounter.reset();
  // The shell's pointer is dropped before the delete, so it never refers to a destroyed options
  // screen.
  if (optionsDialog == optionsScreen) optionsDialog = nullptr;
  delete optionsScreen;
  optionsScreen = nullptr;
  for (int id = kFirstSound; id <= kLastSound; ++id) theSound.Unload(id);
  if (RowsKind()) LoadSlowMusic();
  if (shell != nullptr && shell->panelPicture != nullptr) {
    shell->SetClipVisible(shell->panelPicture, true);
    shell->panelPicture->y = 140;
    shell->panelPicture->z = -10;
  }
}

bool ACollapseWnd::Init() {
  if (kind == 3) scoreAnchor.y += 20;
  for (int id = kFirstSound; id <= kLastSound; ++id) {
    char path[40];
    // Ids 11 to 19 map to g1.wav to g9.wav; id 13, for example, loads g3.wav.
    std::snprintf(path, sizeof path, "wav/tumbletile/g%d.wav", id - kFirstSound + 1);
    theSound.Load(id, path);
  }
  if (RowsKind()) LoadFastMusic();
  AGameWnd::Init();
  // Set again after the base Init, so the value holds whatever that call did to it.
  canReplay = false;
  scoreCounter = std::make_unique<AClipNum>(shell, fontClip2, 0, 8, scoreAnchor.x, scoreAnchor.y + 30, -1, -100);
  optionsScreen = new ACollapseOptionsWnd(mainWindow, 6, 10, 780, 580);
  optionsDialog = optionsScreen;
  optionsScreen->gameWindow = this;
  optionsScreen->Init();
  optionsScreen->redrawMode = kRedrawDirty;
  if (shell != nullptr && shell->panelPicture != nullptr) {
    shell->panelPicture->y = 147;
    shell->panelPicture->z = -10;
  }
  CollapseLevelNum = 0;
  return true;
}

void ACollapseWnd::ShowScoreInProgress() {
  // Without a counter shownScore stays unchanged, so the score is still pending once Init has made
  // one.
  if (scoreInProgress == shownScore || scoreCounter == nullptr) return;
  scoreCounter->SetValue(scoreInProgress, false);
  shownScore = scoreInProgress;
}

void ACollapseWnd::OnChildClosed(OEngine* dialog, int result) {
  if (dialog != nullptr && dialog == optionsDialog && result == 0) {
    if (optionsScreen == nullptr) {
      ShowError("Internal error!!!");
      platform::FatalExit(255);
    }
    // The choices are stored before the base handler runs at the end, so it already sees the new
    // values. A missing speed bar keeps the current speed.
    speed = optionsScreen->speedBar != nullptr ? optionsScreen->speedBar->value : speed;
    level = optionsScreen->chosenDifficulty;
    if (kind == 4) CollapseLevelNum = optionsScreen->startLevel;
    for (int c = 0; c < kColourCount; ++c) {
      // Two neighbouring frames belong to one skin: frames 6 and 7 both give skin 3.
      if (optionsScreen->previewClips[c] != nullptr) collapseGlobal.skins[c] = optionsScreen->previewClips[c]->currentFrame / 2;
    }
  }
  AGameWnd::OnChildClosed(dialog, result);
}

void ACollapseWnd::SaveState() {
  stateStore.SetInt(kLevelKey, CollapseLevelNum);
  skinSlots.assign(std::begin(collapseGlobal.skins), std::end(collapseGlobal.skins));
  AGameWnd::SaveState();
}

void ACollapseWnd::LoadState(bool optionsOnly) {
  AGameWnd::LoadState(optionsOnly);
  CollapseLevelNum = stateStore.GetInt(kLevelKey, 0);
  // A stored level outside 0-5 falls back to 0, so 6 becomes 0 and not 5.
  if (CollapseLevelNum < 0 || CollapseLevelNum > 5) CollapseLevelNum = 0;
}

}  // namespace SpaceCollapse
