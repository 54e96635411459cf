// Makers of the menus and information screens, installed by the program entry; unset makers leave the stand-ins.
#pragma once

#include <functional>

class AFramedWnd;
class OEngine;
class OWindow;

namespace tilebox {

struct MenuScreenMakers {
  // The intro, ready to be shown.
  std::function<OEngine*(OWindow* owner, int x, int y, int w, int h)> intro;
  // Dialogs, built but not yet initialised.
  std::function<AFramedWnd*(OWindow* owner, int x, int y, int w, int h)> menu, pickGame, top10, help, clearTop10;
  // The more-games screen, initialised.
  std::function<OEngine*(OWindow* owner, int x, int y, int w, int h)> moreGames;
};

MenuScreenMakers& menuScreenMakers();

}  // namespace tilebox
