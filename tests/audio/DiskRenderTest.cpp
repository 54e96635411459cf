// The real chain through SDL's disk audio driver: an effect and a MIDI song render to sound.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "audio/AudioFixture.h"
#include "engine/Music.h"
#include "engine/Sound.h"

using audiotest::AudioTest;
using audiotest::WaitFor;

namespace {

// Installs an SDL device that writes its output to a file in the scratch folder.
class DiskRenderTest : public AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    output = (folder / "out.raw").string();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
  }
  void TearDown() override {
    if (previous) platform::InstallAudio(std::move(previous));
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioTest::TearDown();
  }
  void StartDevice() { previous = platform::InstallAudio(platform::MakeSdlAudio()); }
  // Closes the SDL device (which flushes the file) and returns the loudest 16-bit sample.
  int Peak() {
    platform::InstallAudio(std::move(previous));
    auto bytes = audiotest::ReadFile(output);
    int peak = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
      std::int16_t s;
      std::memcpy(&s, &bytes[i], 2);
      peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    return peak;
  }

  // The loudest sample of a 200 ms effect played at the volume, on its voice or from memory.
  int RenderEffect(bool voices, int volume) {
    audiotest::WriteFile("beep.wav", audiotest::WavImage(1, 22050, 16, 22050 / 5));
    StartDevice();
    {
      OSound sound;
      EXPECT_TRUE(sound.SetDirectSound(nullptr, voices));
      EXPECT_TRUE(sound.Load(1, "beep.wav"));
      sound.SetVolume(volume);
      sound.Play(1, true);
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    return Peak();
  }
  // The loudest sample of half a second of a one-note song at the music volume.
  int RenderSong(int volume) {
    audiotest::WriteFile("tune.mid", audiotest::MidiImage(300));
    StartDevice();
    {
      OMusic music;
      music.SetVolume(volume);
      EXPECT_TRUE(music.AddSong(1, "tune.mid"));
      music.Play(1);
      platform::Sequencer& songs = platform::audio().Songs();
      EXPECT_TRUE(WaitFor([&] { return songs.Status() == platform::SongStatus::Playing; }, 5000));
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    return Peak();
  }

  struct Tried {
    bool device, loaded;
  };
  // Plays an effect (on its voice where it can) and a song for `ms` milliseconds.
  static Tried PlayBoth(const char* wav, const char* mid, int ms) {
    OSound sound;
    Tried tried{sound.SetDirectSound(nullptr, true), sound.Load(1, wav)};
    sound.Play(1, true);
    OMusic music;
    EXPECT_TRUE(music.AddSong(1, mid));
    music.Play(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return tried;
  }

  std::string output;
  std::unique_ptr<platform::AudioDevice> previous;
};

TEST_F(DiskRenderTest, EffectRendersThroughItsVoiceAndThroughTheMemorySlot) {
  EXPECT_GT(RenderEffect(true, 0x8000), 1000) << "voice";
  EXPECT_GT(RenderEffect(false, 65535), 1000) << "memory slot";
}

TEST_F(DiskRenderTest, MidiSongRendersThroughTheSynthesizer) { EXPECT_GT(RenderSong(65535), 300); }

TEST_F(DiskRenderTest, VolumesScaleWhatIsRendered) {
  // 0 is 30 dB down on an effect's voice, about 3 % of full scale; the music line is linear.
  double effect = double(RenderEffect(true, 0)) / RenderEffect(true, 65535);
  EXPECT_GT(effect, 0.015);
  EXPECT_LT(effect, 0.06);
  double song = double(RenderSong(16384)) / RenderSong(65535);
  EXPECT_GT(song, 0.15);
  EXPECT_LT(song, 0.35);
}

TEST_F(DiskRenderTest, DamagedFilesStaySilent) {
  auto wav = audiotest::WavImage(1, 22050, 16, 2000);
  audiotest::PutU16(wav, 20, 3);  // not PCM
  audiotest::WriteFile("float.wav", wav);
  audiotest::WriteFile("bad.mid", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0xFF});
  StartDevice();
  Tried tried = PlayBoth("float.wav", "bad.mid", 300);
  EXPECT_TRUE(tried.device);
  EXPECT_FALSE(tried.loaded);
  EXPECT_LT(Peak(), 16) << "silence, give or take the last bit";
}

// Without a device (an unknown driver; the sound library's driver without its card, which it
// would complain about in eight lines) the program runs silent and says so in one line.
TEST_F(DiskRenderTest, NoAudioDeviceRunsSilentlyAndSaysSoInOneLine) {
  struct Case {
    const char* driver;
    const char* card;
  };
  for (const Case c : {Case{"no-such-driver", nullptr}, Case{"alsa", "77"}}) {
    setenv("SDL_AUDIODRIVER", c.driver, 1);
    if (c.card) setenv("ALSA_CARD", c.card, 1);
    audiotest::WriteFile("beep.wav", audiotest::WavImage(1, 22050, 16, 100));
    audiotest::WriteFile("tune.mid", audiotest::MidiImage(100));
    StartDevice();
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    Tried tried = PlayBoth("beep.wav", "tune.mid", 100);
    std::string said = ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
    unsetenv("ALSA_CARD");
    EXPECT_EQ(said, "tilebox: no sound device; playing without sound\n") << c.driver << ": once, however often asked";
    EXPECT_FALSE(tried.device) << c.driver;
    EXPECT_TRUE(tried.loaded) << c.driver;
    EXPECT_EQ(platform::audio().Songs().Status(), platform::SongStatus::Closed) << c.driver;
    platform::InstallAudio(std::move(previous));
  }
}

}  // namespace
