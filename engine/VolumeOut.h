// OVolumeOut: one of the program's own volume lines, effects or music (the system mixer is never touched).
#pragma once

#include <cstdint>

class OVolumeOut {
 public:
  // Line kinds: 0 wave-out (the effects), 1 synthesizer (the music), 2 speakers. The program keeps
  // lines of its own for kinds 0 and 1; kind 2 has no line, so it has no volume control.
  static constexpr std::uint8_t kWaveOut = 0;
  static constexpr std::uint8_t kSynthesizer = 1;
  static constexpr std::uint8_t kSpeakers = 2;

  explicit OVolumeOut(std::uint8_t lineKind);

  bool HasVolumeControl() const { return lineFound; }
  int GetSteps() const { return lineFound ? 65536 : -1; }
  int GetMinimum() const { return lineFound ? 0 : -1; }
  int GetMaximum() const { return lineFound ? 65535 : -1; }
  // The line's volume, 0 to 65535; -1 without a volume control.
  int GetVolume() const;
  // Sets the line's volume; a value outside 0..65535 or a missing line changes nothing.
  void SetVolume(unsigned volume);

 private:
  std::uint8_t lineKind;
  bool lineFound;
};
