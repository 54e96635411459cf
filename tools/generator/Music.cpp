// The pack's music: 7 calm songs for the shell and 8 lively ones for the games, composed as MIDI files.
#include "tools/generator/Music.h"

#include "tools/generator/SongComposer.h"

namespace tilebox::generator {

namespace {
// One fixed seed per song, so every run writes the same files.
constexpr std::uint64_t kMusicSeed = 0x7117EB0C5011ull;

std::uint64_t SongSeed(SongMood mood, int index) {
  return kMusicSeed * 31u + static_cast<std::uint64_t>(mood == SongMood::Fast ? 1000 : 0) +
         static_cast<std::uint64_t>(index);
}
}  // namespace

std::vector<GeneratedFile> MakeMusic() {
  std::vector<GeneratedFile> files;
  for (int i = 0; i < kSlowSongs; ++i) {
    files.push_back({"music/slow" + std::to_string(i) + ".mid",
                     EncodeSong(ComposeSong(SongSeed(SongMood::Slow, i), SongMood::Slow, i))});
  }
  for (int i = 0; i < kFastSongs; ++i) {
    files.push_back({"music/fast" + std::to_string(i) + ".mid",
                     EncodeSong(ComposeSong(SongSeed(SongMood::Fast, i), SongMood::Fast, i))});
  }
  return files;
}

bool WriteMusic(const std::string& dataDir, std::string& message) {
  return WriteGeneratedFiles(dataDir, MakeMusic(), message);
}

}  // namespace tilebox::generator
