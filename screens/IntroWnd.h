// AIntroWnd: the start-up screen: a picture and the version line until 7 s, a key or a click release.
#pragma once

#include "engine/Engine.h"

class AScrollText;

class AIntroWnd : public OEngine {
 public:
  AIntroWnd(OWindow* window, int x, int y, int w, int h);
  ~AIntroWnd() override;

  void Tick(int elapsedMs) override;
  OClipControl* OnLButtonUp(int x, int y) override;
  int OnKeyDown(int key, int modifiers) override;
  int OnKeyUp(int key, int modifiers) override;
  void Show(OEngine** currentHolder) override;
  void Close(int result) override;

  bool Prepare() { return true; }

  // The time after which the intro gives way to the shell.
  static constexpr int kShowMs = 7001;

  int elapsed = 0;
  OClip* picture = nullptr;
  AScrollText* versionText = nullptr;

 private:
  bool closed_ = false;
  bool altDown_ = false;  // Alt went down over the intro and has not come up
};
