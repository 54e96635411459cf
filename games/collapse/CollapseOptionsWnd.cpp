// SpaceCollapse::ACollapseOptionsWnd: the tile-collapse options: speed, skin previews, difficulty, start level.
#include "games/collapse/CollapseOptionsWnd.h"

#include <string>

#include "engine/ClipString.h"
#include "engine/Controls.h"
#include "engine/ProgressBar.h"
#include "engine/RadioGroup.h"
#include "games/collapse/CollapseWnd.h"
#include "games/collapse/Global.h"
#include "games/collapse/ShellFieldScreen.h"
#include "shell/MainWnd.h"
#include "shell/ShellGlobals.h"

namespace SpaceCollapse {

namespace {

// Builds and runs an options screen whose edits reach the game at different moments. Init makes
// the controls and preview clips, Show loads the game's current values into them, and
// CreateContents adds the labels around them, so Init has to come first. A mouse release writes
// the speed to the game at once, while difficulty and start level wait in the window's own fields.
// OK compares those two with their starting values: a difference opens the restart dialog,
// otherwise the screen closes with 0. Closing with 0 is what stores the start level, and only for
// game kind 4.
OClip* ButtonSkin(std::size_t i) { return buttonSkins.size() > i ? buttonSkins[i] : nullptr; }

}  // namespace

ACollapseOptionsWnd::ACollapseOptionsWnd(OWindow* owner, int x, int y, int w, int h)
    : AOptionsWnd(owner, x, y, w, h) {}

// The preview clips go before the pictures, because their frames were made from those pictures
// with ShareFrom.
ACollapseOptionsWnd::~ACollapseOptionsWnd() {
  speedBar.reset();
  difficultyGroup.reset();
  for (OClip*& clip : previewClips) {
    tilebox::DiscardClip(this, clip);
    clip = nullptr;
  }
  tilebox::DiscardControl(this, levelDownButton);
  tilebox::DiscardControl(this, levelUpButton);
  levelDownButton = levelUpButton = nullptr;
  levelText = nullptr;  // an item of the screen, deleted with the items
  for (auto& picture : previewPictures) picture.reset();
}

// True only with a game window present, so code behind this check may use gameWindow without a
// null test of its own.
bool ACollapseOptionsWnd::ClassicKind() const { return gameWindow != nullptr && gameWindow->kind == 4; }

bool ACollapseOptionsWnd::Init() {
  AOptionsWnd::Init();
  const int hitWidths[3] = {150, 150, 150};
  difficultyGroup = std::make_unique<ARadioGroup>(
      this, std::vector<OClip*>{ButtonSkin(1), ButtonSkin(1), ButtonSkin(1)}, 80, 20, -3, 12, hitWidths, true);
  speedBar = std::make_unique<AProgressBar>(this, 5, 300, 302, -1, 5, ButtonSkin(1));
  speedBar->SetValue(3);
  levelDownButton = new OClipButton();
  levelDownButton->CopyFrom(ButtonSkin(3));
  // Pins the button's right edge at 510 whatever its width: a width of 30 gives x = 480. With the
  // other button starting at 560, a gap of 50 stays for the level number.
  levelDownButton->x = 510 - levelDownButton->width;
  levelDownButton->y = 197;
  levelDownButton->z = -10;
  levelUpButton = new OClipButton();
  levelUpButton->CopyFrom(ButtonSkin(2));
  levelUpButton->x = 560;
  levelUpButton->y = 197;
  levelUpButton->z = -10;
  AddControl(levelDownButton);
  AddControl(levelUpButton);
  OClip* const* table = collapseGlobal.clipTable;
  for (int i = 0; i < 36; ++i) {
    // A missing table or entry leaves its picture null, and the frame loop below then adds nothing
    // for it.
    if (table == nullptr || table[i] == nullptr) continue;
    OClip* scaled = table[i]->MakeScaled(40, 40, 1);
    if (scaled != nullptr && !scaled->frames.empty()) {
      // Copies the first scaled frame, since the scaled clip itself is deleted right after.
      previewPictures[std::size_t(i)] = std::make_unique<OBitmap>(*scaled->frames[0]);
    }
    delete scaled;
  }
  for (int c = 0; c < kColourCount; ++c) {
    auto* clip = new OClip();
    for (int s = 0; s < kColourCount; ++s) {
      const OBitmap* picture = previewPictures[std::size_t(s * 6 + c)].get();
      // Each picture becomes two consecutive frames, so with all pictures present skin s starts at
      // frame 2 * s. That is why the skin number is doubled in SetFrame and a click advances by 2.
      for (int twice = 0; twice < 2 && picture != nullptr; ++twice) {
        auto* frame = new OBitmap();
        frame->ShareFrom(picture);
        clip->AddFrame(frame);
      }
    }
    clip->x = 300 + 50 * c;
    clip->y = 240;
    clip->z = collapseGlobal.pieceDepth;
    clip->visible = true;
    clip->stopped = true;
    clip->moving = false;
    clip->SetFrame(collapseGlobal.skins[c] * 2, -1);
    AddClip(clip);
    // A clip the window did not take in would have no owner, so it is deleted here and its slot
    // stays null; later loops test for that.
    if (!ContainsClip(clip)) {
      delete clip;
      clip = nullptr;
    }
    previewClips[std::size_t(c)] = clip;
  }
  return true;
}

void ACollapseOptionsWnd::CreateContents() {
  AOptionsWnd::CreateContents();
  auto label = [this](OClip* font, int x, int y, const char* text) {
    AddItem(MakeItem(font, x, y, text, false, false));
  };
  label(fontClip4, 170, 310, "Speed");
  label(fontClip4, 170, 250, "Skins");
  // Both speed labels take their position from the bar's geometry and so follow it if Init places
  // it elsewhere.
  label(fontClip4, 300, speedBar->y + speedBar->boxHeight + 10, "Low");
  label(fontClip4, speedBar->x + speedBar->rowWidth - 80, speedBar->y + speedBar->boxHeight + 10, "High");
  difficultyGroup->SetX(80);
  const char* names[3] = {"Novice", "Expert", "Master"};
  for (std::size_t i = 0; i < difficultyGroup->boxes.size() && i < 3; ++i) {
    const OClipCheckBox* box = difficultyGroup->boxes[i];
    label(fontClip2, int(box->x) + 50, int(box->y) + 5, names[i]);
  }
  // Cleared before the rebuild, since RebuildLevelText would otherwise pass the previous contents'
  // item to RemoveItem.
  levelText = nullptr;
  if (ClassicKind()) {
    // Its letters drawn closer where they would reach the level's down button.
    AClipString* startWith = MakeItem(fontClip4, 170, 197, "Start with Level", false, false);
    if (levelDownButton != nullptr) FitText(*startWith, int(levelDownButton->x) - 6, startWith->z);
    AddItem(startWith);
    RebuildLevelText();
  }
}

void ACollapseOptionsWnd::RebuildLevelText() {
  if (levelText != nullptr) RemoveItem(levelText);
  levelText = nullptr;
  // Both buttons are needed because the text's x is computed from their positions.
  if (levelDownButton == nullptr || levelUpButton == nullptr) return;
  const std::string text = std::to_string(ShownLevel(startLevel));
  levelText = MakeItem(fontClip2, 0, 197, text.c_str(), false, false);
  const int textWidth = levelText->boxWidth;
  const int x = int(levelDownButton->width + levelDownButton->x +
                    (levelUpButton->x - levelDownButton->x - textWidth) / 2);
  levelText->MoveTo(x, 197, -10, false, 0);
  AddItem(levelText);
}

void ACollapseOptionsWnd::Show(OEngine** currentHolder) {
  AGameWnd* running = shellScreen != nullptr ? shellScreen->Game() : nullptr;
  // When the running game is of another type, the cast gives null and gameWindow keeps its earlier
  // value.
  if (auto* game = dynamic_cast<ACollapseWnd*>(running)) gameWindow = game;
  if (gameWindow != nullptr) {
    speedBar->SetValue(gameWindow->speed);
    chosenDifficulty = gameWindow->level;
  }
  difficultyGroup->Select(chosenDifficulty);
  // Remembers the starting difficulty, which OnOk compares against and a No in the restart dialog
  // restores.
  shownDifficulty = chosenDifficulty;
  for (int c = 0; c < kColourCount; ++c) {
    if (previewClips[std::size_t(c)] != nullptr) previewClips[std::size_t(c)]->SetFrame(collapseGlobal.skins[c] * 2, -1);
  }
  const bool classic = ClassicKind();
  SetClipVisible(levelDownButton, classic);
  SetClipVisible(levelUpButton, classic);
  if (classic) startLevel = gameWindow->CollapseLevelNum;
  AOptionsWnd::Show(currentHolder);
}

// Repeats the hiding done in Show on each tick, so the level buttons stay hidden outside kind 4
// even if other code makes them visible.
void ACollapseOptionsWnd::Tick(int elapsedMs) {
  if (!ClassicKind()) {
    SetClipVisible(levelDownButton, false);
    SetClipVisible(levelUpButton, false);
  }
  AFramedWnd::Tick(elapsedMs);
}

OClipControl* ACollapseOptionsWnd::OnLButtonDown(int x, int y) { return AFramedWnd::OnLButtonDown(x, y); }

OClipControl* ACollapseOptionsWnd::OnLButtonUp(int x, int y) {
  OClipControl* hit = AOptionsWnd::OnLButtonUp(x, y);
  // Null when the release hit something other than a check box; the speed bar and the difficulty
  // group are still called with it.
  auto* box = dynamic_cast<OClipCheckBox*>(hit);
  speedBar->OnClick(box);
  if (gameWindow != nullptr) gameWindow->speed = speedBar->value;
  if (difficultyGroup->OnClick(box)) chosenDifficulty = difficultyGroup->selected;
  // Clip positions are relative to the window, so its origin is taken off first. Previews stand 50
  // apart with pictures scaled to 40: the third covers 400 to 440 and the fourth starts at 450, so
  // one release changes one preview at most.
  const int px = x - originX;
  const int py = y - originY;
  for (OClip* clip : previewClips) {
    if (clip == nullptr) continue;
    if (px >= clip->x && px <= clip->x + clip->width && py >= clip->y && py <= clip->y + clip->height) {
      clip->SetFrame(clip->currentFrame + 2, -1);
    }
  }
  return hit;
}

void ACollapseOptionsWnd::OnClick(OClipButton* button) {
  AFramedWnd::OnClick(button);
  if (button == nullptr) return;
  // The two bounds keep a stepped index within 0 to 5; at a bound the click only redraws the same
  // number.
  if (button == levelUpButton && startLevel < 5) ++startLevel;
  if (button == levelDownButton && startLevel > 0) --startLevel;
  if (button == levelUpButton || button == levelDownButton) RebuildLevelText();
}

void ACollapseOptionsWnd::OnOk() {
  // The start level counts only in kind 4, the one mode where it can be edited here. While the
  // dialog is open, the window stays up and nothing is stored yet.
  const bool changed = chosenDifficulty != shownDifficulty ||
                       (ClassicKind() && gameWindow != nullptr && startLevel != gameWindow->CollapseLevelNum);
  if (changed) {
    ShowRestartDialog();
  } else {
    Close(0);
  }
}

void ACollapseOptionsWnd::OnCancel() { AOptionsWnd::OnCancel(); }

void ACollapseOptionsWnd::OnChildClosed(OEngine* child, int result) {
  // Yes closes the screen (the common options do that); No puts back what it asked about: the
  // difficulty and, in Classic, the start level (the rebuilt contents show it).
  if (child != nullptr && child == restartDialog && result != 0) {
    chosenDifficulty = shownDifficulty;
    difficultyGroup->Select(chosenDifficulty);
    if (ClassicKind()) startLevel = gameWindow->CollapseLevelNum;
  }
  AOptionsWnd::OnChildClosed(child, result);
}

void ACollapseOptionsWnd::Close(int result) {
  // The item belongs to the screen's contents, so the pointer is dropped before the base class
  // closes the window.
  levelText = nullptr;
  // Only the Classic mode shows the start level: another mode's OK keeps the one carried to Classic.
  if (result == 0 && gameWindow != nullptr && ClassicKind()) gameWindow->CollapseLevelNum = startLevel;
  AFramedWnd::Close(result);
}

}  // namespace SpaceCollapse
