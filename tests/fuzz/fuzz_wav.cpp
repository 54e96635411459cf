// Fuzz target: the WAV header check never reads past the image and keeps its promises.
#include <cstdint>
#include <cstdlib>

#include "engine/Sound.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto wav = tilebox::ParseWav(data, size);
  if (!wav) return 0;
  const bool fits = size >= 44 && size - 44 >= wav->dataSize;
  if (wav->complete != fits || wav->blockAlign != wav->channels * wav->bitsPerSample / 8 ||
      wav->samplesPerSecond == 0) {
    std::abort();
  }
  return 0;
}
