// SpaceGRush::AGRushOptionsWnd: the rotating-rows options: speed, the four quarter pictures, difficulty.
#pragma once

#include <array>
#include <memory>

#include "shell/OptionsWnd.h"

class AProgressBar;
class ARadioGroup;
class OClip;

namespace SpaceGRush {

class AGRushWnd;

class AGRushOptionsWnd : public AOptionsWnd {
 public:
  AGRushOptionsWnd(OWindow* owner, int x, int y, int w, int h);
  ~AGRushOptionsWnd() override;

  OClipControl* OnLButtonUp(int x, int y) override;
  void OnChildClosed(OEngine* child, int result) override;
  void Show(OEngine** currentHolder) override;
  bool Init() override;
  void OnOk() override;
  void OnCancel() override;
  void CreateContents() override;

  std::unique_ptr<ARadioGroup> difficultyGroup;
  int shownDifficulty = 0;
  // Picker i shows the picture set of colour i + 1; the clips are the screen's.
  std::array<OClip*, 4> previewClips{};
  std::unique_ptr<AProgressBar> speedBar;
  AGRushWnd* gameWindow = nullptr;
  int chosenDifficulty = 0;

 private:
  // The picker moves on to the next picture set no other picker shows.
  void NextPicture(std::size_t picker);
};

}  // namespace SpaceGRush
