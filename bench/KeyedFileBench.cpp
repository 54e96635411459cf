// Speed of the keyed container (clip pictures are deciphered on load) and of the settings parser.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/Config.h"
#include "engine/KeyedFile.h"

namespace {

// Encryption runs once before the loop, so only decryption is timed.
void BM_DesDecryptBuffer(benchmark::State& state) {
  const int length = static_cast<int>(state.range(0));
  const char* key = tilebox::KeyOf(tilebox::KeyGroup::kPicture);
  // The cipher buffer has 8 bytes more than the plain text and the output 10 more again; the sizes
  // passed to the calls must match. For 4096 these are 4104 and 4114.
  std::vector<std::uint8_t> plain(static_cast<std::size_t>(length), 0x5A), cipher(plain.size() + 8);
  DesEncryptBuffer(0, plain.data(), length, cipher.data(), length + 8, key, 8);
  std::vector<std::uint8_t> out(cipher.size() + 10);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        DesDecryptBuffer(0, cipher.data(), length + 8, out.data(), length + 18, key, 8));
  }
  // Counts plain bytes, without the 8 extra of the cipher.
  state.SetBytesProcessed(state.iterations() * length);
}
BENCHMARK(BM_DesDecryptBuffer)->Arg(4096)->Arg(256 << 10);

void BM_ConfigParse(benchmark::State& state) {
  OConfig source;
  // Gives 30 x 6 = 180 distinct keys, with values from 0 to 203.
  for (int level = 0; level < 30; ++level) {
    const std::string prefix = "CClassicCollapseGame.easy.level" + std::to_string(level) + ".";
    for (const char* name : {"colors", "rowBegin", "rowCount", "timeRowBegin", "timeRowEnd", "bonusesCount"})
      source.SetInt((prefix + name).c_str(), level * 7);
  }
  const std::string text = source.Serialize();
  for (auto _ : state) {
    // A new object each pass keeps earlier entries out of the parse; its construction and
    // destruction are timed too.
    OConfig config;
    benchmark::DoNotOptimize(config.Parse(text));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ConfigParse);

}  // namespace
