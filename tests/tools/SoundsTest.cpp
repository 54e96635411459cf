// The synthesized sound effects: names, canonical WAV headers, clean levels and edges, repeatability.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "support/ScratchFolder.h"
#include "tools/generator/Sounds.h"
#include "tools/generator/Synth.h"
#include "tools/generator/WavWriter.h"

namespace tilebox::generator {
namespace {

std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
}
std::uint16_t Le16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
std::vector<int> Samples(const std::vector<std::uint8_t>& wav) {
  std::vector<int> s;
  for (std::size_t i = kWavHeaderSize; i + 1 < wav.size(); i += 2) s.push_back(std::int16_t(Le16(wav, i)));
  return s;
}

TEST(Sounds, EveryFileTheProgramLoadsIsMade) {
  std::vector<std::string> expected = {"wav/i0.wav", "wav/i1.wav", "wav/i2.wav"};
  for (int i = 1; i <= 9; ++i) expected.push_back("wav/tumbletile/g" + std::to_string(i) + ".wav");
  for (int i = 0; i <= 3; ++i) expected.push_back("wav/FacetRun/g" + std::to_string(i) + ".wav");
  for (int i = 0; i <= 3; ++i) expected.push_back("wav/GRush/g" + std::to_string(i) + ".wav");
  std::vector<std::string> made;
  for (const GeneratedFile& f : MakeSounds()) made.push_back(f.path);
  EXPECT_EQ(made, expected);
}

TEST(Sounds, CanonicalHeaderSixteenBitMono) {
  for (const GeneratedFile& f : MakeSounds()) {
    SCOPED_TRACE(f.path);
    const auto& b = f.bytes;
    ASSERT_GT(b.size(), kWavHeaderSize);
    EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0);
    EXPECT_EQ(Le32(b, 4), b.size() - 8);
    EXPECT_EQ(std::memcmp(b.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(Le32(b, 16), 16u);
    EXPECT_EQ(Le16(b, 20), 1);  // PCM
    EXPECT_EQ(Le16(b, 22), 1);  // mono
    EXPECT_EQ(Le32(b, 24), std::uint32_t(kSoundRate));
    EXPECT_EQ(Le32(b, 28), std::uint32_t(kSoundRate * 2));
    EXPECT_EQ(Le16(b, 32), 2);
    EXPECT_EQ(Le16(b, 34), 16);
    EXPECT_EQ(std::memcmp(b.data() + 36, "data", 4), 0);
    EXPECT_EQ(Le32(b, 40), b.size() - kWavHeaderSize);  // no chunk after the samples
  }
}

TEST(Sounds, ShortAudibleUnclippedAndWithoutClicks) {
  const double fullScale = 32767.0;
  for (const GeneratedFile& f : MakeSounds()) {
    SCOPED_TRACE(f.path);
    const std::vector<int> s = Samples(f.bytes);
    const double seconds = double(s.size()) / kSoundRate;
    EXPECT_GE(seconds, 0.02);
    EXPECT_LE(seconds, 3.0);
    int peak = 0;
    double sum = 0.0, squares = 0.0;
    for (int v : s) {
      peak = std::max(peak, std::abs(v));
      sum += v;
      squares += double(v) * v;
    }
    // Normalised: loud, never at full scale.
    const double peakDb = 20.0 * std::log10(peak / fullScale);
    EXPECT_LE(peakDb, kSoundPeakDb + 0.05);
    EXPECT_GE(peakDb, kQuietestPeakDb - 0.05);
    const double rmsDb = 20.0 * std::log10(std::sqrt(squares / double(s.size())) / fullScale);
    EXPECT_GT(rmsDb, -30.0) << "too quiet";
    EXPECT_LT(std::abs(sum / double(s.size())), 0.002 * fullScale) << "DC offset";
    // Starts and ends at rest: faded in over the first millisecond and out over the last ten,
    // so no sample near either end jumps out of its ramp.
    const std::size_t in = kSoundRate / 1000, out = kSoundRate / 100;
    ASSERT_GT(s.size(), in + out);
    for (std::size_t i = 0; i < in; ++i) EXPECT_LE(std::abs(s[i]), peak * double(i + 1) / in) << "click at the start";
    for (std::size_t i = 0; i < out; ++i) {
      EXPECT_LE(std::abs(s[s.size() - 1 - i]), peak * double(i + 1) / out) << "click at the end";
    }
  }
}

TEST(Sounds, SameBytesOnEveryRun) {
  const auto a = MakeSounds();
  const auto b = MakeSounds();
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].bytes, b[i].bytes) << a[i].path;
}

TEST(Synth, NoteWithEnvelopeEndsAtRestAndPeaksWhereAsked) {
  // A loud square wave cut at its own length: the release must still bring it down smoothly.
  Synth synth(22050, 1);
  Tone t;
  t.wave = Wave::Square;
  t.freq = 220.0;
  t.length = 0.05;
  t.env = {0.0, 0.0, 1.0, 0.0};  // below the minimum stages: raised to the safe minimum
  synth.Add(t);
  synth.Finish(-6.0);
  const auto pcm = synth.Pcm16();
  ASSERT_FALSE(pcm.empty());
  int peak = 0;
  for (auto v : pcm) peak = std::max(peak, std::abs(int(v)));
  EXPECT_NEAR(20.0 * std::log10(peak / 32767.0), -6.0, 0.1);
  EXPECT_LE(std::abs(int(pcm.front())), 200);
  EXPECT_LE(std::abs(int(pcm.back())), 200);
}

TEST(SoundFolder, WritesEveryFileUnderAnAbsoluteFolder) {
  test::ScratchFolder scratch;
  std::string message;
  ASSERT_TRUE(WriteSounds((scratch.Path() / "data").string(), message)) << message;
  for (const GeneratedFile& f : MakeSounds()) {
    const std::string read = test::ScratchFolder::Read("data/" + f.path);
    EXPECT_EQ(std::vector<std::uint8_t>(read.begin(), read.end()), f.bytes) << f.path;
  }
}

TEST(SoundFolder, FailureNamesTheFile) {
  // The family folder exists as a plain file, so nothing can be written below it.
  test::ScratchFolder scratch;
  std::filesystem::create_directory("wav");
  test::ScratchFolder::Write("wav/GRush", "in the way");
  std::string message;
  EXPECT_FALSE(WriteSounds("", message));
  EXPECT_NE(message.find("wav/GRush/g0.wav"), std::string::npos) << message;
}

}  // namespace
}  // namespace tilebox::generator
