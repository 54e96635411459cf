// The pack's music: 7 calm songs for the shell and 8 lively ones for the games, composed as MIDI files.
#pragma once

#include <string>
#include <vector>

#include "tools/generator/GeneratedFile.h"

namespace tilebox::generator {

inline constexpr int kSlowSongs = 7;
inline constexpr int kFastSongs = 8;

// "music/slow0.mid" .. "music/slow6.mid", "music/fast0.mid" .. "music/fast7.mid"; the same bytes
// on every run.
std::vector<GeneratedFile> MakeMusic();

// Writes them below dataDir. False with `message` naming the file on failure.
bool WriteMusic(const std::string& dataDir, std::string& message);

}  // namespace tilebox::generator
