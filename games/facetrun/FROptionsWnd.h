// SpaceFacetRun::AFROptionsWnd: the sliding-gem options: difficulty, a picture-set preview per colour, speed.
#pragma once

#include <memory>
#include <vector>

#include "shell/OptionsWnd.h"

class AProgressBar;
class ARadioGroup;
class OClip;

namespace SpaceFacetRun {

class AFacetRunWnd;

class AFROptionsWnd : public AOptionsWnd {
 public:
  AFROptionsWnd(OWindow* owner, int x, int y, int w, int h);
  ~AFROptionsWnd() override;

  OClipControl* OnLButtonUp(int x, int y) override;
  void OnChildClosed(OEngine* child, int result) override;
  void Show(OEngine** currentHolder) override;
  bool Init() override;
  void OnOk() override;
  void CreateContents() override;

  std::unique_ptr<ARadioGroup> difficultyGroup;
  int shownDifficulty = 0;
  AFacetRunWnd* gameWindow = nullptr;
  std::unique_ptr<AProgressBar> speedBar;
  // One preview per colour; frame s shows picture set s.
  std::vector<OClip*> previews;
  // For each preview, the picture sets whose picture it has, in increasing order.
  std::vector<std::vector<int>> previewSets;
  int chosenDifficulty = 0;
};

}  // namespace SpaceFacetRun
