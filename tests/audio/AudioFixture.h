// Shared pieces of the audio tests: WAV and MIDI images, a scratch working folder, the headless device.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/HeadlessAudio.h"

namespace audiotest {

// A canonical 44-byte-header PCM WAV image of `frames` frames of a square wave.
std::vector<std::uint8_t> WavImage(int channels, int rate, int bits, std::size_t frames);
// A Standard MIDI File of one track: a piano note of `ms` milliseconds.
std::vector<std::uint8_t> MidiImage(int ms);
// A Standard MIDI File of one track of the events given (each after its delta time), at 480 ticks
// to a quarter note; the end of the track is added.
std::vector<std::uint8_t> MidiFile(std::vector<std::uint8_t> track);

void PutU16(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v);
void PutU32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v);
void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> ReadFile(const std::string& path);

// The threads of this process.
std::size_t ThreadCount();
// Bytes the process has allocated and not freed, by the allocator in use (the C library's, or a
// sanitizer's).
double HeapInUse();

// Polls `done` every few milliseconds for up to `ms`; true as soon as it holds.
template <class Pred>
bool WaitFor(Pred done, int ms = 3000) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Runs each test in a fresh scratch folder as the working folder, with a fresh headless device.
class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  platform::HeadlessAudio* audio = nullptr;
  std::filesystem::path folder;

 private:
  std::filesystem::path previous;
};

}  // namespace audiotest
