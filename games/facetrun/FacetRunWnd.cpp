// SpaceFacetRun::AFacetRunWnd: the sliding-gem family's window layer: name, sounds, score counter, the "UNDO" label, options.
#include "games/facetrun/FacetRunWnd.h"

#include <cstdio>

#include "engine/ClipNum.h"
#include "engine/ClipString.h"
#include "engine/ProgressBar.h"
#include "engine/Sound.h"
#include "engine/Window.h"
#include "games/facetrun/BoardRules.h"
#include "games/facetrun/FROptionsWnd.h"
#include "games/facetrun/Global.h"
#include "platform/Host.h"
#include "shell/MainWnd.h"
#include "shell/ShellGlobals.h"

namespace SpaceFacetRun {

namespace {

// The score the counter shows, for every window of the family.
int shownScore = 0;

}  // namespace

// Sets the family's limits and builds the options screen, which needs gameWindow before Show can
// read the settings. The score counter and the undo label come later, in Init.
AFacetRunWnd::AFacetRunWnd(AMainWnd* owner) : AGameWnd(owner) {
  gameName = "FacetRun";
  skinCount = 6;
  optionLimits.maxSpeed = 5;
  // The highest set number, not the count: six sets are numbered 0 to 5.
  optionLimits.maxSkin = 5;
  optionsScreen = new AFROptionsWnd(mainWindow, 6, 10, 780, 580);
  optionsDialog = optionsScreen;
  optionsScreen->gameWindow = this;
  optionsScreen->Init();
  parts.Add(
      [this](int) {
        // The counter is touched only when the score differs from the last one shown. The next
        // function uses the same comparison to report that nothing is left to update.
        if (scoreInProgress == shownScore) return;
        if (scoreCounter != nullptr) scoreCounter->SetValue(scoreInProgress, false);
        shownScore = scoreInProgress;
      },
      [this] { return scoreInProgress == shownScore; });
  parts.AddText(undoLabel, false);
  optionsScreen->redrawMode = kRedrawDirty;
  // Makes the first ApplyOptions load the pictures for the chosen sets.
  rebuildNeeded = true;
  if (shell != nullptr) {
    shell->ShowFamilyBackground(shell->facetrunBackground, true);
    if (shell->defaultBackground != nullptr) shell->SetClipVisible(shell->defaultBackground, false);
  }
  overlayAnchor.y += 15;
}

AFacetRunWnd::~AFacetRunWnd() {
  scoreCounter.reset();
  // Both pointers can name the same screen, so the shared one is cleared before the screen is
  // deleted and no dangling pointer is left to the base class.
  if (optionsDialog == optionsScreen) optionsDialog = nullptr;
  delete optionsScreen;
  optionsScreen = nullptr;
  undoLabel.reset();
  // Covers the same range of ids that Init loads.
  for (int id = kLaunchSound; id <= kColourClearedSound; ++id) theSound.Unload(id);
  facetRunGlobals.explodeEffect = false;
  if (shell != nullptr) {
    shell->ShowFamilyBackground(shell->facetrunBackground, false);
    // Undoes the constructor's background swap and shows the panel picture again, which a move or
    // a demo may have hidden.
    if (shell->defaultBackground != nullptr) shell->SetClipVisible(shell->defaultBackground, true);
    if (shell->panelPicture != nullptr) shell->SetClipVisible(shell->panelPicture, true);
  }
}

bool AFacetRunWnd::Init() {
  for (int id = kLaunchSound; id <= kColourClearedSound; ++id) {
    char path[40];
    // File numbers count from the first id, so the launch sound is g0.wav.
    std::snprintf(path, sizeof path, "wav/FacetRun/g%d.wav", id - kLaunchSound);
    theSound.Load(id, path);
  }
  // Set before the base Init and before the counter, which sits 30 below it: at 400 with four
  // previews, otherwise at 370.
  scoreAnchor.y = FourPreviews() ? 370 : 340;
  AGameWnd::Init();
  scoreCounter =
      std::make_unique<AClipNum>(shell, fontClip2, 0, 8, scoreAnchor.x - 10, scoreAnchor.y + 30, -1, -100);
  undoLabel = std::make_unique<AClipString>(fontClip, shell, 620, 160, "UNDO", -100, false, sparkClip, 0);
  undoLabel->clickable = true;
  return true;
}

void AFacetRunWnd::ShowUndo(bool on) {
  if (undoLabel == nullptr) return;
  if (on) {
    undoLabel->Show();
  } else {
    undoLabel->Hide();
  }
}


OClipControl* AFacetRunWnd::OnLButtonUp(int x, int y) {
  if (undoLabel != nullptr && undoLabel->shown && undoLabel->HitTest(x, y) && snapshotTaken) {
    // RestoreSnapshot tests snapshotTaken, so the flag is cleared only afterwards. Clearing it
    // makes the undo point good for one use.
    RestoreSnapshot();
    snapshotTaken = false;
    undoLabel->Explode();
    if (shell != nullptr && shell->panelPicture != nullptr) shell->SetClipVisible(shell->panelPicture, true);
  }
  return AGameWnd::OnLButtonUp(x, y);
}

// Result 0 of the options screen means its choices are accepted, and they are copied into the
// window here; other results leave the settings alone. The base class is called last, when the new
// values are in place.
void AFacetRunWnd::OnChildClosed(OEngine* dialog, int result) {
  if (dialog != nullptr && dialog == optionsDialog && result == 0) {
    if (optionsScreen == nullptr) {
      ShowError("Internal error!!!");
      platform::FatalExit(255);
    }
    if (optionsScreen->speedBar != nullptr) speed = optionsScreen->speedBar->value;
    level = optionsScreen->chosenDifficulty;
    // Raised again below only if a set really changed, so a new speed alone does not reload
    // pictures.
    rebuildNeeded = false;
    for (std::size_t c = 0; c < skinSlots.size() && c < optionsScreen->previews.size(); ++c) {
      // A colour without a preview keeps its set. With slots {0, 2} and previews at frames 0 and
      // 5, only the second slot changes, and that asks for a rebuild.
      const int set = optionsScreen->previews[c] != nullptr ? optionsScreen->previews[c]->currentFrame : skinSlots[c];
      if (set != skinSlots[c]) {
        skinSlots[c] = set;
        rebuildNeeded = true;
      }
    }
  }
  AGameWnd::OnChildClosed(dialog, result);
}

void AFacetRunWnd::StartDemo(bool withSnapshot) {
  AGameWnd::StartDemo(withSnapshot);
  // The undo point belongs to the player's game, so its label is hidden while the demo plays.
  ShowUndo(false);
}

void AFacetRunWnd::StartReplay(bool withSnapshot) {
  AGameWnd::StartReplay(withSnapshot);
  ShowUndo(false);
}

}  // namespace SpaceFacetRun
