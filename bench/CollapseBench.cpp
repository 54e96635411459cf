// Benchmarks of the tile-collapse board: the demo's choice, one whole removal, the Collapse bonus click, preview and push, and the Classic level start and level table.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/Bitmap.h"
#include "engine/Clip.h"
#include "engine/Random.h"
#include "games/collapse/ClassicGame.h"
#include "games/collapse/CollapseGame.h"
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

// A Collapse game on the largest shipped board (16 x 14), every cell a block of the pattern, with a
// bonus piece of the kind (range 0) in the middle.
struct CollapseBench {
  CGlobal family;
  SpaceCollapse::CCollapseGame game{family};
  int middle = 0;
  CollapseBench() {
    family.soundPlayer = nullptr;
    family.speedFactor = 0.5;
    family.timeBuildLine = 6000;
    family.timeBuildLineStep = 400;
    game.Attach(nullptr, nullptr, nullptr, 10, 10, SpaceCollapse::kBoardAreaWidth, SpaceCollapse::kBoardAreaHeight);
    game.Init(16, 14);
    middle = 7 * 16 + 8;
  }
  void Fill(int bonusKind) {
    tilebox::SeedRand(1);
    game.NewGame();
    game.ClearBoard();
    for (int i = 0; i < 16 * 14; ++i) game.PlaceNewPiece(i, i == middle && bonusKind >= 10 ? bonusKind : tilebox::Rand() % 6);
  }
};

// The hover preview and the click of a bonus kind 10-16 on a full board (rebuilt outside the timing).
void BM_CollapseBonusClickAndPreview(benchmark::State& state) {
  CollapseBench bench;
  for (auto _ : state) {
    state.PauseTiming();
    bench.Fill(int(state.range(0)));
    state.ResumeTiming();
    bench.game.Hover(bench.middle);
    bench.game.Click(bench.middle);
  }
}
BENCHMARK(BM_CollapseBonusClickAndPreview)->DenseRange(10, 16)->Unit(benchmark::kMicrosecond);

// The update that pushes a complete next row into a board whose top rows are empty.
void BM_CollapseUpdateWithPush(benchmark::State& state) {
  CollapseBench bench;
  for (auto _ : state) {
    state.PauseTiming();
    bench.Fill(-1);
    for (int i = 0; i < 3 * 16; ++i) bench.game.RemovePiece(i);
    bench.game.Update(bench.game.timeFragStep * 16);
    state.ResumeTiming();
    bench.game.Update(bench.game.timeFragStep);
  }
  if (bench.game.rowAdded != 1) state.SkipWithError("no push");
}
BENCHMARK(BM_CollapseUpdateWithPush)->Unit(benchmark::kMicrosecond);

// A Classic game on the Master board (16 x 14) of the shipped rule text, with picture tables of
// 64 x 64 frames as large as the generated blocks and bonus pieces.
struct ClassicBench {
  CGlobal family;
  SpaceCollapse::CRuleTextReader rules{""};
  std::vector<std::unique_ptr<OClip>> clips;
  std::vector<OClip*> table;
  SpaceCollapse::CClassicCollapseGame game{family};
  ClassicBench() {
    std::ifstream in(std::string(TILEBOX_SOURCE_DIR) + "/data/cfg/tumbletile.txt");
    rules.text.assign(std::istreambuf_iterator<char>(in), {});
    family.soundPlayer = nullptr;
    family.speedFactor = 1.0;
    family.ruleReader = &rules;
    family.SelectRecord(2);
    for (int i = 0; i < 36 + 13; ++i) {
      clips.push_back(std::make_unique<OClip>());
      auto* picture = new OBitmap();
      picture->Create(64, 64, 0x203040 + i);
      clips.back()->AddFrame(picture);
      table.push_back(clips.back().get());
    }
    game.Attach(nullptr, table.data(), table.data() + 36, 10, 10, SpaceCollapse::kBoardAreaWidth,
                SpaceCollapse::kBoardAreaHeight);
    game.SetStartLevel(SpaceCollapse::ClassicStartLevel(5));
    game.Init(16, 14);
  }
};

// The start of a level after Init or Load: the 72 block pictures and 7 bonus pictures scaled to the
// cell, the starting rows made.
void BM_ClassicLevelStart(benchmark::State& state) {
  ClassicBench bench;
  for (auto _ : state) {
    bench.game.scaledBuilt = false;
    bench.game.NewGame();
  }
  if (bench.game.CountPieces() == 0) state.SkipWithError("no starting rows");
}
BENCHMARK(BM_ClassicLevelStart)->Unit(benchmark::kMillisecond);

// Reading the rule text and its level table of 30 levels, as Init and Load do.
void BM_ClassicLevelTableRead(benchmark::State& state) {
  ClassicBench bench;
  for (auto _ : state) bench.game.LoadLevels();
  if (bench.game.rules.levelsCount < 25) state.SkipWithError("no table");
}
BENCHMARK(BM_ClassicLevelTableRead)->Unit(benchmark::kMillisecond);

}  // namespace
