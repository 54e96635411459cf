// The makers of the menu, picker, top 10, clear confirmation, help, intro and more-games screens.
#include "screens/InstallMenuScreens.h"

#include "screens/ClearTop10Wnd.h"
#include "screens/HelpPagesWnd.h"
#include "screens/IntroWnd.h"
#include "screens/MenuWnd.h"
#include "screens/PickGameWnd.h"
#include "screens/ReklamaWnd.h"
#include "screens/Top10Wnd.h"
#include "shell/MenuScreens.h"

namespace tilebox {

namespace {

// Fills the shell's table of screen makers, so that the shell can create these windows without
// knowing their classes. InstallMenuScreens() has to run before a maker is used. Make() serves the
// five dialogs that need only their constructor; the intro and more-games screens need a further
// step and have makers of their own.
template <typename Dialog>
AFramedWnd* Make(OWindow* owner, int x, int y, int w, int h) {
  return new Dialog(owner, x, y, w, h);
}

}  // namespace

void InstallMenuScreens() {
  MenuScreenMakers& makers = menuScreenMakers();
  makers.intro = [](OWindow* owner, int x, int y, int w, int h) -> OEngine* {
    auto* intro = new AIntroWnd(owner, x, y, w, h);
    intro->Prepare();
    return intro;
  };
  makers.menu = Make<AMenuWnd>;
  makers.pickGame = Make<APickGameWnd>;
  makers.top10 = Make<ATop10Wnd>;
  makers.help = Make<AHelpPagesWnd>;
  makers.clearTop10 = Make<AClearTop10Wnd>;
  makers.moreGames = [](OWindow* owner, int x, int y, int w, int h) -> OEngine* {
    auto* screen = new AReklamaWnd(owner, x, y, w, h);
    screen->Init();
    return screen;
  };
}

}  // namespace tilebox
