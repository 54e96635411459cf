// A small intro screen standing in for the menus subsystem's: the splash until a key, a click or 7 s.
#pragma once

#include "engine/Engine.h"

namespace tilebox {

class IntroStandIn : public OEngine {
 public:
  IntroStandIn(OWindow* owner, int x, int y, int w, int h);

  // Loads the splash; a missing picture ends the program with its message.
  void Prepare();
  void Tick(int elapsedMs) override;
  int OnKeyDown(int key, int modifiers) override;
  OClipControl* OnLButtonUp(int x, int y) override;

  int elapsed = 0;

 private:
  // Hands over to the shell screen in the 800 x 600 window.
  void Finish();
  bool finished_ = false;
};

}  // namespace tilebox
