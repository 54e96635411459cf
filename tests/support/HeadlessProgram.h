// The real program on the headless host in a copy of a built data folder: started as a player starts it, ticked as its frame loop ticks it.
#pragma once

#include <filesystem>
#include <functional>

#include "games/collapse/CollapseFamily.h"
#include "games/collapse/Global.h"
#include "games/facetrun/FacetRunFamily.h"
#include "games/grush/GRushFamily.h"
#include "platform/HeadlessHost.h"
#include "screens/InstallMenuScreens.h"
#include "shell/GameRegistry.h"
#include "shell/MainWindow.h"
#include "shell/ShellGlobals.h"
#include "support/ScratchFolder.h"

namespace tilebox::test {

class HeadlessProgram {
 public:
  static constexpr int kTickMs = 30;

  // The data folder copied into a scratch folder, the headless host installed (in the foreground,
  // the pointer away from every word that trembles under it), the three families registered, the
  // window made and its shell built, and the intro closed by a key. False when the window or the
  // shell could not be made.
  bool Start(const std::filesystem::path& dataFolder) {
    std::filesystem::copy(dataFolder, folder.Path(), std::filesystem::copy_options::recursive);
    host = &platform::InstallHeadless();
    host->SetForeground(true);
    host->SetCursorPos(-100, -100);
    shellGlobals.Reset();
    SpaceCollapse::ReadRuleFileAtStart();
    for (int family = 0; family < 3; ++family) tilebox::gameRegistry().Unregister(family);
    SpaceFacetRun::RegisterFacetRunFamily(tilebox::gameRegistry());
    SpaceCollapse::RegisterCollapseFamily(tilebox::gameRegistry());
    SpaceGRush::RegisterGRushFamily(tilebox::gameRegistry());
    tilebox::InstallMenuScreens();
    app.SetTickPeriod(kTickMs);
    if (!app.Create("Tumbletile Grand Collection", "OMainWindow", 800, 600, 1)) return false;
    app.Show();
    if (!app.BuildShell()) return false;
    app.OnKeyDown('A', 0);  // a key closes the intro
    return true;
  }
  ~HeadlessProgram() {
    exitRequested = true;
    app.OnTick(kTickMs);
  }

  // One frame of the loop: the messages waiting, then the tick.
  void Tick() {
    while (auto m = host->NextMessage(0)) app.HandleMessage(*m);
    app.OnTick(kTickMs);
  }
  // Ticks until the condition holds; false after `limit` ticks.
  bool TickUntil(const std::function<bool()>& done, int limit = 1000) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Tick();
    }
    return done();
  }

  ScratchFolder folder;
  platform::HeadlessHost* host = nullptr;
  OMainWindow app;
};

}  // namespace tilebox::test
