// SpaceFacetRun::AFROptionsWnd: the sliding-gem options: difficulty, a picture-set preview per colour, speed.
#include "games/facetrun/FROptionsWnd.h"

#include <algorithm>
#include <cstdio>

#include "engine/ClipString.h"
#include "engine/Controls.h"
#include "engine/ProgressBar.h"
#include "engine/RadioGroup.h"
#include "games/facetrun/BoardRules.h"
#include "games/facetrun/Cube.h"
#include "games/facetrun/FacetRunWnd.h"
#include "shell/MainWnd.h"
#include "shell/ShellGlobals.h"

namespace SpaceFacetRun {

namespace {

// Lets the player choose a difficulty, a speed and one picture set per colour. Init builds the
// controls and notes which picture sets loaded, and Show copies the game window's settings into
// them. Clicks change only this screen's own state; the game window reads the choices back when
// the screen closes with result 0. A changed difficulty first goes through the restart dialog.
constexpr int kPictureSets = 6;

// Gives null when the list is too short: with one skin loaded, index 1 yields null instead of
// reading past the end.
OClip* ButtonSkin(std::size_t i) { return buttonSkins.size() > i ? buttonSkins[i] : nullptr; }

}  // namespace

AFROptionsWnd::AFROptionsWnd(OWindow* owner, int x, int y, int w, int h) : AOptionsWnd(owner, x, y, w, h) {}

// The bar and the group were built on this window and the previews were added to it, so all of
// them go while it still exists.
AFROptionsWnd::~AFROptionsWnd() {
  speedBar.reset();
  difficultyGroup.reset();
  for (OClip*& preview : previews) tilebox::DiscardClip(this, preview);
  previews.clear();
}

bool AFROptionsWnd::Init() {
  AOptionsWnd::Init();
  previewSets.clear();
  for (int colour = 1; colour <= kColourCount; ++colour) {
    auto* preview = new OClip();
    std::vector<int> sets;
    for (int set = 0; set < kPictureSets; ++set) {
      char path[64];
      // The set number comes before the colour: set 2 of colour 3 is read from
      // "clp/tumbletile/23.clp".
      std::snprintf(path, sizeof path, "clp/tumbletile/%d%d.clp", set, colour);
      OClip picture;
      std::unique_ptr<OClip> scaled(picture.Load(path) ? picture.MakeScaled(kCubeSize - 2, kCubeSize - 2, 1) : nullptr);
      if (scaled == nullptr || scaled->frames.empty()) {
        // Frame s stays picture set s: a set without its picture gets a blank frame and is never chosen.
        preview->AddFrame(new OBitmap(kCubeSize - 2, kCubeSize - 2));
        continue;
      }
      // The frame is a copy because the scaled clip is destroyed at the end of this pass.
      preview->AddFrame(new OBitmap(*scaled->frames[0]));
      // Sets are appended in increasing order, which the binary search in OnLButtonUp depends on.
      sets.push_back(set);
    }
    previewSets.push_back(sets);
    preview->x = 300 + (colour - 1) * (kCubeSize + 10);
    preview->y = 190;
    preview->z = -10;
    // The preview's frame number is the player's choice itself, so it must change only through
    // SetFrame.
    preview->stopped = true;
    preview->moving = false;
    AddClip(preview);
    // A clip the window did not take is freed here, but its null still goes into the list. That
    // keeps index c standing for colour c + 1 in previews, previewSets and the window's skinSlots.
    if (!ContainsClip(preview)) {
      delete preview;
      preview = nullptr;
    }
    previews.push_back(preview);
  }
  const int hitWidths[3] = {150, 150, 150};
  difficultyGroup = std::make_unique<ARadioGroup>(
      this, std::vector<OClip*>{ButtonSkin(1), ButtonSkin(1), ButtonSkin(1)}, 120, 30, -3, 5, hitWidths, true);
  speedBar = std::make_unique<AProgressBar>(this, 6, 290, 262, -1, 13, ButtonSkin(1));
  // A starting value only; Show replaces it with the game window's speed.
  speedBar->SetValue(3);
  return true;
}

// Needs the group and the bar that Init creates, because the labels take their places from them.
void AFROptionsWnd::CreateContents() {
  AOptionsWnd::CreateContents();
  auto label = [this](OClip* font, int x, int y, const char* text) {
    AddItem(MakeItem(font, x, y, text, false, false));
  };
  const char* names[3] = {"Novice", "Expert", "Master"};
  for (std::size_t i = 0; i < difficultyGroup->boxes.size() && i < 3; ++i) {
    const OClipCheckBox* box = difficultyGroup->boxes[i];
    AddItem(MakeItem(fontClip2, int(box->x) + 50, int(box->y) + 5, names[i], false, true));
  }
  label(fontClip4, 160, 200, "Skins");
  label(fontClip4, 160, 270, "Speed");
  label(fontClip4, 280, 305, "Low");
  label(fontClip4, speedBar->x + speedBar->rowWidth - 60, speedBar->y + speedBar->boxHeight + 10, "High");
}

void AFROptionsWnd::Show(OEngine** currentHolder) {
  // Without a game window the controls keep the values they last had.
  if (gameWindow != nullptr) {
    for (std::size_t c = 0; c < previews.size(); ++c) {
      const int set = c < gameWindow->skinSlots.size() ? gameWindow->skinSlots[c] : 0;
      if (previews[c] != nullptr) previews[c]->SetFrame(set, -1);
    }
    speedBar->SetValue(gameWindow->speed);
    // Both values start equal, so OnOk sees a difference only if the player picks another
    // difficulty after this.
    chosenDifficulty = shownDifficulty = gameWindow->level;
  }
  difficultyGroup->Select(chosenDifficulty);
  AOptionsWnd::Show(currentHolder);
}

OClipControl* AFROptionsWnd::OnLButtonUp(int x, int y) {
  OClipControl* hit = AOptionsWnd::OnLButtonUp(x, y);
  auto* box = dynamic_cast<OClipCheckBox*>(hit);
  // The box is null when the click hit something other than a check box.
  speedBar->OnClick(box);
  // Previews are placed relative to the window, so its origin is taken off first: with an origin
  // of 6, a click at x 316 becomes 310.
  const int px = x - originX;
  const int py = y - originY;
  for (std::size_t c = 0; c < previews.size(); ++c) {
    OClip* preview = previews[c];
    if (preview == nullptr || c >= previewSets.size() || previewSets[c].empty()) continue;
    if (px >= preview->x && px <= preview->x + preview->width && py >= preview->y && py <= preview->y + preview->height) {
      // The next set that has its picture, after the last the first.
      const std::vector<int>& sets = previewSets[c];
      // With sets {0, 2, 5}, frame 2 moves to 5 and frame 5 wraps to 0. A blank frame, say 3, also
      // moves on to 5, so a click always lands on a set that has its picture.
      const auto next = std::upper_bound(sets.begin(), sets.end(), preview->currentFrame);
      preview->SetFrame(next != sets.end() ? *next : sets.front(), -1);
    }
  }
  if (difficultyGroup->OnClick(box)) chosenDifficulty = difficultyGroup->selected;
  return hit;
}

// Only the difficulty is compared, so a change of speed or pictures alone closes the screen
// without asking for a restart.
void AFROptionsWnd::OnOk() {
  if (chosenDifficulty == shownDifficulty) {
    Close(0);
  } else {
    ShowRestartDialog();
  }
}

void AFROptionsWnd::OnChildClosed(OEngine* child, int result) {
  // Yes closes the screen (the common options do that); No puts the difficulty back.
  if (child != nullptr && child == restartDialog && result != 0) {
    chosenDifficulty = shownDifficulty;
    // The group is set again so that the marked box agrees with the restored value.
    difficultyGroup->Select(chosenDifficulty);
  }
  AOptionsWnd::OnChildClosed(child, result);
}

}  // namespace SpaceFacetRun
