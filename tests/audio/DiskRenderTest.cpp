// The real chain through SDL's disk audio driver: an effect and a MIDI song render to sound.
#include <SDL.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

#include "audio/AudioFixture.h"
#include "engine/Music.h"
#include "engine/Sound.h"

using audiotest::AudioTest;
using audiotest::ThreadCount;
using audiotest::WaitFor;

namespace {

// The one SDL output open in the test; 0 when none is.
SDL_AudioDeviceID OpenOutput() {
  for (SDL_AudioDeviceID id = 1; id <= 16; ++id) {
    if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) return id;
  }
  return 0;
}

// The state of the one SDL output open in the test: PLAYING while it mixes, PAUSED while it is
// held, STOPPED when none is open.
SDL_AudioStatus OutputStatus() {
  const SDL_AudioDeviceID id = OpenOutput();
  return id != 0 ? SDL_GetAudioDeviceStatus(id) : SDL_AUDIO_STOPPED;
}

// The waits below are for states that hold until the test starts something again; their limit
// only keeps a broken device from hanging the test (a song takes seconds to play out).
constexpr int kPatience = 60000;

bool OutputPausesWithin(int ms = kPatience) {
  return WaitFor([] { return OutputStatus() == SDL_AUDIO_PAUSED; }, ms);
}

bool OutputClosesWithin(int ms = kPatience) {
  return WaitFor([] { return OutputStatus() == SDL_AUDIO_STOPPED; }, ms);
}

// Once a sound has started (the output then mixes), the output leaves PLAYING only when nothing
// plays any more: it pauses, then after its quiet spell closes, and it plays again only at the
// next start. Unlike either of those states, this one lasts however late the test looks.
bool SoundEndsWithin(int ms = kPatience) {
  return WaitFor([] { return OutputStatus() != SDL_AUDIO_PLAYING; }, ms);
}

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
  // The device closes its output after the quiet spell given, or its own.
  void StartDevice(std::chrono::milliseconds quietSpell = {}) {
    previous = platform::InstallAudio(quietSpell.count() > 0 ? platform::MakeSdlAudio(quietSpell)
                                                             : platform::MakeSdlAudio());
  }
  // Closes the SDL device and returns what it rendered. SDL reports an output stopped as it
  // starts closing it, before the file is complete; the device, once gone, has closed it.
  std::vector<std::uint8_t> Rendered() {
    platform::InstallAudio(std::move(previous));
    return audiotest::ReadFile(output);
  }
  // Closes the SDL device and returns the loudest 16-bit sample.
  int Peak() {
    const auto bytes = Rendered();
    int peak = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
      std::int16_t s;
      std::memcpy(&s, &bytes[i], 2);
      peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    return peak;
  }

  // The loudest sample of a 200 ms effect played at the volume, on its voice or from memory;
  // with closedFirst the output has closed after a quiet spell between the volume and the play.
  int RenderEffect(bool voices, int volume, bool closedFirst = false) {
    audiotest::WriteFile("beep.wav", audiotest::WavImage(1, 22050, 16, 22050 / 5));
    StartDevice(closedFirst ? kShortSpell : std::chrono::milliseconds{});
    {
      OSound sound;
      EXPECT_TRUE(sound.SetDirectSound(nullptr, voices));
      EXPECT_TRUE(sound.Load(1, "beep.wav"));
      sound.SetVolume(volume);
      if (closedFirst) CloseAfterAQuietSpell();
      sound.Play(1, true);
      EXPECT_TRUE(SoundEndsWithin());
    }
    return Peak();
  }
  // The loudest sample of a one-note song played to its end at the music volume. The song is
  // played on the sequencer itself: the music thread would start it again after its end.
  int RenderSong(int volume, bool closedFirst = false) {
    audiotest::WriteFile("tune.mid", audiotest::MidiImage(300));
    StartDevice(closedFirst ? kShortSpell : std::chrono::milliseconds{});
    {
      OMusic music;
      music.SetVolume(volume);
      if (closedFirst) CloseAfterAQuietSpell();
      platform::Sequencer& songs = platform::audio().Songs();
      EXPECT_TRUE(songs.Open("tune.mid"));
      EXPECT_TRUE(songs.Play());
      EXPECT_TRUE(WaitFor([&] { return songs.Status() == platform::SongStatus::Stopped; }, kPatience));
    }
    return Peak();
  }
  static void CloseAfterAQuietSpell();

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

  static constexpr std::chrono::milliseconds kShortSpell{200};
  // Longer than any test: the output pauses and stays paused.
  static constexpr std::chrono::hours kNoSpell{1};
  std::string output;
  std::unique_ptr<platform::AudioDevice> previous;
};

void DiskRenderTest::CloseAfterAQuietSpell() {
  ASSERT_TRUE(platform::audio().Open());
  ASSERT_TRUE(OutputClosesWithin(3000));
}

// Samples (of either channel) louder than a whisper in the rendered file.
std::size_t SoundingSamples(const std::vector<std::uint8_t>& bytes) {
  std::size_t sounding = 0;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    std::int16_t s;
    std::memcpy(&s, &bytes[i], 2);
    if (std::abs(static_cast<int>(s)) > 256) ++sounding;
  }
  return sounding;
}

// While nothing plays the output is paused (the mixer is not called); each start resumes it at
// once, and it pauses again only after the sound has played to its end.
TEST_F(DiskRenderTest, OutputIsPausedWhileNothingPlaysAndEverySoundResumesIt) {
  audiotest::WriteFile("tune.mid", audiotest::MidiImage(300));
  // Two seconds long, as the song plays some seconds: each sound still plays when the output is
  // looked at just after its start, however late the test looks.
  const auto beep = audiotest::WavImage(1, 22050, 16, 22050 * 2);
  StartDevice(kNoSpell);
  platform::AudioDevice& device = platform::audio();
  ASSERT_TRUE(device.Open());
  EXPECT_TRUE(OutputPausesWithin()) << "nothing has played yet";
  const auto wav = tilebox::ParseWav(beep.data(), beep.size());
  ASSERT_TRUE(wav);
  const int effect = device.CreateEffect({1, 22050, 16}, beep.data() + wav->dataOffset, wav->dataSize);
  ASSERT_NE(effect, 0);

  struct Case {
    const char* what;
    std::function<void()> start;
    std::function<bool()> playing;
  };
  platform::Sequencer& songs = device.Songs();
  const Case cases[] = {
      {"effect voice", [&] { device.PlayEffect(effect); }, [&] { return device.EffectPlaying(effect); }},
      {"memory slot", [&] { device.PlayFromMemory(beep.data(), beep.size()); },
       [&] { return device.MemorySoundPlaying(); }},
      {"song", [&] { ASSERT_TRUE(songs.Open("tune.mid")); ASSERT_TRUE(songs.Play()); },
       [&] { return songs.Status() == platform::SongStatus::Playing; }},
  };
  for (const Case& c : cases) {
    c.start();
    EXPECT_EQ(OutputStatus(), SDL_AUDIO_PLAYING) << c.what << ": resumed as it starts";
    EXPECT_TRUE(OutputPausesWithin()) << c.what;
    EXPECT_FALSE(c.playing()) << c.what << ": paused only once it ended";
  }
  // A song stopped before its end lets the output pause too.
  ASSERT_TRUE(songs.Open("tune.mid"));
  ASSERT_TRUE(songs.Play());
  songs.Close();
  EXPECT_TRUE(OutputPausesWithin()) << "song closed";
}

// A sound started while the output is paused is rendered whole, once: nothing of its start is
// lost, nothing of its end cut off by the pause that follows.
TEST_F(DiskRenderTest, SoundStartedWhilePausedRendersWhole) {
  constexpr std::size_t kFrames = 22050 / 5;
  // At the output's 44100 frames a second in two channels.
  constexpr double kSamples = kFrames * 2.0 * 2.0;
  audiotest::WriteFile("beep.wav", audiotest::WavImage(1, 22050, 16, kFrames));
  for (const bool voices : {true, false}) {
    StartDevice(kNoSpell);
    {
      OSound sound;
      EXPECT_TRUE(sound.SetDirectSound(nullptr, voices));
      EXPECT_TRUE(sound.Load(1, "beep.wav"));
      sound.SetVolume(65535);
      ASSERT_TRUE(platform::audio().Open());
      ASSERT_TRUE(OutputPausesWithin());
      sound.Play(1, true);
      EXPECT_TRUE(OutputPausesWithin());
    }
    const double rendered = double(SoundingSamples(Rendered()));
    EXPECT_GT(rendered, 0.98 * kSamples) << (voices ? "voice" : "memory slot");
    EXPECT_LT(rendered, 1.02 * kSamples) << (voices ? "voice" : "memory slot");
  }
}

// After a quiet spell the output closes, and none of the device's threads is left (SDL's
// output thread, the closer). Every kind of start opens it again at once; it closes again once
// the sound has ended. A song keeps it open while it is open, even when it is not playing.
TEST_F(DiskRenderTest, OutputClosesAfterAQuietSpellAndEverySoundOpensItAgain) {
  audiotest::WriteFile("tune.mid", audiotest::MidiImage(300));
  constexpr std::size_t kFrames = 22050 / 10;
  // At the output's 44100 frames a second in two channels.
  constexpr double kSamples = kFrames * 2.0 * 2.0;
  const auto beep = audiotest::WavImage(1, 22050, 16, kFrames);
  const std::size_t threads = ThreadCount();
  StartDevice(kShortSpell);
  platform::AudioDevice& device = platform::audio();
  ASSERT_TRUE(device.Open());
  EXPECT_TRUE(OutputClosesWithin()) << "nothing has played yet";
  EXPECT_TRUE(WaitFor([&] { return ThreadCount() == threads; }, kPatience));
  EXPECT_TRUE(device.Open()) << "a closed output is still a device";
  const auto wav = tilebox::ParseWav(beep.data(), beep.size());
  ASSERT_TRUE(wav);
  const int effect = device.CreateEffect({1, 22050, 16}, beep.data() + wav->dataOffset, wav->dataSize);
  ASSERT_NE(effect, 0);
  EXPECT_EQ(OutputStatus(), SDL_AUDIO_STOPPED) << "a voice is made without opening the output";

  struct Case {
    const char* what;
    std::function<void()> start;
    std::function<bool()> playing;
  };
  const Case cases[] = {
      {"effect voice", [&] { device.PlayEffect(effect); }, [&] { return device.EffectPlaying(effect); }},
      {"memory slot", [&] { device.PlayFromMemory(beep.data(), beep.size()); },
       [&] { return device.MemorySoundPlaying(); }},
  };
  for (const Case& c : cases) {
    // Each opening writes the file anew: the start made it, and what it holds once the output
    // has closed is the sound, whole.
    std::filesystem::remove(output);
    c.start();
    EXPECT_TRUE(std::filesystem::exists(output)) << c.what << ": opened as it starts";
    EXPECT_TRUE(OutputClosesWithin()) << c.what;
    EXPECT_FALSE(c.playing()) << c.what;
    // The closer closes the file before it ends.
    EXPECT_TRUE(WaitFor([&] { return ThreadCount() == threads; }, kPatience)) << c.what;
    const double rendered = double(SoundingSamples(audiotest::ReadFile(output)));
    EXPECT_GT(rendered, 0.98 * kSamples) << c.what << ": closed only once it ended";
    EXPECT_LT(rendered, 1.02 * kSamples) << c.what;
  }
  platform::Sequencer& songs = device.Songs();
  ASSERT_TRUE(songs.Open("tune.mid"));
  ASSERT_TRUE(songs.Play());
  EXPECT_EQ(OutputStatus(), SDL_AUDIO_PLAYING) << "song";  // its note sounds for some seconds
  ASSERT_TRUE(WaitFor([&] { return songs.Status() == platform::SongStatus::Stopped; }, kPatience));
  ASSERT_TRUE(OutputPausesWithin()) << "a song played to its end";
  // Time for the closer's spells to pass (a device that closed the output would show it).
  std::this_thread::sleep_for(3 * kShortSpell);
  EXPECT_EQ(OutputStatus(), SDL_AUDIO_PAUSED) << "a song played to its end, still open";
  songs.Close();
  EXPECT_TRUE(OutputClosesWithin()) << "song closed";
}

// A sound started about as the quiet spell ends, before, while or after the output closes, is
// heard whole and once: the output's last opening holds it alone, or after the sound before it.
TEST_F(DiskRenderTest, SoundStartedAsTheOutputClosesRendersWholeAndOnce) {
  constexpr std::size_t kFirst = 22050 / 10, kSecond = 22050 / 5;
  // At the output's 44100 frames a second in two channels.
  constexpr double kAlone = kSecond * 4.0, kAfter = (kFirst + kSecond) * 4.0;
  audiotest::WriteFile("first.wav", audiotest::WavImage(1, 22050, 16, kFirst));
  audiotest::WriteFile("second.wav", audiotest::WavImage(1, 22050, 16, kSecond));
  constexpr std::chrono::milliseconds kSpell{100};
  for (int ms = 80; ms <= 130; ms += 10) {
    StartDevice(kSpell);
    {
      OSound sound;
      ASSERT_TRUE(sound.SetDirectSound(nullptr, true));
      ASSERT_TRUE(sound.Load(1, "first.wav"));
      ASSERT_TRUE(sound.Load(2, "second.wav"));
      sound.SetVolume(65535);
      sound.Play(1, true);
      ASSERT_TRUE(SoundEndsWithin());  // the quiet starts
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      sound.Play(2, true);
      ASSERT_TRUE(OutputClosesWithin());
    }
    const double rendered = double(SoundingSamples(Rendered()));
    EXPECT_TRUE(std::abs(rendered - kAlone) < 0.02 * kAlone || std::abs(rendered - kAfter) < 0.02 * kAfter)
        << "started " << ms << " ms into the quiet: " << rendered << " samples";
  }
}

// What was set before the output closed holds when it opens again: the effects' and the music's
// volumes, and the synthesizer's settings (a song as loud as on an output that never closed).
TEST_F(DiskRenderTest, VolumesAndTheSynthesizerSurviveTheOutputClosing) {
  struct Case {
    const char* what;
    std::function<int(bool closedFirst)> render;
  };
  const Case cases[] = {
      {"voice", [&](bool closed) { return RenderEffect(true, 0x4000, closed); }},
      {"memory slot", [&](bool closed) { return RenderEffect(false, 0x4000, closed); }},
      {"song", [&](bool closed) { return RenderSong(0x4000, closed); }},
  };
  for (const Case& c : cases) {
    const double ratio = double(c.render(true)) / c.render(false);
    EXPECT_GT(ratio, 0.95) << c.what;
    EXPECT_LT(ratio, 1.05) << c.what;
  }
}

TEST_F(DiskRenderTest, EffectRendersThroughItsVoiceAndThroughTheMemorySlot) {
  EXPECT_GT(RenderEffect(true, 0x8000), 1000) << "voice";
  EXPECT_GT(RenderEffect(false, 65535), 1000) << "memory slot";
}

// Source samples of a format: a tone with a little noise, loud from its first sample.
std::vector<std::uint8_t> ToneSamples(const platform::PcmFormat& format, std::size_t frames) {
  std::vector<std::uint8_t> pcm;
  std::uint32_t noise = 12345;
  for (std::size_t i = 0; i < frames * static_cast<std::size_t>(format.channels); ++i) {
    noise = noise * 1103515245u + 12345u;
    const int s = static_cast<int>(12000 * std::cos(double(i) * 0.05)) + static_cast<int>(noise >> 24) - 128;
    if (format.bitsPerSample == 8) {
      pcm.push_back(static_cast<std::uint8_t>(128 + s / 256));
    } else {
      pcm.push_back(static_cast<std::uint8_t>(s & 0xFF));
      pcm.push_back(static_cast<std::uint8_t>((s >> 8) & 0xFF));
    }
  }
  return pcm;
}

// The samples SDL makes of the source in the output's format (44100 frames a second, two channels
// of 16 bits).
std::vector<std::uint8_t> InOutputFormat(const platform::PcmFormat& format, std::vector<std::uint8_t> pcm) {
  SDL_AudioCVT cvt;
  const int built = SDL_BuildAudioCVT(&cvt, format.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB,
                                      static_cast<Uint8>(format.channels), format.samplesPerSecond,
                                      AUDIO_S16SYS, 2, 44100);
  EXPECT_GE(built, 0);
  if (built <= 0) return pcm;
  const std::size_t size = pcm.size();
  pcm.resize(size * static_cast<std::size_t>(cvt.len_mult));
  cvt.buf = pcm.data();
  cvt.len = static_cast<int>(size);
  EXPECT_EQ(SDL_ConvertAudio(&cvt), 0);
  pcm.resize(static_cast<std::size_t>(cvt.len_cvt));
  return pcm;
}

// An effect at full volume reaches the output as SDL converts its samples, to the last bit: what
// the voice keeps of the conversion is all of it.
TEST_F(DiskRenderTest, EffectReachesTheOutputAsItsSamplesConverted) {
  const platform::PcmFormat formats[] = {{1, 44100, 16}, {2, 44100, 16}, {1, 22050, 8}, {2, 11025, 16}};
  for (const platform::PcmFormat& format : formats) {
    SCOPED_TRACE(testing::Message() << format.channels << " x " << format.bitsPerSample << " bits at "
                                    << format.samplesPerSecond);
    const auto source = ToneSamples(format, static_cast<std::size_t>(format.samplesPerSecond) / 5);
    const auto expected = InOutputFormat(format, source);
    StartDevice(kNoSpell);
    platform::AudioDevice& device = platform::audio();
    ASSERT_TRUE(device.Open());
    const int effect = device.CreateEffect(format, source.data(), source.size());
    ASSERT_NE(effect, 0);
    device.PlayEffect(effect);
    ASSERT_TRUE(OutputPausesWithin());
    const auto rendered = Rendered();
    std::size_t start = 0;
    while (start < rendered.size() && rendered[start] == 0) ++start;
    start -= start % 4;  // the frame the sound starts in
    ASSERT_GE(rendered.size(), start + expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), rendered.begin() + static_cast<std::ptrdiff_t>(start)));
    EXPECT_TRUE(std::all_of(rendered.begin() + static_cast<std::ptrdiff_t>(start + expected.size()), rendered.end(),
                            [](std::uint8_t b) { return b == 0; }))
        << "nothing after its end";
  }
}

// A voice holds its samples in the output's format and no more: four seconds of a mono sound at
// the output's rate take twice their bytes, where SDL's conversion works in four times as many.
TEST_F(DiskRenderTest, VoiceHoldsOnlyItsConvertedSamples) {
  const platform::PcmFormat format{1, 44100, 16};
  const auto source = ToneSamples(format, 44100 * 4);
  StartDevice(kNoSpell);
  platform::AudioDevice& device = platform::audio();
  ASSERT_TRUE(device.Open());
  ASSERT_TRUE(OutputPausesWithin());
  const double before = audiotest::HeapInUse();
  const int effect = device.CreateEffect(format, source.data(), source.size());
  ASSERT_NE(effect, 0);
  const double held = audiotest::HeapInUse() - before;
  EXPECT_GT(held, 1.9 * double(source.size()));
  EXPECT_LT(held, 2.5 * double(source.size()));
  device.DestroyEffect(effect);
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
