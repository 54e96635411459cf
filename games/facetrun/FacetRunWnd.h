// SpaceFacetRun::AFacetRunWnd: the sliding-gem family's window layer: name, sounds, score counter, the "UNDO" label, options.
#pragma once

#include <memory>

#include "shell/GameWnd.h"

class AClipNum;
class AClipString;

namespace SpaceFacetRun {

class AFROptionsWnd;

class AFacetRunWnd : public AGameWnd {
 public:
  explicit AFacetRunWnd(AMainWnd* owner);
  ~AFacetRunWnd() override;

  OClipControl* OnLButtonUp(int x, int y) override;
  void OnChildClosed(OEngine* dialog, int result) override;
  void StartDemo(bool withSnapshot) override;
  void StartReplay(bool withSnapshot) override;
  bool Init() override;

  // Shows or hides the "UNDO" label.
  void ShowUndo(bool on);

  std::unique_ptr<AClipNum> scoreCounter;
  std::unique_ptr<AClipString> undoLabel;
  // The family options screen, also the shell's options window while this window lives.
  AFROptionsWnd* optionsScreen = nullptr;

 protected:
  // The kinds whose preview shows four cubes.
  bool FourPreviews() const { return kind == 1 || kind == 3; }
};

}  // namespace SpaceFacetRun
