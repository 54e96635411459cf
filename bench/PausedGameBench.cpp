// The frame of a paused game in the real program on the built data folder: the logo bouncing and the letters trembling.
#include <benchmark/benchmark.h>

#include <functional>

#include "engine/ClipString.h"
#include "platform/HeadlessHost.h"
#include "screens/PickGameWnd.h"
#include "shell/FramedWnd.h"
#include "shell/GameWnd.h"
#include "shell/MainWnd.h"
#include "shell/ShellGlobals.h"
#include "support/HeadlessProgram.h"

#ifdef TILEBOX_BUILT_DATA
namespace {

constexpr int kClassicX = 60, kClassicY = 233;  // Classic's box in the picker

// The program's window on a headless host in a copy of the data folder, a Classic game started
// from the picker as a player starts it and paused.
struct PausedGame {
  PausedGame() {
    if (!program.Start(TILEBOX_BUILT_DATA)) return;
    platform::HeadlessHost& host = *program.host;
    auto* picker = dynamic_cast<APickGameWnd*>(pickGameDialog);
    if (picker == nullptr || !TickUntil([&] { return currentScreen == picker && picker->state == kFramedActive; })) return;
    host.Click(kClassicX, kClassicY);
    Tick();
    AClipString& play = *picker->playItem;
    const int px = play.boxX + play.boxWidth / 2, py = play.boxY + play.boxHeight / 2;
    if (!TickUntil([&] { return play.HitTest(px, py); })) return;
    host.Click(px, py);
    host.SetCursorPos(-100, -100);
    if (!TickUntil([&] { return shellScreen->Running() && currentScreen == shellScreen && !newGameRequested; })) return;
    shellScreen->Game()->Pause();
    for (int i = 0; i < 50; ++i) Tick();
    ready = shellScreen->Game()->paused;
  }

  void Tick() { program.Tick(); }
  bool TickUntil(const std::function<bool()>& done) { return program.TickUntil(done); }

  tilebox::test::HeadlessProgram program;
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
  const int presents = game.program.host->PresentCount();
  for (auto _ : state) PausedFrame(game);
  state.counters["presents"] =
      benchmark::Counter(game.program.host->PresentCount() - presents, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PausedGameFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
#endif  // TILEBOX_BUILT_DATA
