// The generated sounds and songs through the program's own WAV reader and the real audio chain.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <thread>
#include <vector>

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

// The loudest sample and the loudest 50 ms of 16-bit output at 44100 Hz, in dB of full scale.
struct Level {
  int peak = 0;
  double loudestDb = -200.0;
};

// Of interleaved samples, `channels` to a frame.
Level LevelOf(const std::string& bytes, std::size_t offset, int channels) {
  std::vector<double> power;
  Level level;
  const std::size_t frame = 2 * std::size_t(channels);
  for (std::size_t i = offset; i + frame <= bytes.size(); i += frame) {
    double sum = 0.0;
    for (int c = 0; c < channels; ++c) {
      std::int16_t v;
      std::memcpy(&v, &bytes[i + 2 * std::size_t(c)], 2);
      level.peak = std::max(level.peak, std::abs(int(v)));
      sum += double(v) * v;
    }
    power.push_back(sum / channels);
  }
  const std::size_t window = 44100 / 20;
  double sum = 0.0;
  for (std::size_t i = 0; i < power.size(); ++i) {
    sum += power[i];
    if (i >= window) sum -= power[i - window];
    if (sum > 0) level.loudestDb = std::max(level.loudestDb, 10.0 * std::log10(sum / double(window) / (32767.0 * 32767.0)));
  }
  return level;
}

// Of what the disk driver wrote: 16-bit stereo.
Level LevelOf(const std::string& bytes) { return LevelOf(bytes, 0, 2); }

// Renders through SDL's disk driver what `play` starts on a fresh device at full volumes, as a
// new player's first start has them, for `ms` milliseconds.
std::string Render(const std::string& output, int ms,
                   const std::function<void(platform::AudioDevice&)>& play) {
  AudioDriver disk("disk", output);
  {
    std::unique_ptr<platform::AudioDevice> device = platform::MakeSdlAudio();
    EXPECT_TRUE(device->Open());
    play(*device);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    device->Songs().Close();
  }  // closing the device flushes the file
  return test::ScratchFolder::Read(output);
}

// Every effect on its voice at full volume, as the program plays it.
int StartEffect(platform::AudioDevice& device, const GeneratedFile& wav) {
  const auto pcm = ParseWav(wav.bytes.data(), wav.bytes.size());
  EXPECT_TRUE(pcm);
  if (!pcm) return 0;
  const platform::PcmFormat format{pcm->channels, int(pcm->samplesPerSecond), pcm->bitsPerSample};
  const int effect = device.CreateEffect(format, wav.bytes.data() + pcm->dataOffset, pcm->dataSize);
  device.SetEffectAttenuation(effect, 0);
  device.PlayEffect(effect);
  return effect;
}

// At the default volumes the effects stand above the music: the removal, the hover, a block
// landing and the click are each louder than the loudest moment of a song, and the loudest
// effects over the music leave the mix below full scale.
TEST(SongThroughTheChain, EffectsStandAboveTheMusicAndTheMixNeverClips) {
  test::ScratchFolder scratch;
  std::string message;
  ASSERT_TRUE(WriteMusic("", message)) << message;
  std::map<std::string, GeneratedFile> sounds;
  for (GeneratedFile& f : MakeSounds()) sounds[f.path] = std::move(f);
  const std::string output = (scratch.Path() / "out.raw").string();
  const char* const songs[] = {"music/fast0.mid", "music/slow0.mid"};
  double musicDb = -200.0;
  for (const char* song : songs) {
    const Level music = LevelOf(Render(output, 4000, [&](platform::AudioDevice& device) {
      ASSERT_TRUE(device.Songs().Open(song));
      ASSERT_TRUE(device.Songs().Play());
    }));
    std::cout << song << " alone: peak " << music.peak << ", loudest 50 ms " << music.loudestDb << " dBFS\n";
    musicDb = std::max(musicDb, music.loudestDb);
  }
  const struct {
    const char* path;
    const char* what;
    double aboveDb;  // how far above the music's loudest moment it must stand
  } effects[] = {
      {"wav/tumbletile/g1.wav", "removal", 6.0},
      {"wav/tumbletile/g9.wav", "explosion", 6.0},
      {"wav/tumbletile/g2.wav", "hover", 0.0},
      {"wav/tumbletile/g3.wav", "landing", 0.0},
      {"wav/i0.wav", "click", 0.0},
  };
  for (const auto& e : effects) {
    SCOPED_TRACE(e.what);
    ASSERT_EQ(sounds.count(e.path), 1u);
    // Played on its voice at full volume, an effect reaches the output as it is (mono on both sides).
    const GeneratedFile& wav = sounds[e.path];
    const std::string bytes(wav.bytes.begin(), wav.bytes.end());
    const Level effect = LevelOf(bytes, 44, 1);
    std::cout << e.what << ": peak " << effect.peak << ", loudest 50 ms " << effect.loudestDb << " dBFS\n";
    EXPECT_GT(effect.loudestDb, musicDb + e.aboveDb);
  }
  // A removal, then an explosion, over the loudest song.
  const Level mix = LevelOf(Render(output, 4500, [&](platform::AudioDevice& device) {
    ASSERT_TRUE(device.Songs().Open("music/slow0.mid"));
    ASSERT_TRUE(device.Songs().Play());
    for (const char* path : {"wav/tumbletile/g1.wav", "wav/tumbletile/g9.wav"}) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      StartEffect(device, sounds[path]);
    }
  }));
  std::cout << "a removal and an explosion over music/slow0.mid: peak " << mix.peak << " of 32767, loudest 50 ms "
            << mix.loudestDb << " dBFS\n";
  EXPECT_LT(mix.peak, 32000) << "the mix reaches full scale";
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
