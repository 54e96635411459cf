// Benchmarks of the Turn mode's opponent: its choice on boards where every cell is in a pair, the worst case.
#include <benchmark/benchmark.h>

#include <numeric>
#include <vector>

#include "engine/Random.h"
#include "games/collapse/AI.h"
#include "games/collapse/GameField.h"
#include "games/collapse/Global.h"

namespace {

using SpaceCollapse::CAI_;
using SpaceCollapse::CGameField;
using SpaceCollapse::CGlobal;

// Side-by-side pairs whose colours differ from every neighbouring pair: each removal is a candidate.
void BM_TurnOpponentChoice(benchmark::State& state) {
  const auto side = unsigned(state.range(0));
  CGlobal family;
  family.soundPlayer = nullptr;
  CGameField field{family};
  field.Attach(nullptr, nullptr, nullptr, 10, 10, 580, 580);
  field.ResizeBoard(side, side);
  for (unsigned y = 0; y < side; ++y) {
    for (unsigned x = 0; x < side; ++x) field.PlaceNewPiece(int(y * side + x), int((x / 2 + y) % 3));
  }
  std::vector<int> candidates(field.map.size);
  std::iota(candidates.begin(), candidates.end(), 0);
  CAI_ opponent;
  tilebox::SeedRand(1);
  for (auto _ : state) {
    opponent.CopyBoard(field.map);
    benchmark::DoNotOptimize(opponent.Choose(candidates, 2));
  }
  state.counters["candidates"] = double(candidates.size());
}
// The largest shipped Turn board (Master, 14 x 14), and 20 x 20.
BENCHMARK(BM_TurnOpponentChoice)->Arg(14)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace
