// The generated sounds and songs through the program's own WAV reader and the real audio chain.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/Sound.h"
#include "platform/Audio.h"
#include "support/ScratchFolder.h"
#include "tools/generator/Music.h"
#include "tools/generator/Sounds.h"

namespace tilebox::generator {
namespace {

TEST(GeneratedSounds, TheEngineTakesEveryWavAsCompleteCanonicalPcm) {
  for (const GeneratedFile& f : MakeSounds()) {
    SCOPED_TRACE(f.path);
    const auto pcm = ParseWav(f.bytes.data(), f.bytes.size());
    ASSERT_TRUE(pcm);
    EXPECT_TRUE(pcm->complete);
    EXPECT_TRUE(pcm->canonicalTags);
    EXPECT_EQ(pcm->channels, 1);
    EXPECT_EQ(pcm->bitsPerSample, 16);
    EXPECT_EQ(pcm->samplesPerSecond, std::uint32_t(kSoundRate));
    EXPECT_EQ(pcm->dataOffset + pcm->dataSize, f.bytes.size());
  }
}

// Chooses SDL's audio driver (and the disk driver's output file) for one test, and goes back
// to the dummy driver however the test ends.
struct AudioDriver {
  explicit AudioDriver(const char* name, const std::string& file = std::string()) {
    setenv("SDL_AUDIODRIVER", name, 1);
    if (!file.empty()) setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  }
  ~AudioDriver() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("SDL_DISKAUDIOFILE");
  }
};

// One generated song played by the SDL device (SDL_mixer with FluidSynth and the SoundFont)
// into SDL's disk driver, which writes the mixed output to a file: 44100 Hz, 16-bit stereo.
TEST(SongThroughTheChain, AFastSongRendersToSound) {
  test::ScratchFolder scratch;
  std::string message;
  ASSERT_TRUE(WriteMusic("", message)) << message;
  const std::string output = (scratch.Path() / "out.raw").string();
  AudioDriver disk("disk", output);
  {
    std::unique_ptr<platform::AudioDevice> device = platform::MakeSdlAudio();
    ASSERT_TRUE(device->Open());
    platform::Sequencer& songs = device->Songs();
    ASSERT_TRUE(songs.Open("music/fast0.mid"));
    ASSERT_TRUE(songs.Play());
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(songs.Status(), platform::SongStatus::Playing);
    songs.Close();
  }  // closing the device flushes the file
  const std::string bytes = test::ScratchFolder::Read(output);
  ASSERT_GT(bytes.size(), 44100u * 4 / 2) << "less than half a second was rendered";
  int peak = 0;
  double squares = 0.0;
  const std::size_t samples = bytes.size() / 2;
  for (std::size_t i = 0; i < samples; ++i) {
    std::int16_t s;
    std::memcpy(&s, &bytes[2 * i], 2);
    peak = std::max(peak, std::abs(int(s)));
    squares += double(s) * s;
  }
  const double rmsDb = 20.0 * std::log10(std::sqrt(squares / double(samples)) / 32767.0);
  EXPECT_GT(peak, 1000);
  EXPECT_GT(rmsDb, -45.0);
  EXPECT_LT(peak, 32767) << "clipped";
}

TEST(SongThroughTheChain, EverySongOpensAndStartsInTheSequencer) {
  test::ScratchFolder scratch;
  std::string message;
  ASSERT_TRUE(WriteMusic("", message)) << message;
  AudioDriver silent("dummy");
  std::unique_ptr<platform::AudioDevice> device = platform::MakeSdlAudio();
  ASSERT_TRUE(device->Open());
  platform::Sequencer& songs = device->Songs();
  for (const GeneratedFile& f : MakeMusic()) {
    EXPECT_TRUE(songs.Open(f.path)) << f.path;
    EXPECT_TRUE(songs.Play()) << f.path;
    EXPECT_EQ(songs.Status(), platform::SongStatus::Playing) << f.path;
    songs.Close();
  }
}

}  // namespace
}  // namespace tilebox::generator
