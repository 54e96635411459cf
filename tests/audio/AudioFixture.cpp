// Shared pieces of the audio tests: image builders and the scratch-folder fixture.
#include "audio/AudioFixture.h"

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TILEBOX_SANITIZER_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// Clang announces its sanitizers through __has_feature. The test is nested because a compiler
// lacking that operator could not parse the call in the same condition.
#define TILEBOX_SANITIZER_HEAP 1
#endif
#endif
#ifdef TILEBOX_SANITIZER_HEAP
// The sanitizers' runtime answers it (their allocator keeps the C library's figures at 0).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace audiotest {

double HeapInUse() {
#ifdef TILEBOX_SANITIZER_HEAP
  return double(__sanitizer_get_current_allocated_bytes());
#else
  // uordblks covers blocks from the heap arenas and hblkhd those mapped on their own, where large
  // sample buffers can land, so both are summed.
  const struct mallinfo2 m = mallinfo2();
  return double(m.uordblks + m.hblkhd);
#endif
}

// Little-endian, as RIFF wants. Bits above the low 16 are dropped, and both bytes must already
// exist, since nothing grows the vector.
void PutU16(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void PutU32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  PutU16(b, at, v & 0xFFFF);
  PutU16(b, at + 2, v >> 16);
}

// One channel of 16 bits and 4410 frames gives a block of 2, 8820 data bytes and an image of 8864.
// Any depth other than 8 is filled as 16-bit samples, and the rate must be at least 440 or the
// period below becomes zero.
std::vector<std::uint8_t> WavImage(int channels, int rate, int bits, std::size_t frames) {
  const std::size_t block = static_cast<std::size_t>(channels * bits / 8);
  const std::size_t data = frames * block;
  std::vector<std::uint8_t> b(44 + data);
  auto tag = [&](std::size_t at, const char* t) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(t[i]);
  };
  tag(0, "RIFF");
  // The RIFF size leaves out its own tag and size field, 8 bytes.
  PutU32(b, 4, static_cast<std::uint32_t>(b.size() - 8));
  tag(8, "WAVE");
  tag(12, "fmt ");
  PutU32(b, 16, 16);
  PutU16(b, 20, 1);
  PutU16(b, 22, static_cast<std::uint32_t>(channels));
  PutU32(b, 24, static_cast<std::uint32_t>(rate));
  PutU32(b, 28, static_cast<std::uint32_t>(rate * static_cast<int>(block)));
  PutU16(b, 32, static_cast<std::uint32_t>(block));
  PutU16(b, 34, static_cast<std::uint32_t>(bits));
  tag(36, "data");
  PutU32(b, 40, static_cast<std::uint32_t>(data));
  // At 22050 the period is 50 frames, 25 high and then 25 low.
  const std::size_t period = static_cast<std::size_t>(rate / 440);
  for (std::size_t f = 0; f < frames; ++f) {
    const bool high = (f % period) < period / 2;
    for (std::size_t c = 0; c < static_cast<std::size_t>(channels); ++c) {
      std::size_t at = 44 + f * block + c * block / static_cast<std::size_t>(channels);
      if (bits == 8) {
        // 8-bit WAV samples are unsigned around 0x80, so these lie 64 above and below silence.
        b[at] = high ? 0xC0 : 0x40;
      } else {
        // 12288 and -12288 in two's complement; no sample is ever zero.
        PutU16(b, at, high ? 0x3000u : 0xD000u);
      }
    }
  }
  return b;
}

std::vector<std::uint8_t> MidiImage(int ms) {
  // 480 ticks per quarter at the default 120 beats a minute: 960 ticks a second.
  const std::uint32_t ticks = static_cast<std::uint32_t>(ms) * 960 / 1000;
  std::vector<std::uint8_t> track = {0x00, 0xC0, 0x00,         // program: piano
                                     0x00, 0x90, 60,   100};   // note on
  // Variable-length delta before the note off.
  std::vector<std::uint8_t> delta;
  // Seven bits a byte, built from the last byte forwards; every byte but the last carries 0x80.
  // For 300 ms, 288 ticks become 0x82 0x20. Zero ticks still yield one byte.
  for (std::uint32_t v = ticks;; v >>= 7) {
    delta.insert(delta.begin(), static_cast<std::uint8_t>((v & 0x7F) | (delta.empty() ? 0 : 0x80)));
    if (v < 0x80) break;
  }
  track.insert(track.end(), delta.begin(), delta.end());
  track.insert(track.end(), {0x80, 60, 0});
  return MidiFile(track);
}

std::vector<std::uint8_t> MidiFile(std::vector<std::uint8_t> track) {
  // Appended before the length is taken, because the track chunk's size must include it.
  track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});  // end of track
  std::vector<std::uint8_t> b = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0,
                                 'M', 'T', 'r', 'k', 0, 0, 0, 0};
  const std::uint32_t n = static_cast<std::uint32_t>(track.size());
  // MIDI sizes are big-endian, unlike PutU32's order.
  b[18] = static_cast<std::uint8_t>(n >> 24);
  b[19] = static_cast<std::uint8_t>(n >> 16);
  b[20] = static_cast<std::uint8_t>(n >> 8);
  b[21] = static_cast<std::uint8_t>(n);
  std::copy(track.begin(), track.end(), std::back_inserter(b));
  return b;
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened reads as an empty vector.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

void AudioTest::SetUp() {
  audio = &platform::InstallHeadlessAudio();
  // Saved before anything can fail, so TearDown can return here even when the assertion below ends
  // SetUp early.
  previous = std::filesystem::current_path();
  std::string pattern = (std::filesystem::temp_directory_path() / "tilebox-audio-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  // mkdtemp has replaced the X's in place, so pattern now holds the real name.
  folder = pattern;
  std::filesystem::current_path(folder);
}

void AudioTest::TearDown() {
  // Leaves the scratch folder before deleting it; the error code keeps a failed removal from
  // throwing.
  std::filesystem::current_path(previous);
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

// Linux lists one directory entry per thread here, the caller's included, so tests compare against
// an earlier count.
std::size_t ThreadCount() {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

}  // namespace audiotest
