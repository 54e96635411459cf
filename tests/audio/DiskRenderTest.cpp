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
  audiotest::WriteFile("beep.wav", audiotest::WavImage(1, 22050, 16, 22050 / 5));
  for (bool voices : {true, false}) {
    StartDevice();
    {
      OSound sound;
      ASSERT_TRUE(sound.SetDirectSound(nullptr, voices));
      ASSERT_TRUE(sound.Load(1, "beep.wav"));
      sound.Play(1, true);
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
    EXPECT_GT(Peak(), 1000) << (voices ? "voice" : "memory slot");
  }
}

TEST_F(DiskRenderTest, MidiSongRendersThroughTheSynthesizer) {
  audiotest::WriteFile("tune.mid", audiotest::MidiImage(300));
  StartDevice();
  {
    OMusic music;
    ASSERT_TRUE(music.AddSong(1, "tune.mid"));
    music.Play(1);
    platform::Sequencer& songs = platform::audio().Songs();
    ASSERT_TRUE(WaitFor([&] { return songs.Status() == platform::SongStatus::Playing; }, 5000));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  EXPECT_GT(Peak(), 300);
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

TEST_F(DiskRenderTest, NoAudioDeviceRunsSilentlyAndSaysNothing) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  audiotest::WriteFile("beep.wav", audiotest::WavImage(1, 22050, 16, 100));
  audiotest::WriteFile("tune.mid", audiotest::MidiImage(100));
  StartDevice();
  ::testing::internal::CaptureStderr();
  ::testing::internal::CaptureStdout();
  Tried tried = PlayBoth("beep.wav", "tune.mid", 100);
  std::string said = ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, "");
  EXPECT_FALSE(tried.device);
  EXPECT_TRUE(tried.loaded);
  EXPECT_EQ(platform::audio().Songs().Status(), platform::SongStatus::Closed);
}

}  // namespace
