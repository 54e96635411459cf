// AMenuWnd: the main menu; acts on its items or opens a dialog and passes that dialog's close to the shell.
#pragma once

#include "shell/FramedWnd.h"

class AMenuWnd : public AFramedWnd {
 public:
  AMenuWnd(OWindow* owner, int x, int y, int w, int h);
  ~AMenuWnd() override;

  void OnChildClosed(OEngine* child, int result) override;
  bool Init() override;
  void OnOk() override;
  void OnCancel() override;
  void CreateContents() override;
  void OnItem(AClipString* item) override;
  void OnClosed() override;

  AClipString* replayItem = nullptr;
  AClipString* newGameItem = nullptr;
  AClipString* demoItem = nullptr;
  AClipString* helpItem = nullptr;
  AClipString* top10Item = nullptr;
  AClipString* pickGameItem = nullptr;
  AClipString* optionsItem = nullptr;
  AClipString* continueItem = nullptr;
  AClipString* exitItem = nullptr;

  // The dialog whose close ended the menu, and its result.
  static OEngine* forwardedChild;
  static int forwardedResult;
};
