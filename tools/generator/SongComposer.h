// Composes a song from a seed: key, form, chord progressions, melody, bass, pad, arpeggio and drums.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tilebox::generator {

enum class SongMood { Slow, Fast };

inline constexpr int kTicksPerQuarter = 480;
inline constexpr int kDrumChannel = 9;  // channel 10 as players count

struct SongNote {
  int tick = 0;
  int length = 0;
  int key = 60;
  int velocity = 80;
};

// One instrument of the arrangement, on its own track and channel.
struct SongPart {
  std::string name;
  int channel = 0;
  int program = 0;  // General MIDI program 0..127 (unused on the drum channel)
  int volume = 100;
  int pan = 64;
  int reverb = 40;
  std::vector<SongNote> notes;
};

struct TempoChange {
  int tick = 0;
  double bpm = 120.0;
};

struct Song {
  SongMood mood = SongMood::Slow;
  int tonic = 0;  // pitch class 0 (C) .. 11 (B)
  bool minor = false;
  int beatsPerBar = 4;
  std::vector<TempoChange> tempo;  // the first change is at tick 0
  std::vector<SongPart> parts;
  int endTick = 0;  // end of every track
};

// Same seed, mood and index: the same song. The index chooses the instrument set and the tempo
// band, so the songs of one mood never share both.
Song ComposeSong(std::uint64_t seed, SongMood mood, int index);

// The song as a Standard MIDI File (format 1: tempo track, then one track per part).
std::vector<std::uint8_t> EncodeSong(const Song& song);

}  // namespace tilebox::generator
