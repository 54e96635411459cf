// AGameOverWnd: the final score, the top-10 name entry, the record, the save and the top-10 screen.
#pragma once

#include "shell/FramedWnd.h"

class OClipEdit;

class AGameOverWnd : public AFramedWnd {
 public:
  AGameOverWnd(OWindow* owner, int x, int y, int w, int h) : AFramedWnd(owner, x, y, w, h) {}
  ~AGameOverWnd() override;

  void OnChildClosed(OEngine* child, int result) override;
  void Show(OEngine** currentHolder) override;
  bool Init() override { return AFramedWnd::Init(); }
  void OnOk() override;
  void OnCancel() override;
  void CreateContents() override;

  // True when the score enters the ten best of the kind key in the running game's table.
  static bool Qualifies(int score, const class TScoresTable& table, const std::string& kindKey);

  AClipString* yourScoreLabel = nullptr;
  AClipString* continueItem = nullptr;
  AClipString* scoreLabel = nullptr;
  OClipEdit* nameEdit = nullptr;
  AClipString* enterNameLabel = nullptr;

 private:
  void DropNameEdit();
  // The label moved to the middle of the dialog's width at y, depth -100.
  void Center(AClipString* label, int y);
  // The label moved sideways so that its letters as drawn stand in the middle of the dialog's width.
  void CenterDrawn(AClipString* label);
};
