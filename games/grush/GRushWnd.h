// SpaceGRush::AGRushWnd: the rotating-rows family's game window: name, picture choices, hint label, score counter, options.
#pragma once

#include <memory>

#include "shell/GameWnd.h"

class AClipNum;
class AClipString;

namespace SpaceGRush {

class AGRushOptionsWnd;

class AGRushWnd : public AGameWnd {
 public:
  explicit AGRushWnd(AMainWnd* owner);
  ~AGRushWnd() override;

  void OnChildClosed(OEngine* dialog, int result) override;
  void SaveState() override;
  void LoadState(bool optionsOnly) override;
  void StartDemo(bool withSnapshot) override;
  void StopDemo(bool restore) override;
  void ShowGameOver() override;
  void Pause() override;
  void Resume() override;
  void StartReplay(bool withSnapshot) override;
  void StopReplay(bool restore) override;
  bool Init() override;

  // The counter shows the window's score, and that is the value it shows from then on.
  void ShowScore();

  std::unique_ptr<AClipString> hintLabel;
  std::unique_ptr<AClipNum> scoreCounter;
  // The family options screen, also the shell's options window while this window lives.
  std::unique_ptr<AGRushOptionsWnd> optionsScreen;
  int shownScore = -1;

 protected:
  bool TimeKind() const { return kind == 2; }
  // In a demo or replay the hint label goes; afterwards it comes back.
  void ShowPlaybackPanel(bool playback);
};

}  // namespace SpaceGRush
