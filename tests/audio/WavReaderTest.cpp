// The WAV header check: what is described, what is refused.
#include <gtest/gtest.h>

#include <functional>

#include "audio/AudioFixture.h"
#include "engine/Sound.h"

using audiotest::PutU16;
using audiotest::PutU32;
using audiotest::WavImage;
using tilebox::ParseWav;

// Builds small WAV images in memory, changes single header fields at their byte offsets and checks
// what ParseWav makes of them. Damage to the format or a data size that overflows gives no result,
// while missing samples or odd tags still give a description, with flags that tell the caller
// about them.
TEST(WavReader, DescribesCanonicalPcm) {
  struct Case {
    int channels, rate, bits;
  };
  for (Case c : {Case{1, 22050, 16}, Case{2, 11025, 8}, Case{2, 44100, 16}}) {
    auto bytes = WavImage(c.channels, c.rate, c.bits, 100);
    auto w = ParseWav(bytes.data(), bytes.size());
    ASSERT_TRUE(w) << c.channels << " " << c.bits;
    EXPECT_EQ(w->channels, c.channels);
    EXPECT_EQ(w->samplesPerSecond, static_cast<std::uint32_t>(c.rate));
    EXPECT_EQ(w->bitsPerSample, c.bits);
    // For 2 channels of 8 bits a frame is 2 * 8 / 8 = 2 bytes, so 11025 frames a second make 22050
    // bytes.
    EXPECT_EQ(w->blockAlign, c.channels * c.bits / 8);
    EXPECT_EQ(w->bytesPerSecond, static_cast<std::uint32_t>(c.rate * c.channels * c.bits / 8));
    EXPECT_EQ(w->dataSize, 100u * w->blockAlign);
    EXPECT_EQ(w->dataOffset, 44u);
    EXPECT_TRUE(w->complete);
    EXPECT_TRUE(w->canonicalTags);
  }
}

TEST(WavReader, RefusesWhatIsNotPlainPcmOrOverflows) {
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> damage;
  };
  // The channel cases change the block alignment at offset 32 as well, to 0 and to 3 * 2 = 6, so
  // that the channel count alone is wrong.
  const Case cases[] = {
      {"shorter than the header", [](auto& b) { b.resize(43); }},
      {"float samples", [](auto& b) { PutU16(b, 20, 3); }},
      {"extensible format record", [](auto& b) { PutU16(b, 20, 0xFFFE); }},
      {"no channels", [](auto& b) { PutU16(b, 22, 0); PutU16(b, 32, 0); }},
      {"three channels", [](auto& b) { PutU16(b, 22, 3); PutU16(b, 32, 6); }},
      {"12-bit samples", [](auto& b) { PutU16(b, 34, 12); }},
      {"block alignment that does not match", [](auto& b) { PutU16(b, 32, 4); }},
      {"sample rate 0", [](auto& b) { PutU32(b, 24, 0); }},
      {"sample bytes ending at 4 GiB", [](auto& b) { PutU32(b, 40, 0xFFFFFFFFu - 43); }},
      {"sample bytes of 0xFFFFFFFF", [](auto& b) { PutU32(b, 40, 0xFFFFFFFFu); }},
  };
  for (const Case& c : cases) {
    // A fresh image for each case keeps one damage from hiding the next.
    auto bytes = WavImage(1, 22050, 16, 10);
    c.damage(bytes);
    EXPECT_FALSE(ParseWav(bytes.data(), bytes.size())) << c.what;
  }
  EXPECT_FALSE(ParseWav(nullptr, 0));
}

TEST(WavReader, ShortOrPaddedDataIsDescribedWithItsCompleteness) {
  auto bytes = WavImage(1, 22050, 16, 10);
  // With the 44 header bytes the end is 0xFFFFFFFF, the last 32-bit value; one more byte is the
  // refused 4 GiB case above.
  PutU32(bytes, 40, 0xFFFFFFFFu - 44);  // the largest count whose end still fits
  auto w = ParseWav(bytes.data(), bytes.size());
  ASSERT_TRUE(w);
  EXPECT_FALSE(w->complete);

  bytes = WavImage(1, 22050, 16, 10);
  // Ten mono 16-bit frames are 20 bytes.
  PutU32(bytes, 40, 21);  // one byte more than the file holds
  w = ParseWav(bytes.data(), bytes.size());
  ASSERT_TRUE(w);
  EXPECT_FALSE(w->complete);

  bytes = WavImage(1, 22050, 16, 10);
  bytes.push_back(0);  // a trailing byte: complete, but the RIFF size no longer matches
  w = ParseWav(bytes.data(), bytes.size());
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->complete);
  EXPECT_FALSE(w->canonicalTags);

  bytes = WavImage(1, 22050, 16, 10);
  // Offset 36 is the first letter of the "data" tag.
  bytes[36] = 'D';  // tags are reported, not required
  w = ParseWav(bytes.data(), bytes.size());
  ASSERT_TRUE(w);
  EXPECT_FALSE(w->canonicalTags);
}
