// Writes Standard MIDI Files (format 1): one tempo track and any number of note tracks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tilebox::generator {

// The events of one track, in any order; they are sorted by time when the file is encoded
// (at equal times: meta events first, then note-offs, controllers and programs, then note-ons).
class MidiTrack {
 public:
  void Name(const std::string& name);
  void Tempo(std::uint32_t tick, double bpm);
  void TimeSignature(std::uint32_t tick, int numerator, int denominatorPower);
  void KeySignature(std::uint32_t tick, int sharps, bool minor);
  void Program(std::uint32_t tick, int channel, int program);
  void Controller(std::uint32_t tick, int channel, int controller, int value);
  // A note from `tick` lasting `length` ticks (at least one).
  void Note(std::uint32_t tick, std::uint32_t length, int channel, int key, int velocity);

  // The track chunk ("MTrk", length, delta-timed events, end of track at `endTick` or at the
  // last event, whichever is later).
  std::vector<std::uint8_t> Encode(std::uint32_t endTick = 0) const;

 private:
  struct Event {
    std::uint32_t tick;
    int order;  // tie-break at equal ticks
    std::uint32_t sequence;
    std::vector<std::uint8_t> bytes;
  };
  void Push(std::uint32_t tick, int order, std::vector<std::uint8_t> bytes);

  std::vector<Event> events_;
};

class MidiFile {
 public:
  explicit MidiFile(int ticksPerQuarter) : ticksPerQuarter_(ticksPerQuarter) {}
  MidiTrack& AddTrack() { return tracks_.emplace_back(); }
  // Every track ends at `endTick` (or at its last event, when later).
  std::vector<std::uint8_t> Encode(std::uint32_t endTick = 0) const;

 private:
  int ticksPerQuarter_;
  std::vector<MidiTrack> tracks_;
};

}  // namespace tilebox::generator
