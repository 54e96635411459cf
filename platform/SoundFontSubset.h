// The part of a SoundFont a song needs: the presets it selects, with their instruments and samples.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform {

struct PresetId {
  int bank = 0;
  int program = 0;
  auto operator<=>(const PresetId&) const = default;
};

// The presets the synthesizer can select while it plays the Standard MIDI File: the ones its
// channels start with (bank 0 program 0; the drum kit 128:0 on the drum channel, the tenth), the
// one of every program change under the channel's bank, and the synthesizer's fallbacks for one
// the SoundFont lacks (the program in bank 0; the drum kit 128:0). Nothing when the file cannot
// be read to its end as a Standard MIDI File.
std::optional<std::set<PresetId>> SongPresets(const std::vector<std::uint8_t>& midi);

// A SoundFont 2 image of the file's presets among those given, their instruments and samples, each
// sample with the points after it up to the format's 46 of padding; generators, modulators and
// sample data are copied as they are, indices and sample positions moved to the smaller file.
// Only the file's header and the used samples are read. Nothing when the file cannot be read as a
// SoundFont 2 or holds what the image would not carry as it is (24-bit or ROM samples).
std::optional<std::vector<std::uint8_t>> SoundFontSubset(const std::string& path, const std::set<PresetId>& presets);

}  // namespace platform
