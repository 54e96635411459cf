// Benchmarks of the sliding-gem board rules: a copy, one shot resolved, and the demo's trial of every launch on a crowded board.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/Random.h"
#include "games/facetrun/BoardRules.h"
#include "games/facetrun/Global.h"

namespace {

using SpaceFacetRun::BoardRules;

// A Novice board of the kind laid out and then filled at random up to `cubes` cubes.
BoardRules CrowdedBoard(int kind, int cubes) {
  tilebox::SeedRand(1);
  SpaceFacetRun::facetRunGlobals.Reset();
  BoardRules board(kind, 0);
  board.Fill();
  board.AdvanceColours(0);
  while (board.CubeCount() < cubes) {
    const int cell = SpaceFacetRun::CellIndex(1 + tilebox::RandBelow(11), 1 + tilebox::RandBelow(11));
    if (board.cells[std::size_t(cell)] == 0) board.cells[std::size_t(cell)] = board.PickColour();
  }
  return board;
}

struct Launch {
  int side, row, col;
};

// The demo's candidates in its order: top, bottom, right, left, each by increasing position.
std::vector<Launch> Candidates() {
  std::vector<Launch> all;
  for (int p = 1; p <= 11; ++p) all.push_back({SpaceFacetRun::kTop, 0, p});
  for (int p = 1; p <= 11; ++p) all.push_back({SpaceFacetRun::kBottom, 13, p});
  for (int p = 1; p <= 11; ++p) all.push_back({SpaceFacetRun::kRight, p, 13});
  for (int p = 1; p <= 11; ++p) all.push_back({SpaceFacetRun::kLeft, p, 0});
  return all;
}

void BM_FacetRunCopy(benchmark::State& state) {
  const BoardRules board = CrowdedBoard(SpaceFacetRun::kQuadcolor, int(state.range(0)));
  for (auto _ : state) {
    BoardRules copy = board.SimulationCopy();
    benchmark::DoNotOptimize(copy.cells.data());
  }
}
BENCHMARK(BM_FacetRunCopy)->Arg(115)->Unit(benchmark::kMicrosecond);

// One allowed launch played on a fresh copy: the copy, the shot's plan, the landing and its groups.
void BM_FacetRunShot(benchmark::State& state) {
  const BoardRules board = CrowdedBoard(SpaceFacetRun::kQuadcolor, int(state.range(0)));
  std::vector<Launch> allowed;
  for (const Launch& l : Candidates()) {
    if (board.CanShoot(l.side, l.row, l.col)) allowed.push_back(l);
  }
  std::size_t next = 0;
  for (auto _ : state) {
    BoardRules copy = board.SimulationCopy();
    const Launch& l = allowed[next++ % allowed.size()];
    benchmark::DoNotOptimize(copy.Play(l.side, l.row, l.col));
  }
  state.counters["allowed"] = double(allowed.size());
}
BENCHMARK(BM_FacetRunShot)->Arg(61)->Arg(90)->Arg(115)->Unit(benchmark::kMicrosecond);

// The demo's search: every candidate tried on its own copy and valued by score less groups.
void BM_FacetRunAllCandidates(benchmark::State& state) {
  BoardRules board = CrowdedBoard(SpaceFacetRun::kQuadcolor, int(state.range(0)));
  const std::vector<Launch> candidates = Candidates();
  for (auto _ : state) {
    int best = board.Score - board.GroupCount();
    for (const Launch& l : candidates) {
      BoardRules copy = board.SimulationCopy();
      if (!copy.Play(l.side, l.row, l.col)) continue;
      const int value = copy.Score - copy.GroupCount();
      if (value >= best) best = value;
    }
    benchmark::DoNotOptimize(best);
  }
}
BENCHMARK(BM_FacetRunAllCandidates)->Arg(61)->Arg(90)->Arg(115)->Unit(benchmark::kMicrosecond);

}  // namespace
