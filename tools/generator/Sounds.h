// The pack's sound effects: the interface sounds and each family's event sounds, synthesized.
#pragma once

#include <string>
#include <vector>

#include "tools/generator/GeneratedFile.h"

namespace tilebox::generator {

inline constexpr int kSoundRate = 44100;
// Every effect is normalised: the event sounds peak at kSoundPeakDb, the small ones heard many
// times a second (hover, tick, landing, rotation) a few decibels lower, down to kQuietestPeakDb.
// Their peaks leave headroom for two of them over the music.
inline constexpr double kSoundPeakDb = -4.0;
inline constexpr double kQuietestPeakDb = -8.0;

// Every WAV file of the pack ("wav/i0.wav", "wav/tumbletile/g1.wav", ...), the same bytes on
// every run.
std::vector<GeneratedFile> MakeSounds();

// Writes them below dataDir. False with `message` naming the file on failure.
bool WriteSounds(const std::string& dataDir, std::string& message);

}  // namespace tilebox::generator
