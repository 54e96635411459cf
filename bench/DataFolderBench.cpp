// Time of `tilebox-data build`: every picture drawn and encoded, sources sealed, the folder written.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

#include "tools/generator/Build.h"
#include "tools/generator/InterfaceArt.h"

namespace {

namespace fs = std::filesystem;
using namespace tilebox::generator;

void BM_BuildDataFolder(benchmark::State& state) {
  const fs::path folder = fs::temp_directory_path() / ("tilebox-bench-data-" + std::to_string(::getpid()));
  for (auto _ : state) BuildDataFolder(folder.string(), DefaultSourceFolder());
  fs::remove_all(folder);
}
BENCHMARK(BM_BuildDataFolder)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

// The drawing alone, one module at a time.
template <std::vector<ClipSpec> (*Module)()>
void BM_Draw(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Module());
}
BENCHMARK(BM_Draw<ShellClips>)->Name("BM_DrawShellClips")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Draw<UiClips>)->Name("BM_DrawUiClips")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Draw<FontClips>)->Name("BM_DrawFontClips")->Unit(benchmark::kMillisecond);

}  // namespace
