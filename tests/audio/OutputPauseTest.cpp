// The SDL output (dummy driver) pauses while nothing plays and runs again as soon as something starts.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "audio/AudioFixture.h"

using audiotest::AudioTest;
using audiotest::WaitFor;

namespace {

class OutputPauseTest : public AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    previous = platform::InstallAudio(platform::MakeSdlAudio());
    device = &platform::audio();
    ASSERT_TRUE(device->Open());
  }
  void TearDown() override {
    platform::InstallAudio(std::move(previous));
    AudioTest::TearDown();
  }

  bool Running() { return platform::SdlOutputRunning(*device); }
  bool PausesSoon() {
    return WaitFor([&] { return !Running(); }, 2000);
  }
  // An effect of `frames` frames of a 22050 Hz mono square wave.
  int Effect(std::size_t frames) {
    wav = audiotest::WavImage(1, 22050, 16, frames);
    return device->CreateEffect(platform::PcmFormat{1, 22050, 16}, wav.data() + 44, wav.size() - 44);
  }

  std::unique_ptr<platform::AudioDevice> previous;
  platform::AudioDevice* device = nullptr;
  std::vector<std::uint8_t> wav;
};

TEST_F(OutputPauseTest, EachKindOfSoundRunsTheOutputUntilItEnds) {
  EXPECT_TRUE(PausesSoon()) << "idle after opening";
  const int effect = Effect(22050 / 10);
  ASSERT_NE(effect, 0);
  struct Case {
    const char* what;
    std::function<void()> start;
    std::function<bool()> playing;
  };
  const Case cases[] = {
      {"effect voice", [&] { device->PlayEffect(effect); }, [&] { return device->EffectPlaying(effect); }},
      {"memory slot", [&] { device->PlayFromMemory(wav.data(), wav.size()); },
       [&] { return device->MemorySoundPlaying(); }},
  };
  for (const Case& c : cases) {
    c.start();
    EXPECT_TRUE(Running()) << c.what << ": running right after the start";
    EXPECT_TRUE(WaitFor([&] { return !c.playing(); })) << c.what << ": played to its end";
    EXPECT_TRUE(PausesSoon()) << c.what << ": paused after the end";
  }
}

TEST_F(OutputPauseTest, SongRunsTheOutputUntilItEndsOrCloses) {
  audiotest::WriteFile("tune.mid", audiotest::MidiImage(200));
  platform::Sequencer& songs = device->Songs();
  if (!songs.Open("tune.mid")) GTEST_SKIP() << "no SoundFont for MIDI songs";
  ASSERT_TRUE(songs.Play());
  EXPECT_TRUE(Running());
  // The synthesizer's voices fade out for a few seconds after the last note.
  EXPECT_TRUE(WaitFor([&] { return songs.Status() == platform::SongStatus::Stopped; }, 10000));
  EXPECT_TRUE(PausesSoon()) << "after the song's end";

  ASSERT_TRUE(songs.Play());
  EXPECT_TRUE(Running());
  songs.Close();
  EXPECT_TRUE(PausesSoon()) << "after closing the song";
}

TEST_F(OutputPauseTest, NoStartIsLostToAPause) {
  // A 1 ms effect started again and again, right after the last one ended and at every point of
  // the device's 23 ms buffer: a start missed by a pause would leave it playing forever.
  const int effect = Effect(22);
  ASSERT_NE(effect, 0);
  for (int i = 0; i < 60; ++i) {
    device->PlayEffect(effect);
    ASSERT_TRUE(WaitFor([&] { return !device->EffectPlaying(effect); }, 1000)) << "start " << i;
    std::this_thread::sleep_for(std::chrono::milliseconds(i % 24));
  }
  EXPECT_TRUE(PausesSoon());
}

}  // namespace
