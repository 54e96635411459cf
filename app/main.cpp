// Entry of the program `tilebox`: registers the game families and runs the application window.
#include "games/collapse/CollapseFamily.h"
#include "screens/InstallMenuScreens.h"
#include "shell/GameRegistry.h"
#include "shell/MainWindow.h"

int main() {
  // The game families register themselves here as they are built (tilebox::gameRegistry()).
  SpaceCollapse::RegisterCollapseFamily(tilebox::gameRegistry());
  tilebox::InstallMenuScreens();
  OMainWindow window;
  return tilebox::RunApplication(window);
}
