// Benchmarks of the shell: a whole cover and uncover of the 800 x 600 screen, and a game's save and load.
#include <benchmark/benchmark.h>

#include "platform/HeadlessHost.h"
#include "shell/ShellData.h"
#include "support/ScratchFolder.h"

namespace {

using namespace tilebox::test;

// A shell in a scratch data folder on a headless 800 x 600 window, current and with a game.
struct ShellBench {
  ShellBench() {
    platform::InstallHeadless();
    shellGlobals.Reset();
    WriteShellData();
    window.Create("bench", "OMainWindow", 800, 600, 1);
    window.SetTickPeriod(30);
    mainWindow = &window;
    LoadSharedClips();
    shell = new AMainWnd(&window, 0, 0, 800, 600);
    shellScreen = shell;
    shell->redrawMode = kRedrawDirty;
    shell->Init();
    shell->OEngine::Show(&currentScreen);
    game = std::make_unique<TestGame>(shell);
    game->Init();
  }
  // The game goes first because it was built on the shell, and members are destroyed only after
  // this body, when the shell is already deleted.
  ~ShellBench() {
    game.reset();
    delete shell;
    FreeSharedClips();
    shellGlobals.Reset();
  }
  // Declared first, so it exists before the constructor body writes the shell data and is
  // destroyed last.
  ScratchFolder folder;
  TestWindow window;
  AMainWnd* shell = nullptr;
  std::unique_ptr<TestGame> game;
};

void BM_CoverAndUncover(benchmark::State& state) {
  ShellBench bench;
  animationOn = state.range(0) != 0;
  int ticks = 0;
  for (auto _ : state) {
    bench.shell->BeginCover();
    // Ticks are called directly with a step of 30, so the loop runs without waiting for a timer.
    while (bench.shell->shellState != kShellCovered) {
      bench.shell->Tick(30);
      ++ticks;
    }
    // The state is set by hand to start the way back; ending at running lets the next iteration
    // cover again.
    bench.shell->shellState = kShellUncovering;
    while (bench.shell->shellState != kShellRunning) {
      bench.shell->Tick(30);
      ++ticks;
    }
  }
  // Averaged over iterations: ticks for one cover plus one uncover.
  state.counters["ticks"] = benchmark::Counter(ticks, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CoverAndUncover)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_SaveAndLoadState(benchmark::State& state) {
  ShellBench bench;
  // Thirty rows over three names: i = 4 gives Player1, 1 and 148.
  for (int i = 0; i < 30; ++i) {
    bench.game->scoresTable.AddText("1-1-120\tPlayer" + std::to_string(i % 3) + "\t" + std::to_string(i % 3) + "\t" +
                                    std::to_string(i * 37));
  }
  for (auto _ : state) {
    bench.game->SaveState();
    bench.game->LoadState(false);
  }
}
BENCHMARK(BM_SaveAndLoadState)->Unit(benchmark::kMicrosecond);

}  // namespace
