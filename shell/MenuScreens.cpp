// The program's one set of menu-screen makers.
#include "shell/MenuScreens.h"

namespace tilebox {

MenuScreenMakers& menuScreenMakers() {
  static MenuScreenMakers makers;
  return makers;
}

}  // namespace tilebox
