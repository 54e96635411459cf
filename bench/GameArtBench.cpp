// Time to draw the game pictures: blocks, bonuses, launchers, rotating-rows quarters and sparks.
#include <benchmark/benchmark.h>

#include "tools/generator/GameArt.h"

namespace {

using Maker = std::vector<tilebox::generator::ClipSpec> (*)();

// Each pass calls the maker afresh, and the returned list is destroyed within the same pass, so
// the time covers releasing the clips as well as drawing them.
void BM_GameArt(benchmark::State& state, Maker make) {
  for (auto _ : state) benchmark::DoNotOptimize(make());
}
// The second argument only labels the case in the report (BM_GameArt/PieceClips); the third is the
// function passed as make.
BENCHMARK_CAPTURE(BM_GameArt, PieceClips, tilebox::generator::PieceClips)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GameArt, BonusClips, tilebox::generator::BonusClips)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GameArt, LauncherClips, tilebox::generator::LauncherClips)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GameArt, GrushClips, tilebox::generator::GrushClips)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GameArt, SparkClip, tilebox::generator::SparkClip)->Unit(benchmark::kMillisecond);

}  // namespace
