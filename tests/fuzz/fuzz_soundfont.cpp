// Fuzz target: the song's preset scan and the SoundFont image never read past what they are given,
// and an image that is made reads again as a SoundFont from which an image of the same presets is made.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "platform/SoundFontSubset.h"

namespace {

// The input as a file: the image is made from a SoundFont on disk.
std::string WriteScratch(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One scratch file for the whole run, removed when the run ends.
  static const struct Scratch {
    std::string path = "/tmp/fuzz_soundfont_" + std::to_string(getpid());
    ~Scratch() { std::remove(path.c_str()); }
  } file;
  const std::string& scratch = file.path;
  const std::vector<std::uint8_t> bytes(data, data + size);
  // As a song: the presets it selects, or every melodic program and the drum kit.
  std::set<platform::PresetId> presets;
  if (const auto selected = platform::SongPresets(bytes)) {
    presets = *selected;
  } else {
    for (int program = 0; program < 128; ++program) presets.insert({0, program});
    presets.insert({128, 0});
  }
  const auto image = platform::SoundFontSubset(WriteScratch(scratch, data, size), presets);
  if (!image) return 0;
  const auto again = platform::SoundFontSubset(WriteScratch(scratch, image->data(), image->size()), presets);
  if (!again) std::abort();
  return 0;
}
