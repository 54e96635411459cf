// SpaceGRush::AGRushOptionsWnd: the rotating-rows options: speed, the four quarter pictures, difficulty.
#include "games/grush/GRushOptionsWnd.h"

#include <algorithm>

#include "engine/Clip.h"
#include "engine/ClipString.h"
#include "engine/Controls.h"
#include "engine/ProgressBar.h"
#include "engine/RadioGroup.h"
#include "games/grush/GRushWnd.h"
#include "shell/ShellGlobals.h"

namespace SpaceGRush {

namespace {

// Lets the player set speed, quarter pictures and difficulty on controls that stay apart from the
// running game. Show copies the game window's values in, clicks change the controls alone, and the
// game window reads them back in its OnChildClosed when the screen closes with result 0. Init
// makes the speed bar and the difficulty group, which CreateContents and Show use without a null
// check, so it has to run before them.
OClip* ButtonSkin(std::size_t i) { return buttonSkins.size() > i ? buttonSkins[i] : nullptr; }

}  // namespace

AGRushOptionsWnd::AGRushOptionsWnd(OWindow* owner, int x, int y, int w, int h) : AOptionsWnd(owner, x, y, w, h) {}

AGRushOptionsWnd::~AGRushOptionsWnd() {
  speedBar.reset();
  difficultyGroup.reset();
  previewClips = {};  // deleted with the screen's clips
}

bool AGRushOptionsWnd::Init() {
  AOptionsWnd::Init();
  for (std::size_t i = 0; i < previewClips.size(); ++i) {
    auto* clip = new OClip();
    // The pickers share one clip file; the sequence a picker stands on is the choice it holds.
    clip->Load("clp/GRush/bg7.clp");
    clip->x = 350 + double(i) * (clip->width + 10);
    clip->y = 220;
    clip->z = -10;
    clip->stopped = true;
    AddClip(clip);
    // A clip the screen did not take has no owner, so it is deleted here and its slot stays null.
    // Loops over the pickers have to allow for that.
    if (!ContainsClip(clip)) {
      delete clip;
      clip = nullptr;
    }
    previewClips[i] = clip;
  }
  const int hitWidths[3] = {150, 150, 150};
  difficultyGroup = std::make_unique<ARadioGroup>(
      this, std::vector<OClip*>{ButtonSkin(1), ButtonSkin(1), ButtonSkin(1)}, 110, 30, -1, 5, hitWidths, true);
  speedBar = std::make_unique<AProgressBar>(this, 5, 350, 262, -1, 5, ButtonSkin(1));
  speedBar->SetValue(3);
  return true;
}

void AGRushOptionsWnd::CreateContents() {
  AOptionsWnd::CreateContents();
  auto label = [this](OClip* font, int x, int y, const char* text, bool jitter) {
    AddItem(MakeItem(font, x, y, text, false, jitter));
  };
  label(fontClip4, 220, 270, "Speed", false);
  const int below = speedBar->y + speedBar->boxHeight + 10;
  label(fontClip4, 350, below, "Low", false);
  label(fontClip4, speedBar->x + speedBar->rowWidth - 70, below, "High", false);
  label(fontClip4, 220, 220, "Skins", false);
  const char* names[3] = {"Novice", "Expert", "Master"};
  for (std::size_t i = 0; i < difficultyGroup->boxes.size() && i < 3; ++i) {
    const OClipCheckBox* box = difficultyGroup->boxes[i];
    label(fontClip2, int(box->x) + 50, int(box->y) + 5, names[i], true);
  }
}

void AGRushOptionsWnd::Show(OEngine** currentHolder) {
  if (gameWindow != nullptr) {
    speedBar->SetValue(gameWindow->speed);
    for (std::size_t i = 0; i < previewClips.size(); ++i) {
      if (previewClips[i] != nullptr && i < gameWindow->skinSlots.size())
        previewClips[i]->SetFrame(0, gameWindow->skinSlots[i]);
    }
    chosenDifficulty = gameWindow->level;
  }
  difficultyGroup->Select(chosenDifficulty);
  // Kept beside the choice so that OnOk can tell whether the difficulty was changed since the
  // screen opened.
  shownDifficulty = chosenDifficulty;
  AOptionsWnd::Show(currentHolder);
}

// Steps forward with wrap-around past sets the other pickers show. With 8 sets and pickers on 4,
// 2, 5 and 0, a click on the first passes 5, which is taken, and stops at 6. The picker must not
// be null.
void AGRushOptionsWnd::NextPicture(std::size_t picker) {
  OClip* clip = previewClips[picker];
  const int count = int(clip->sequences.size());
  if (count <= 0) return;
  auto shownElsewhere = [&](int sequence) {
    for (std::size_t j = 0; j < previewClips.size(); ++j)
      if (j != picker && previewClips[j] != nullptr && previewClips[j]->currentSequence == sequence) return true;
    return false;
  };
  int sequence = clip->currentSequence;
  // With fewer sets than pickers no free one may exist: stop after one round.
  for (int tries = 0; tries < count; ++tries) {
    sequence = (sequence + 1) % count;
    if (!shownElsewhere(sequence)) break;
  }
  clip->SetFrame(0, sequence);
}

OClipControl* AGRushOptionsWnd::OnLButtonUp(int x, int y) {
  OClipControl* hit = AOptionsWnd::OnLButtonUp(x, y);
  // The picker positions are relative to the screen, so its origin comes off the mouse position
  // first.
  const int px = x - originX;
  const int py = y - originY;
  for (std::size_t i = 0; i < previewClips.size(); ++i) {
    const OClip* clip = previewClips[i];
    if (clip == nullptr) continue;
    if (px >= clip->x && px <= clip->x + clip->width && py >= clip->y && py <= clip->y + clip->height) NextPicture(i);
  }
  // The cast gives null when the click hit something other than a check box, and both controls are
  // still called with it.
  auto* box = dynamic_cast<OClipCheckBox*>(hit);
  speedBar->OnClick(box);
  if (difficultyGroup->OnClick(box)) chosenDifficulty = difficultyGroup->selected;
  return hit;
}

// Result 0 makes the game window take the values over. A changed difficulty asks about a restart
// first.
void AGRushOptionsWnd::OnOk() {
  if (chosenDifficulty == shownDifficulty) {
    Close(0);
  } else {
    ShowRestartDialog();
  }
}

void AGRushOptionsWnd::OnCancel() { AOptionsWnd::OnCancel(); }

void AGRushOptionsWnd::OnChildClosed(OEngine* child, int result) {
  // Yes closes the screen (the common options do that); No puts the difficulty back.
  if (child != nullptr && child == restartDialog && result != 0) {
    chosenDifficulty = shownDifficulty;
    difficultyGroup->Select(chosenDifficulty);
  }
  AOptionsWnd::OnChildClosed(child, result);
}

}  // namespace SpaceGRush
