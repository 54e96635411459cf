// Benchmarks of clip loading: 36 JPEG frames of 64 x 64 in one section, and one 800 x 600 JPEG background.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/Clip.h"
#include "support/ScratchFolder.h"
#include "tests/engine/ClipFixtures.h"
#include "tools/clipwriter/ClipWriter.h"

namespace {

namespace cf = tilebox::clipfile;

// Writes the clip into a scratch folder made the working folder while the benchmark runs.
void RunLoad(benchmark::State& state, const tilebox::ClipFileWriter& writer, int pixels) {
  tilebox::test::ScratchFolder folder;
  if (!writer.Write("bench.clp")) {
    state.SkipWithError(writer.Error().c_str());
    return;
  }
  const std::size_t fileBytes = writer.Bytes().size();
  for (auto _ : state) {
    OClip clip;
    if (!clip.Load("bench.clp")) {
      state.SkipWithError("the clip does not load");
      break;
    }
    benchmark::DoNotOptimize(clip.frames.data());
  }
  state.SetItemsProcessed(state.iterations() * pixels);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fileBytes));
  state.counters["file_kB"] = static_cast<double>(fileBytes) / 1024.0;
}

void BM_LoadClip36JpegFrames64(benchmark::State& state) {
  tilebox::ClipFileWriter writer;
  std::vector<tilebox::ClipFrame> frames;
  for (int i = 0; i < 36; ++i) {
    writer.AddImage(*tilebox::testing::PatternPicture(64, 64, i * 7), cf::kTypeJpeg);
    frames.push_back({i, 0, 0, cf::kKeyTopLeft});
  }
  writer.AddSequence(frames);
  RunLoad(state, writer, 36 * 64 * 64);
}
BENCHMARK(BM_LoadClip36JpegFrames64)->Unit(benchmark::kMicrosecond);

void BM_LoadJpegBackground800x600(benchmark::State& state) {
  tilebox::ClipFileWriter writer;
  auto background = tilebox::testing::PatternPicture(800, 600, 3);
  // Lettering-like detail over the gradient, so the picture costs what a drawn background costs.
  for (int y = 0; y < 600; y += 40) {
    RECT band{0, y, 800, y + 6};
    background->fillColor = 0x102040 + y * 97;
    background->Fill(&band);
  }
  writer.AddImage(*background, cf::kTypeJpeg);
  writer.AddSequence({{0, 0, 0, cf::kKeyNone}});
  RunLoad(state, writer, 800 * 600);
}
BENCHMARK(BM_LoadJpegBackground800x600)->Unit(benchmark::kMicrosecond);

}  // namespace
