// Encodes 16-bit mono PCM as a WAV file with the canonical 44-byte header and no other chunk.
#include "tools/generator/WavWriter.h"

namespace tilebox::generator {

namespace {
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutTag(std::vector<std::uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }
}  // namespace

std::vector<std::uint8_t> EncodeWav16(const std::vector<std::int16_t>& samples, int sampleRate) {
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  const auto rate = static_cast<std::uint32_t>(sampleRate);
  std::vector<std::uint8_t> out;
  out.reserve(kWavHeaderSize + dataBytes);
  PutTag(out, "RIFF");
  Put32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);        // format record size
  Put16(out, 1);         // PCM
  Put16(out, 1);         // mono
  Put32(out, rate);      // samples per second
  Put32(out, rate * 2);  // bytes per second
  Put16(out, 2);         // block alignment
  Put16(out, 16);        // bits per sample
  PutTag(out, "data");
  Put32(out, dataBytes);
  for (std::int16_t s : samples) Put16(out, static_cast<std::uint16_t>(s));
  return out;
}

}  // namespace tilebox::generator
