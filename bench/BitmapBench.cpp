// Benchmarks of OBitmap: masked blends, a keyed copy, a full-screen opaque copy and a line of text.
#include <benchmark/benchmark.h>

#include "engine/Bitmap.h"

namespace {

// A square picture of one colour whose mask byte at (x, y) of the memory rows is maskAt(x, y).
template <typename MaskAt>
void MakeMaskedSquare(OBitmap& picture, int side, MaskAt maskAt) {
  picture.Create(side, side, 0x3366CC);
  std::uint8_t* mask = picture.CreateMask();
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) mask[y * side + x] = static_cast<std::uint8_t>(maskAt(x, y));
  }
}

void BM_MaskedBlend64OntoScreen(benchmark::State& state) {
  OBitmap screen(800, 600, nullptr);
  OBitmap sprite;
  MakeMaskedSquare(sprite, 64, [](int x, int y) { return (x * 4 + y) & 255; });
  for (auto _ : state) {
    screen.Draw(&sprite, 368, 268);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 64 * 64);
}
BENCHMARK(BM_MaskedBlend64OntoScreen);

// A game piece as the fields draw it: a 40 x 40 disc, opaque inside, invisible around it, with a
// soft edge of two pixels; at level 0 (argument 0) or fading (argument 100).
void BM_MaskedPiece40(benchmark::State& state) {
  OBitmap screen(800, 600, nullptr);
  OBitmap piece;
  MakeMaskedSquare(piece, 40, [](int x, int y) {
    const int r2 = (2 * x - 39) * (2 * x - 39) + (2 * y - 39) * (2 * y - 39);  // 4 x squared distance
    return r2 < 34 * 34 ? 0 : r2 >= 39 * 39 ? 255 : 128;
  });
  piece.level = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int i = 0; i < 10; ++i) screen.Draw(&piece, 100 + 41 * i, 200);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 10 * 40 * 40);
}
BENCHMARK(BM_MaskedPiece40)->Arg(0)->Arg(100);

// A picture with a key colour, as stars are: a 64 x 64 frame whose middle and every sixteenth
// column are the key; copied (argument 0) or blended at a level (argument 100).
void BM_KeyedCopy64(benchmark::State& state) {
  OBitmap screen(800, 600, nullptr);
  OBitmap sprite(64, 64, nullptr);
  sprite.fillColor = 0x336699;
  sprite.Fill();
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      if ((x > 8 && x < 56 && y > 8 && y < 56) || x % 16 == 0) sprite.SetPixel(x, y, 0xFF00FF);
    }
  }
  sprite.keyColor = 0xFF00FF;
  sprite.level = static_cast<int>(state.range(0));
  for (auto _ : state) {
    screen.Draw(&sprite, 368, 268);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 64 * 64);
}
BENCHMARK(BM_KeyedCopy64)->Arg(0)->Arg(100);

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
