// OVolumeOut: reads and sets one line of the audio device.
#include "engine/VolumeOut.h"

#include "platform/Audio.h"

namespace {
// Every kind but wave-out maps to the music line, so callers check lineFound first to keep the
// speakers kind out.
platform::AudioLine LineOf(std::uint8_t kind) {
  return kind == OVolumeOut::kWaveOut ? platform::AudioLine::Effects : platform::AudioLine::Music;
}
}  // namespace

OVolumeOut::OVolumeOut(std::uint8_t kind)
    : lineKind(kind), lineFound(kind == kWaveOut || kind == kSynthesizer) {}

int OVolumeOut::GetVolume() const {
  if (!lineFound) return -1;
  return static_cast<int>(platform::audio().LineVolume(LineOf(lineKind)));
}

void OVolumeOut::SetVolume(unsigned volume) {
  // A -1 converted to unsigned becomes 4294967295 and is refused here as too large.
  if (!lineFound || volume > platform::kLineMaximum) return;
  platform::audio().SetLineVolume(LineOf(lineKind), volume);
}
