// Time to synthesize every sound effect and to compose every song of the pack.
#include <benchmark/benchmark.h>

#include "tools/generator/Music.h"
#include "tools/generator/Sounds.h"

namespace {

void BM_MakeSounds(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(tilebox::generator::MakeSounds());
}
BENCHMARK(BM_MakeSounds)->Unit(benchmark::kMillisecond);

void BM_MakeMusic(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(tilebox::generator::MakeMusic());
}
BENCHMARK(BM_MakeMusic)->Unit(benchmark::kMillisecond);

}  // namespace
