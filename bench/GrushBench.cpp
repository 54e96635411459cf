// Benchmarks of the rotating-rows model: the move search on a full field, one whole turn, recording the three demos.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Random.h"
#include "games/grush/model/TurnField.h"
#include "tools/generator/Build.h"
#include "tools/generator/GrushDemos.h"

namespace {

using namespace SpaceGRush;

// A full field in which no move is left: every cell holds four quarters of alternating colours, so the
// search goes through all three of its rules over every cell.
void BM_GrushFindMoveFullFieldNoMove(benchmark::State& state) {
  RField field;
  field.lastColumn = kColumns - 1;
  for (int c = 0; c < kColumns; ++c)
    for (int r = 0; r < kRows; ++r)
      for (int q = 0; q < kQuarters; ++q) field.Q(c, r, q) = std::int8_t((q + c + r) % 2 + 1);
  for (auto _ : state) benchmark::DoNotOptimize(field.FindMove());
  if (field.FindMove()) state.SkipWithError("the field was meant to hold no move");
}
BENCHMARK(BM_GrushFindMoveFullFieldNoMove)->Unit(benchmark::kMicrosecond);

// The search, timed on a new field of these rules drawn from this seed (one meant to hold no move,
// or any).
void TimeSearchOnNewField(benchmark::State& state, const RRuleValues& rules, std::uint32_t seed, bool noMove) {
  RField field;
  field.rules = &rules;
  field.colourCount = rules.colorCount;
  field.maxNear = rules.maxNear;
  tilebox::SeedRand(seed);
  field.NewField();
  for (auto _ : state) benchmark::DoNotOptimize(field.FindMove());
  if (noMove && field.FindMove()) state.SkipWithError("the field was meant to hold no move");
}

// A full field of two colours with groups of up to three, whose groups must reach more quarters
// than any turn can join: every run beside its colour is a candidate, and each is turned every way
// before the search gives up (a Time game stuck without a move searches so at each settle).
void BM_GrushFindMoveFullFieldEveryCandidateTried(benchmark::State& state) {
  RRuleValues rules;
  rules.maxNear = 3;
  rules.colorDestroy = 42;
  TimeSearchOnNewField(state, rules, 11, true);
}
BENCHMARK(BM_GrushFindMoveFullFieldEveryCandidateTried)->Unit(benchmark::kMicrosecond);

// The search on new full fields of the hardest rules (four colours), as at the start of a game.
void BM_GrushFindMoveNewField(benchmark::State& state) {
  RRuleValues rules;
  rules.colorCount = 4;
  rules.maxNear = 2;
  TimeSearchOnNewField(state, rules, 7, false);
}
BENCHMARK(BM_GrushFindMoveNewField)->Unit(benchmark::kMicrosecond);

// One whole turn in 30 ms ticks at the middle speed: a rotation that destroys a group on a new full
// field, its fades, falls, slides and chain, to the settle (the field is made outside the timing).
void BM_GrushWholeTurn(benchmark::State& state) {
  RFamily family;
  family.rules.colorCount = 3;
  family.SetSpeed(2);
  RTurnField main, next;
  main.Link(&family, &next);
  ApplyFieldSettings(main);
  std::uint32_t seed = 1;
  std::int64_t ticks = 0;
  for (auto _ : state) {
    state.PauseTiming();
    int column = -1, row = 0;
    bool clockwise = true;
    while (column < 0) {
      tilebox::SeedRand(seed++);
      main.NewField();
      for (int c = 0; c < kColumns && column < 0; ++c) {
        for (int r = 0; r < kRows && column < 0; ++r) {
          for (const bool cw : {true, false}) {
            RTurnField trial = main;
            trial.family = nullptr;
            trial.nextRow = nullptr;
            trial.RotateAt(c, r, cw);
            if (trial.state == kDestroy && column < 0) {
              column = c;
              row = r;
              clockwise = cw;
            }
          }
        }
      }
    }
    state.ResumeTiming();
    main.RotateAt(column, row, clockwise);
    while (main.state != kIdle) {
      main.Tick(30);
      ++ticks;
    }
  }
  state.counters["ticks"] = benchmark::Counter(double(ticks), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GrushWholeTurn)->Unit(benchmark::kMicrosecond);

// What the data build spends on the demo file: three bot games recorded and each played back.
void BM_GrushRecordDemos(benchmark::State& state) {
  std::ifstream in(std::filesystem::path(tilebox::generator::DefaultSourceFolder()) / "cfg/Grush.txt");
  std::ostringstream rules;
  rules << in.rdbuf();
  for (auto _ : state) benchmark::DoNotOptimize(tilebox::generator::MakeGrushDemos(rules.str()).sealed.size());
}
BENCHMARK(BM_GrushRecordDemos)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
