// Encodes 16-bit mono PCM as a WAV file with the canonical 44-byte header and no other chunk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tilebox::generator {

inline constexpr std::size_t kWavHeaderSize = 44;

std::vector<std::uint8_t> EncodeWav16(const std::vector<std::int16_t>& samples, int sampleRate);

}  // namespace tilebox::generator
