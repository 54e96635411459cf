// The program's start after the rule file is read: the game families, the menu screens and the window run.
#include "app/Program.h"

#include "games/collapse/CollapseFamily.h"
#include "games/facetrun/FacetRunFamily.h"
#include "games/grush/GRushFamily.h"
#include "screens/InstallMenuScreens.h"
#include "shell/GameRegistry.h"
#include "shell/MainWindow.h"

namespace tilebox {

int RunProgram(OMainWindow& window) {
  // The game families register themselves here as they are built (tilebox::gameRegistry()).
  SpaceFacetRun::RegisterFacetRunFamily(gameRegistry());
  SpaceCollapse::RegisterCollapseFamily(gameRegistry());
  SpaceGRush::RegisterGRushFamily(gameRegistry());
  InstallMenuScreens();
  return RunApplication(window);
}

}  // namespace tilebox
