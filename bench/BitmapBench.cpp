// Benchmarks of OBitmap: a masked blend, a full-screen opaque copy and a line of text.
#include <benchmark/benchmark.h>

#include "engine/Bitmap.h"

namespace {

void BM_MaskedBlend64OntoScreen(benchmark::State& state) {
  OBitmap screen(800, 600, nullptr);
  OBitmap sprite(64, 64, nullptr);
  sprite.fillColor = 0x3366CC;
  sprite.Fill();
  std::uint8_t* mask = sprite.CreateMask();
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) mask[y * 64 + x] = static_cast<std::uint8_t>((x * 4 + y) & 255);
  }
  for (auto _ : state) {
    screen.Draw(&sprite, 368, 268);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 64 * 64);
}
BENCHMARK(BM_MaskedBlend64OntoScreen);

void BM_OpaqueCopy800x600(benchmark::State& state) {
  OBitmap screen(800, 600, nullptr);
  OBitmap background(800, 600, nullptr);
  background.fillColor = 0x204060;
  background.Fill();
  for (auto _ : state) {
    screen.Draw(&background, 0, 0);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 800 * 600 * 3);
}
BENCHMARK(BM_OpaqueCopy800x600);

void BM_TextOut(benchmark::State& state) {
  OBitmap canvas(400, 40, nullptr);
  textStyle = TextStyle{};
  for (auto _ : state) {
    canvas.TextOut("The quick brown fox jumps over the lazy dog", 2, 10);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TextOut);

}  // namespace
