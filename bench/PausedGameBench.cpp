// The frame of a paused game in the real program on the built data folder: the logo bouncing and the letters trembling.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>

#include "engine/ClipString.h"
#include "engine/RadioGroup.h"
#include "games/collapse/CollapseFamily.h"
#include "games/collapse/Global.h"
#include "games/facetrun/FacetRunFamily.h"
#include "games/grush/GRushFamily.h"
#include "platform/HeadlessHost.h"
#include "screens/InstallMenuScreens.h"
#include "screens/PickGameWnd.h"
#include "shell/FramedWnd.h"
#include "shell/GameRegistry.h"
#include "shell/GameWnd.h"
#include "shell/MainWindow.h"
#include "shell/MainWnd.h"
#include "shell/ShellGlobals.h"
#include "support/ScratchFolder.h"

#ifdef TILEBOX_BUILT_DATA
namespace {

constexpr int kTickMs = 30;
constexpr int kClassicX = 60, kClassicY = 233;  // Classic's box in the picker

// The program's window on a headless host in a copy of the data folder, a Classic game started
// from the picker as a player starts it and paused.
struct PausedGame {
  PausedGame() {
    std::filesystem::copy(TILEBOX_BUILT_DATA, folder.Path(), std::filesystem::copy_options::recursive);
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
    if (!app.Create("Tumbletile Grand Collection", "OMainWindow", 800, 600, 1)) return;
    app.Show();
    if (!app.BuildShell()) return;
    app.OnKeyDown('A', 0);  // a key closes the intro
    auto* picker = dynamic_cast<APickGameWnd*>(pickGameDialog);
    if (picker == nullptr || !TickUntil([&] { return currentScreen == picker && picker->state == kFramedActive; })) return;
    host->Click(kClassicX, kClassicY);
    Tick();
    AClipString& play = *picker->playItem;
    const int px = play.boxX + play.boxWidth / 2, py = play.boxY + play.boxHeight / 2;
    if (!TickUntil([&] { return play.HitTest(px, py); })) return;
    host->Click(px, py);
    host->SetCursorPos(-100, -100);
    if (!TickUntil([&] { return shellScreen->Running() && currentScreen == shellScreen && !newGameRequested; })) return;
    shellScreen->Game()->Pause();
    for (int i = 0; i < 50; ++i) Tick();
    ready = shellScreen->Game()->paused;
  }
  ~PausedGame() {
    exitRequested = true;
    app.OnTick(kTickMs);
  }

  // One frame of the loop: the messages waiting, then the tick.
  void Tick() {
    while (auto m = host->NextMessage(0)) app.HandleMessage(*m);
    app.OnTick(kTickMs);
  }
  bool TickUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 1000 && !done(); ++i) Tick();
    return done();
  }

  tilebox::test::ScratchFolder folder;
  platform::HeadlessHost* host = nullptr;
  OMainWindow app;
  bool ready = false;
};

// A frame of the measurement, a function of its own so that a profiler can count what it costs
// alone (valgrind --tool=callgrind --toggle-collect='*PausedFrame*').
[[gnu::noinline]] void PausedFrame(PausedGame& game) { game.Tick(); }

void BM_PausedGameFrame(benchmark::State& state) {
  PausedGame game;
  if (!game.ready) {
    state.SkipWithError("the game did not pause");
    return;
  }
  const int presents = game.host->PresentCount();
  for (auto _ : state) PausedFrame(game);
  state.counters["presents"] =
      benchmark::Counter(game.host->PresentCount() - presents, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PausedGameFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
#endif  // TILEBOX_BUILT_DATA
