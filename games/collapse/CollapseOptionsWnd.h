// SpaceCollapse::ACollapseOptionsWnd: the tile-collapse options: speed, skin previews, difficulty, start level.
#pragma once

#include <array>
#include <memory>

#include "engine/Bitmap.h"
#include "shell/OptionsWnd.h"

// Declares an options window that keeps difficulty and start level as pending values beside the
// game they came from, so that OK can detect a change and a refused restart can undo it.
class AClipString;
class AProgressBar;
class ARadioGroup;
class OClip;
class OClipButton;

namespace SpaceCollapse {

class ACollapseWnd;

class ACollapseOptionsWnd : public AOptionsWnd {
 public:
  ACollapseOptionsWnd(OWindow* owner, int x, int y, int w, int h);
  ~ACollapseOptionsWnd() override;

  void Tick(int elapsedMs) override;
  OClipControl* OnLButtonDown(int x, int y) override;
  OClipControl* OnLButtonUp(int x, int y) override;
  void OnClick(OClipButton* button) override;
  void OnChildClosed(OEngine* child, int result) override;
  void Show(OEngine** currentHolder) override;
  void Close(int result) override;
  bool Init() override;
  void OnOk() override;
  void OnCancel() override;
  void CreateContents() override;

  // The start level shown between the buttons: 1, 5, 10, 15, 20 or 25.
  static int ShownLevel(int index) { return index == 0 ? 1 : index * 5; }

  std::unique_ptr<ARadioGroup> difficultyGroup;
  std::unique_ptr<AProgressBar> speedBar;
  // The difficulty when the window was last shown, the reference for detecting a change.
  int shownDifficulty = 0;
  OClipButton* levelDownButton = nullptr;
  OClipButton* levelUpButton = nullptr;
  // An index, not the displayed number: 3 is shown as 15.
  int startLevel = 0;
  AClipString* levelText = nullptr;
  ACollapseWnd* gameWindow = nullptr;
  int chosenDifficulty = 0;
  // Indexed by skin * 6 + colour: skin 2 of colour 3 is entry 15.
  std::array<std::unique_ptr<OBitmap>, 36> previewPictures;
  // One per colour; null where the window did not take the clip.
  std::array<OClip*, 6> previewClips{};

 private:
  bool ClassicKind() const;
  void RebuildLevelText();
};

}  // namespace SpaceCollapse
