// OSound over the headless device: loading, both ways of playing, restart rules, volumes.
#include <gtest/gtest.h>

#include <functional>

#include "audio/AudioFixture.h"
#include "engine/Sound.h"

using audiotest::AudioTest;
using audiotest::WavImage;
using audiotest::WriteFile;
using platform::AudioOp;

namespace {

// Plays small WAV files through OSound and judges the outcome by counting the calls the audio
// device records. With voices switched on, a loaded sound normally gets an effect of its own on
// the device; otherwise all sounds share one memory slot that takes a whole file image. Tests pick
// the way with SetDirectSound, load, play, and then look at the plays, the live effects or the
// volume. Silence is checked over both ways together, so a sound cannot slip out by the other one.
class SoundTest : public AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    WriteFile("a.wav", WavImage(1, 22050, 16, 200));
    WriteFile("b.wav", WavImage(2, 11025, 8, 300));
  }
  std::size_t Count(AudioOp op) const { return audio->Calls(op).size(); }
  std::size_t Plays() const { return Count(AudioOp::PlayEffect) + Count(AudioOp::PlayFromMemory); }
};

TEST(SoundVolume, ConvertsToAttenuation) {
  struct Case {
    int volume, hundredthsDb;
  };
  // The values fit a straight line from -3000 to 0, rounded toward zero: at 32768, 3000 * 32767 /
  // 65535 is 1499.98, which gives -1499.
  for (Case c : {Case{0, -3000}, Case{32768, -1499}, Case{65535, 0}, Case{1, -2999}}) {
    EXPECT_EQ(tilebox::EffectAttenuation(c.volume), c.hundredthsDb) << c.volume;
  }
}

TEST_F(SoundTest, VoiceGetsTheConvertedVolumeOnEveryPlayAndOnSetVolume) {
  OSound sound;
  ASSERT_TRUE(sound.SetDirectSound(nullptr, true));
  ASSERT_TRUE(sound.Load(1, "a.wav"));
  sound.Play(1, true);  // the initial volume 0x8000
  sound.SetVolume(0);
  sound.SetVolume(65535);
  auto volumes = audio->Calls(AudioOp::EffectAttenuation);
  // One call comes from the play and one from each SetVolume, which reaches a loaded voice without
  // another play; loading makes none.
  ASSERT_EQ(volumes.size(), 3u);
  EXPECT_EQ(volumes[0].value, -1499);
  EXPECT_EQ(volumes[1].value, -3000);
  EXPECT_EQ(volumes[2].value, 0);
  EXPECT_EQ(sound.GetVolume(), 65535);
  EXPECT_TRUE(audio->Calls(AudioOp::SetLineVolume).empty()) << "the line is left alone while voices are on";
}

TEST_F(SoundTest, VoiceIsMadeFromTheSamplesAndItsFormat) {
  OSound sound;
  ASSERT_TRUE(sound.Load(2, "b.wav"));
  EXPECT_EQ(audio->LiveEffects(), 0);
  ASSERT_TRUE(sound.SetDirectSound(nullptr, true));  // switching on makes voices for what is loaded
  auto made = audio->Calls(AudioOp::CreateEffect);
  ASSERT_EQ(made.size(), 1u);
  platform::PcmFormat f = audio->EffectFormat(made[0].effect);
  EXPECT_EQ(f.channels, 2);
  EXPECT_EQ(f.samplesPerSecond, 11025);
  EXPECT_EQ(f.bitsPerSample, 8);
  // 300 frames of 2 channels at 1 byte each: the 44 header bytes are not part of the voice.
  EXPECT_EQ(audio->EffectBytes(made[0].effect), 600u);

  ASSERT_TRUE(sound.SetDirectSound(nullptr, false));  // switching off frees them: memory slot
  EXPECT_EQ(audio->LiveEffects(), 0);
  sound.Play(2, false);
  EXPECT_EQ(Count(AudioOp::PlayFromMemory), 1u);
}

TEST_F(SoundTest, NothingPlaysForUnknownUnloadedOrDisabledSounds) {
  struct Case {
    const char* what;
    std::function<void(OSound&)> prepare;
  };
  const Case cases[] = {
      {"never loaded", [](OSound&) {}},
      {"unloaded", [](OSound& s) { s.Unload(1); }},
      {"all unloaded", [](OSound& s) { s.Unload(-1); }},
      {"sound off", [](OSound& s) { s.enabled = false; }},
  };
  for (bool voices : {false, true}) {
    for (const Case& c : cases) {
      OSound sound;
      ASSERT_TRUE(sound.SetDirectSound(nullptr, voices));
      // The first case must reach Play with nothing ever loaded under id 1.
      if (std::string(c.what) != "never loaded") {
        ASSERT_TRUE(sound.Load(1, "a.wav"));
      }
      c.prepare(sound);
      audio->ClearCalls();
      // Restart is asked for, so a sound still playing cannot be the reason for the silence.
      sound.Play(1, true);
      EXPECT_EQ(Plays(), 0u) << c.what << (voices ? " (voices)" : " (memory)");
    }
  }
}

TEST_F(SoundTest, LoadingAndUnloadingWorkWhileSoundIsOff) {
  OSound sound;
  ASSERT_TRUE(sound.SetDirectSound(nullptr, true));
  sound.enabled = false;
  ASSERT_TRUE(sound.Load(1, "a.wav"));
  // Being off silences Play but does not keep Load from making the voice.
  EXPECT_EQ(audio->LiveEffects(), 1);
  sound.Play(1, true);
  EXPECT_EQ(Plays(), 0u);
  sound.enabled = true;
  sound.Play(1, true);
  // The counts run on from the start of the test, so this 1 also confirms that the earlier play
  // added nothing.
  EXPECT_EQ(Plays(), 1u);
  sound.enabled = false;
  sound.Unload(1);
  EXPECT_EQ(audio->LiveEffects(), 0);
}

TEST_F(SoundTest, FailedLoadLeavesTheIdEmpty) {
  auto notPcm = WavImage(1, 22050, 16, 10);
  // Offset 20 holds the format tag, where PCM is 1 and 3 means float samples.
  audiotest::PutU16(notPcm, 20, 3);
  WriteFile("float.wav", notPcm);
  auto overflow = WavImage(1, 22050, 16, 10);
  // Offset 40 holds the size of the sample data. Added to the 44 header bytes it passes 32 bits
  // and would wrap to 28, which looks like a small, valid end.
  audiotest::PutU32(overflow, 40, 0xFFFFFFF0u);
  WriteFile("overflow.wav", overflow);
  WriteFile("short.wav", std::vector<std::uint8_t>(30, 0));

  for (bool voices : {false, true}) {
    for (const char* bad : {"missing.wav", "float.wav", "overflow.wav", "short.wav"}) {
      OSound sound;
      ASSERT_TRUE(sound.SetDirectSound(nullptr, voices));
      // A good sound goes in first, so the failed load has something to clear: the old sound must
      // not stay playable under the id.
      ASSERT_TRUE(sound.Load(1, "a.wav"));
      EXPECT_FALSE(sound.Load(1, bad)) << bad;
      EXPECT_EQ(audio->LiveEffects(), 0) << bad;
      audio->ClearCalls();
      sound.Play(1, true);
      EXPECT_EQ(Plays(), 0u) << bad;
    }
  }
}

TEST_F(SoundTest, FileShorterThanItsHeaderSaysPlaysFromMemory) {
  auto truncated = WavImage(1, 22050, 16, 100);
  // The full file has 44 + 100 * 2 = 244 bytes. Cut to 120 it keeps 76 sample bytes, while the
  // header still announces 200.
  truncated.resize(120);
  WriteFile("cut.wav", truncated);
  OSound sound;
  ASSERT_TRUE(sound.SetDirectSound(nullptr, true));
  ASSERT_TRUE(sound.Load(1, "cut.wav"));
  // The load succeeds, but a sound with missing samples gets no voice even though voices are on.
  EXPECT_EQ(audio->LiveEffects(), 0);
  sound.Play(1, false);
  auto played = audio->Calls(AudioOp::PlayFromMemory);
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0].value, 120) << "the whole file image goes to the device";
}

TEST_F(SoundTest, MemorySlotIsCutOffOnlyWithRestart) {
  OSound sound;  // voices never switched on
  ASSERT_TRUE(sound.Load(1, "a.wav"));
  ASSERT_TRUE(sound.Load(2, "b.wav"));
  sound.Play(1, false);
  sound.Play(2, false);  // the slot is busy: dropped
  sound.Play(1, false);
  // Both later plays were dropped, including the one for the sound that already occupies the slot.
  EXPECT_EQ(Count(AudioOp::PlayFromMemory), 1u);
  sound.Play(2, true);  // cuts the first off
  EXPECT_EQ(Count(AudioOp::PlayFromMemory), 2u);
  // Ends the playing sound, so the next play finds the slot free and needs no restart.
  audio->EndSounds();
  sound.Play(1, false);
  EXPECT_EQ(Count(AudioOp::PlayFromMemory), 3u);
}

TEST_F(SoundTest, VoiceKeepsPlayingWithoutRestartAndStartsAgainWithIt) {
  OSound sound;
  ASSERT_TRUE(sound.SetDirectSound(nullptr, true));
  ASSERT_TRUE(sound.Load(1, "a.wav"));
  ASSERT_TRUE(sound.Load(2, "b.wav"));
  sound.Play(1, false);
  sound.Play(1, false);  // still playing: keeps its position
  EXPECT_EQ(Count(AudioOp::PlayEffect), 1u);
  sound.Play(2, false);  // every sound has a voice of its own
  EXPECT_EQ(Count(AudioOp::PlayEffect), 2u);
  // Restart counts as a new play although the voice is still sounding.
  sound.Play(1, true);
  EXPECT_EQ(Count(AudioOp::PlayEffect), 3u);
  audio->EndSounds();
  sound.Play(1, false);
  EXPECT_EQ(Count(AudioOp::PlayEffect), 4u);
  EXPECT_EQ(Count(AudioOp::PlayFromMemory), 0u);
}

TEST_F(SoundTest, WithoutVoicesTheVolumeIsTheEffectsLineAndIsRestoredAtTheEnd) {
  {
    OSound sound;
    EXPECT_EQ(sound.GetVolume(), 65535);
    sound.SetVolume(1000);
    EXPECT_EQ(audio->LineVolume(platform::AudioLine::Effects), 1000u);
    EXPECT_EQ(sound.GetVolume(), 1000);
    sound.SetVolume(70000);  // outside the line's range: ignored
    sound.SetVolume(-1);
    EXPECT_EQ(sound.GetVolume(), 1000);
    EXPECT_EQ(audio->LineVolume(platform::AudioLine::Music), 65535u);
  }
  // The destructor puts the line back from 1000, after the two ignored values had left it there.
  EXPECT_EQ(audio->LineVolume(platform::AudioLine::Effects), 65535u);
}

TEST_F(SoundTest, NoAudioDeviceMeansSilence) {
  audio->SetDeviceAvailable(false);
  OSound sound;
  EXPECT_FALSE(sound.SetDirectSound(nullptr, true));
  // Loading works without a device; the sound is kept but cannot be heard.
  ASSERT_TRUE(sound.Load(1, "a.wav"));
  sound.Play(1, true);
  EXPECT_EQ(Plays(), 0u);
  EXPECT_EQ(sound.GetVolume(), 65535) << "voices are off: the line answers";
}

TEST_F(SoundTest, SoundWithoutAVoicePlaysFromMemoryWhileVoicesAreOn) {
  audio->SetEffectsAvailable(false);
  OSound sound;
  // Switching on succeeds even though no effect can be made, so the fallback is decided for each
  // sound.
  ASSERT_TRUE(sound.SetDirectSound(nullptr, true));
  ASSERT_TRUE(sound.Load(1, "a.wav"));
  sound.Play(1, true);
  EXPECT_EQ(Count(AudioOp::PlayFromMemory), 1u);
}

// A sound with a voice keeps no file image of its own (the voice holds its samples); switched to
// the memory slot, it plays the whole file again.
TEST_F(SoundTest, VoiceTakesThePlaceOfTheFileImage) {
  const auto image = WavImage(1, 44100, 16, 44100 * 20);  // 1.7 MiB
  WriteFile("long.wav", image);
  OSound sound;
  ASSERT_TRUE(sound.SetDirectSound(nullptr, true));
  // Measured once the test's own image is on the heap, so the difference covers what Load leaves
  // behind. A kept copy of the file would be ten times the limit.
  const double before = audiotest::HeapInUse();
  ASSERT_TRUE(sound.Load(1, "long.wav"));
  EXPECT_LT(audiotest::HeapInUse() - before, 0.1 * double(image.size()));
  sound.Play(1, true);
  EXPECT_EQ(Count(AudioOp::PlayEffect), 1u);
  ASSERT_TRUE(sound.SetDirectSound(nullptr, false));
  sound.Play(1, true);
  const auto fromMemory = audio->Calls(AudioOp::PlayFromMemory);
  ASSERT_EQ(fromMemory.size(), 1u);
  // The full size, header included, shows that the file image is back after the voice was freed.
  EXPECT_EQ(fromMemory[0].value, static_cast<int>(image.size()));
  // And back on, the voice is made from that image.
  ASSERT_TRUE(sound.SetDirectSound(nullptr, true));
  sound.Play(1, true);
  // The second effect play in total; the one before the switch to memory was the first.
  EXPECT_EQ(Count(AudioOp::PlayEffect), 2u);
}

}  // namespace
