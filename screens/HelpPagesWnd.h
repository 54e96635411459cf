// AHelpPagesWnd: the help window: four keyed pages in a file view, chosen by tabs; opens the more-games screen.
#pragma once

#include <memory>

#include "shell/FramedWnd.h"

// A window that owns its page view and its tab group. Both types are only declared here, so the
// destructor has to be defined where they are complete, or the unique_ptr members could not delete
// them.
class AFileView;
class ARadioGroup;

class AHelpPagesWnd : public AFramedWnd {
 public:
  AHelpPagesWnd(OWindow* owner, int x, int y, int w, int h);
  ~AHelpPagesWnd() override;

  void Tick(int elapsedMs) override;
  OClipControl* OnLButtonDown(int x, int y) override;
  OClipControl* OnLButtonUp(int x, int y) override;
  int OnKeyDown(int key, int modifiers) override;
  int OnKeyUp(int key, int modifiers) override;
  void OnClick(OClipButton* button) override;
  void Show(OEngine** currentHolder) override;
  bool Init() override;
  void OnOk() override;
  void OnCancel() override;
  void CreateContents() override;

  void ShowPage(int i);

  std::unique_ptr<AFileView> pageView;
  std::unique_ptr<ARadioGroup> tabGroup;
  // Not owned: points to the clip held by frameTemplate_.
  OClip* frameTemplate = nullptr;
  // Null when the window did not take the button in Init().
  OClipButton* moreGamesButton = nullptr;
  AClipString* playItem = nullptr;

 private:
  std::unique_ptr<OClip> frameTemplate_;
};
