// SpaceCollapse::ACollapseWnd: the tile-collapse family's game window: name, sounds, score counter, options.
#pragma once

#include <memory>

#include "shell/GameWnd.h"

class AClipNum;

namespace SpaceCollapse {

class ACollapseOptionsWnd;

class ACollapseWnd : public AGameWnd {
 public:
  explicit ACollapseWnd(AMainWnd* owner);
  ~ACollapseWnd() override;

  void OnChildClosed(OEngine* dialog, int result) override;
  void SaveState() override;
  void LoadState(bool optionsOnly) override;
  bool Init() override;

  // Start-level index of the Classic mode, 0-5.
  int CollapseLevelNum = 0;
  std::unique_ptr<AClipNum> scoreCounter;
  // The score the counter shows (it starts at 0 with every window).
  int shownScore = 0;
  // The family options screen, also the shell's options window while this window lives.
  ACollapseOptionsWnd* optionsScreen = nullptr;

 protected:
  // Shows the score in progress on the counter when it differs from the value last shown.
  void ShowScoreInProgress();
  // Kinds that push rows in and pause: Collapse and Classic.
  bool RowsKind() const { return kind == 1 || kind == 4; }
};

}  // namespace SpaceCollapse
