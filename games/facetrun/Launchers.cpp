// SpaceFacetRun::AFacetRunGame's launchers: their pictures, the launchers beside the board, the previews, the attempt labels.
#include <cstdio>
#include <string>

#include "engine/ClipString.h"
#include "engine/Controls.h"
#include "engine/Window.h"
#include "games/facetrun/BoardRules.h"
#include "games/facetrun/Cube.h"
#include "games/facetrun/FacetRunGame.h"
#include "games/facetrun/GameField.h"
#include "games/facetrun/Global.h"
#include "games/facetrun/MyButton.h"
#include "platform/Host.h"
#include "shell/MainWnd.h"
#include "shell/ShellGlobals.h"

namespace SpaceFacetRun {

namespace {

// Builds and removes what surrounds the board: a launcher for each position that may shoot, the
// previews of the next colours and the attempt labels. LoadLauncherClips comes first, since it
// fills the pictures that BuildLaunchers copies and sets the margins from which the board and the
// launchers are placed. The shell owns the launchers and previews once it has accepted them; the
// game keeps plain pointers, which RemoveLaunchers uses to take them away again.
constexpr double kLauncherDepth = -10;
constexpr double kPreviewDepth = -100;

// One launcher picture; a missing file ends the program after its message, the pictures so far deleted.
std::unique_ptr<OClipButton> LoadLauncherPicture(const char* pattern, int colourIndex, int set,
                                                 std::vector<std::unique_ptr<OClipButton>>& loaded) {
  char path[64];
  std::snprintf(path, sizeof path, pattern, colourIndex, set);
  auto picture = std::make_unique<OClipButton>();
  if (!picture->Load(path)) {
    loaded.clear();
    ShowError("Error: file %s not found!", path);
    platform::FatalExit(255);
  }
  return picture;
}

}  // namespace

void AFacetRunGame::LoadLauncherClips() {
  for (int i = 0; i < kColourCount; ++i) {
    // A colour without a skin slot uses picture set 0. Colour index 2 with set 1 loads
    // "clp/FacetRun/gbh2_1.clp".
    const int set = std::size_t(i) < skinSlots.size() ? skinSlots[std::size_t(i)] : 0;
    horizontalPictures.push_back(LoadLauncherPicture("clp/FacetRun/gbh%d_%d.clp", i, set, horizontalPictures));
    // Each picture overwrites the margin, so the last one loaded decides it.
    launcherHeight = horizontalPictures.back()->height;
    verticalPictures.push_back(LoadLauncherPicture("clp/FacetRun/gbv%d_%d.clp", i, set, verticalPictures));
    launcherWidth = verticalPictures.back()->width;
  }
}

void AFacetRunGame::FreeLauncherClips() {
  verticalPictures.clear();
  horizontalPictures.clear();
}

// Overwrites launcher entries and appends previews without freeing earlier ones, so
// RemoveLaunchers has to run before a rebuild.
void AFacetRunGame::BuildLaunchers() {
  if (field == nullptr || shell == nullptr || verticalPictures.size() < kColourCount ||
      horizontalPictures.size() < kColourCount) {
    return;
  }
  const BoardRules& rules = field->rules;
  struct SideOf {
    int side;
    int table;
    int colour;
    bool horizontal;
  };
  const SideOf sides[] = {{kTop, kTopTable, rules.currentColorUp, true},
                          {kBottom, kBottomTable, rules.currentColorDown, true},
                          {kRight, kRightTable, rules.currentColorRigth, false},
                          {kLeft, kLeftTable, rules.currentColorLeft, false}};
  for (const SideOf& s : sides) {
    for (int p = kFirstInterior; p <= kLastInterior; ++p) {
      const CellPos launch = LaunchCell(s.side, p);
      // Positions that cannot shoot now keep a null entry, which RemoveLaunchers skips. The colour
      // test protects the picture lookup below, which uses colour - 1.
      if (!rules.CanShoot(s.side, launch.row, launch.col) || s.colour < 1 || s.colour > kColourCount) continue;
      auto* launcher = new AMyButton(shell);
      const auto& pictures = s.horizontal ? horizontalPictures : verticalPictures;
      launcher->CopyFrom(pictures[std::size_t(s.colour - 1)].get());
      launcher->colourIndex = s.colour - 1;
      launcher->SetTransparency(0);
      launcher->pixelTest = true;
      launcher->moving = false;
      launcher->z = kLauncherDepth;
      const int w = launcher->width;
      const int h = launcher->height;
      switch (s.side) {
        case kTop:
          // p counts cells, so the picture's width has to match the cube size for launchers to
          // line up with columns. With w and launcherWidth both 40, p = 1 gives 40 + 12 + 40 + 12
          // = 104.
          launcher->x = p * w + 12 + launcherWidth + 12;
          launcher->y = 11;
          break;
        case kBottom:
          launcher->x = p * w + 12 + launcherWidth + 12;
          // Measured from the lower edge, so a taller picture starts higher: h = 40 gives y = 549.
          launcher->y = 593 - h - 4;
          break;
        case kRight:
          launcher->x = 590 - w;
          launcher->y = p * h + 11 + launcherHeight + 12;
          break;
        default:
          launcher->x = 12;
          launcher->y = p * h + 11 + launcherHeight + 12;
          break;
      }
      shell->AddControl(launcher);
      // The shell can turn a control down. It then does not own the launcher, which is deleted
      // here and never entered in the table.
      if (!shell->ContainsClip(launcher)) {
        delete launcher;
        continue;
      }
      Launcher(s.table, p) = launcher;
    }
  }
  auto preview = [this](int colour, double x, double y) {
    // A colour without a prototype shows no preview instead of reading outside cubePrototypes.
    if (colour < 1 || std::size_t(colour) > cubePrototypes.size()) return;
    auto* cube = new OClip();
    cube->CopyFrom(cubePrototypes[std::size_t(colour - 1)].get());
    cube->x = x;
    cube->y = y;
    cube->z = kPreviewDepth;
    cube->moving = false;
    shell->AddClip(cube);
    if (!shell->ContainsClip(cube)) {
      delete cube;
      return;
    }
    previewCubes.push_back(cube);
  };
  // The four previews form a cross, each on the side it belongs to; the other kinds show just
  // nextColorDown.
  if (FourPreviews()) {
    preview(rules.nextColorUp, 670, 260);
    preview(rules.nextColorLeft, 630, 290);
    preview(rules.nextColorRigth, 710, 290);
    preview(rules.nextColorDown, 670, 320);
  } else {
    preview(rules.nextColorDown, 617 + 20 + kCubeSize, 262 - 30 + kCubeSize);
  }
  launchersBuilt = true;
  // A negative FinalCount means that attempts are not limited, and no label is shown.
  if (rules.FinalCount >= 0) ShowAttempts();
}

void AFacetRunGame::RemoveLaunchers() {
  while (!previewCubes.empty()) {
    if (shell != nullptr) {
      // true has the shell delete the clip as well, so only the pointer is dropped afterwards;
      // without a shell the clip is deleted directly.
      shell->RemoveClip(previewCubes.back(), true);
    } else {
      delete previewCubes.back();
    }
    previewCubes.pop_back();
  }
  for (const int table : {kLeftTable, kRightTable, kTopTable, kBottomTable}) {
    auto& entries = launchers[std::size_t(table)];
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
      if (*it == nullptr) continue;
      if (shell != nullptr) {
        shell->RemoveControl(*it, true);
      } else {
        delete *it;
      }
      *it = nullptr;
    }
  }
  launchersBuilt = false;
}

void AFacetRunGame::ShowAttempts() {
  if (field == nullptr || field->rules.FinalCount < 0) {
    HideAttempts();
    return;
  }
  char text[64];
  std::snprintf(text, sizeof text, "You have %d attemps only!", field->rules.FinalCount);
  // One label near the top and one 65 pixels above the lower edge, at 535 when there is no shell
  // and 600 stands in for its height.
  const int ys[2] = {50, (shell != nullptr ? shell->height : 600) - 65};
  for (std::size_t i = 0; i < attemptsLabels.size(); ++i) {
    attemptsLabels[i] = std::make_unique<AClipString>(fontClip4, shell, 81, ys[i], text, -10, false, cubeSparkClip, 0);
    attemptsLabels[i]->hoverJitter = false;
  }
  SortAndRedraw(true);
}

}  // namespace SpaceFacetRun
