// AOptionsWnd: the options every family shares: sound, music, volumes, animation, explosion, autosave.
#pragma once

#include "shell/FramedWnd.h"

class AProgressBar;
class OClipCheckBox;

class AOptionsWnd : public AFramedWnd {
 public:
  AOptionsWnd(OWindow* owner, int x, int y, int w, int h);
  ~AOptionsWnd() override;

  OClipControl* OnLButtonUp(int x, int y) override;
  void OnChildClosed(OEngine* child, int result) override;
  void Show(OEngine** currentHolder) override;
  bool Init() override;
  void OnOk() override;
  void OnCancel() override;
  void CreateContents() override;

  // The volume of a bar level (0 to 9) and the level nearest a volume.
  static int VolumeOfLevel(int level) { return level * 65535 / 9; }
  static int LevelOfVolume(int volume);

  bool savedMusicOn = false;
  bool savedSoundOn = false;
  int savedMusicVolume = 0;
  int savedSoundVolume = 0;
  OClipCheckBox* soundBox = nullptr;
  OClipCheckBox* autosaveBox = nullptr;
  OClipCheckBox* musicBox = nullptr;
  OClipCheckBox* animationBox = nullptr;
  AProgressBar* soundVolumeBar = nullptr;
  AProgressBar* musicVolumeBar = nullptr;
  OClipCheckBox* explosionBox = nullptr;
  int layoutValues[6] = {-1, -1, -1, -1, -1, -1};

 private:
  bool controlsAdded_ = false;  // the check boxes belong to the screen's clip list
};
