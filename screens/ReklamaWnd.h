// AReklamaWnd: the more-games screen: four games, each with a download and an information button; Back.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Engine.h"

class AReklamaWnd : public OEngine {
 public:
  AReklamaWnd(OWindow* window, int x, int y, int w, int h);
  ~AReklamaWnd() override;

  // A still picture with its buttons: at rest when its clips are (a hovered button wakes them).
  bool AtRest() override { return ClipsAtRest(); }
  void Tick(int elapsedMs) override;
  OClipControl* OnLButtonUp(int x, int y) override;
  int OnKeyDown(int key, int modifiers) override;
  void OnClick(OClipButton* button) override;
  void Show(OEngine** currentHolder) override;
  void Close(int result) override;
  virtual bool Init();

  // The configured address of game i's download (page false) or information page (page true).
  static const char* Address(int game, bool page);

  OClip* background = nullptr;
  OClipButton* downloadButtons[4] = {};
  OClipButton* pageButtons[4] = {};
  OClipButton* backButton = nullptr;

 private:
  std::vector<std::uint8_t> backgroundFile_;  // the picture's clip file
};
