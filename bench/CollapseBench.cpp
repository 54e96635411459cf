// Benchmarks of the tile-collapse board: the demo's choice and one whole removal on the largest shipped board and the largest the rule limits allow.
#include <benchmark/benchmark.h>

#include "engine/Random.h"
#include "games/collapse/CollectorGame.h"
#include "games/collapse/Global.h"
#include "games/collapse/RuleLimits.h"

namespace {

using SpaceCollapse::CCollectorGame;
using SpaceCollapse::CGlobal;

// The side of the board: the largest of the shipped rules (Collector, Master), and the largest a
// rule file may give (a cell of the smallest size).
constexpr int kShippedSide = 20;
constexpr int kLargestSide = int(SpaceCollapse::kBoardAreaWidth / SpaceCollapse::kSmallestCell);

struct Bench {
  CGlobal family;
  CCollectorGame game{family};
  explicit Bench(benchmark::State& state) {
    family.soundPlayer = nullptr;
    family.speedFactor = 0.5;
    game.Attach(nullptr, nullptr, nullptr, 10, 10, SpaceCollapse::kBoardAreaWidth, SpaceCollapse::kBoardAreaHeight);
    game.Init(unsigned(state.range(0)), unsigned(state.range(0)));
  }
  void Fresh(std::uint32_t seed) {
    tilebox::SeedRand(seed);
    game.NewGame();
  }
};

void BM_CollapseDemoChoice(benchmark::State& state) {
  Bench bench(state);
  bench.Fresh(1);
  for (auto _ : state) {
    int size = 0;
    benchmark::DoNotOptimize(bench.game.ChooseDemoCell(&size));
  }
}
BENCHMARK(BM_CollapseDemoChoice)->Arg(kShippedSide)->Arg(kLargestSide)->Unit(benchmark::kMicrosecond);

// Click the demo's group on a fresh board and update in 15 ms steps until the board rests: the flood,
// the fade, the falls and the column closing (the board rebuilt outside the timing).
void BM_CollapseFullRemoval(benchmark::State& state) {
  Bench bench(state);
  std::uint32_t seed = 1;
  std::int64_t updates = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bench.Fresh(seed++);
    int size = 0;
    const int cell = bench.game.ChooseDemoCell(&size);
    state.ResumeTiming();
    bench.game.Click(cell);
    while (bench.game.map.hasExplode || bench.game.map.hasNormalize) {
      bench.game.Update(15);
      ++updates;
    }
  }
  state.counters["updates"] = benchmark::Counter(double(updates), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CollapseFullRemoval)->Arg(kShippedSide)->Arg(kLargestSide)->Unit(benchmark::kMicrosecond);

}  // namespace
