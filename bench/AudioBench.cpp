// Benchmarks of the sound effects: the header check, a play call, and making a voice on SDL's mixer.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/Sound.h"
#include "platform/Audio.h"
#include "platform/HeadlessAudio.h"

namespace {

// One second of a 16-bit mono 22050 Hz square wave in a canonical WAV image.
std::vector<std::uint8_t> OneSecondWav() {
  const std::uint32_t data = 22050 * 2;
  std::vector<std::uint8_t> b(44 + data);
  auto put = [&](std::size_t at, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  std::memcpy(b.data(), "RIFF", 4);
  put(4, static_cast<std::uint32_t>(b.size() - 8), 4);
  std::memcpy(b.data() + 8, "WAVEfmt ", 8);
  put(16, 16, 4);
  put(20, 1, 2);
  put(22, 1, 2);
  put(24, 22050, 4);
  put(28, 44100, 4);
  put(32, 2, 2);
  put(34, 16, 2);
  std::memcpy(b.data() + 36, "data", 4);
  put(40, data, 4);
  for (std::size_t i = 44; i + 1 < b.size(); i += 2) put(i, (i / 100) % 2 ? 0x3000 : 0xD000, 2);
  return b;
}

void BM_ParseWav(benchmark::State& state) {
  auto bytes = OneSecondWav();
  for (auto _ : state) benchmark::DoNotOptimize(tilebox::ParseWav(bytes.data(), bytes.size()));
}
BENCHMARK(BM_ParseWav);

// A play call on a loaded sound with its voice, as the games make them (headless device).
void BM_SoundPlay(benchmark::State& state) {
  auto& audio = platform::InstallHeadlessAudio();
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(std::filesystem::temp_directory_path());
  const char* path = "tilebox-bench-play.wav";  // program paths are relative to the working folder
  auto bytes = OneSecondWav();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
  {
    OSound sound;
    sound.SetDirectSound(nullptr, true);
    if (!sound.Load(1, path)) state.SkipWithError("the effect did not load");
    for (auto _ : state) {
      sound.Play(1, true);
      if (state.iterations() % 1024 == 0) audio.ClearCalls();
    }
  }
  std::filesystem::remove(path);
  std::filesystem::current_path(previous);
  platform::InstallAudio(nullptr);
}
BENCHMARK(BM_SoundPlay);

// Making the voice of a one-second effect on SDL's mixer (dummy driver): conversion to the
// output format included.
void BM_SdlCreateEffect(benchmark::State& state) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto device = platform::MakeSdlAudio();
  if (!device->Open()) {
    state.SkipWithError("no audio device");
    return;
  }
  auto bytes = OneSecondWav();
  platform::PcmFormat format{1, 22050, 16};
  for (auto _ : state) {
    int effect = device->CreateEffect(format, bytes.data() + 44, bytes.size() - 44);
    device->DestroyEffect(effect);
  }
}
BENCHMARK(BM_SdlCreateEffect)->Unit(benchmark::kMicrosecond);

}  // namespace
