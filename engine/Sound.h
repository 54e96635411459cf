// OSound: the sound effects by id, each on a voice of its own or through the play-from-memory slot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/VolumeOut.h"

namespace platform {
class AudioDevice;
}
class OMainWindow;

namespace tilebox {

// A WAV file taken in the canonical 44-byte header layout: the format record at byte 20, the
// sample byte count at byte 40, the samples from byte 44 (all little-endian).
struct WavPcm {
  std::uint16_t channels = 0;          // 1 or 2
  std::uint32_t samplesPerSecond = 0;  // > 0
  std::uint32_t bytesPerSecond = 0;    // as stored (not checked)
  std::uint16_t blockAlign = 0;        // channels x bytes per sample
  std::uint16_t bitsPerSample = 0;     // 8 or 16
  std::uint32_t dataSize = 0;          // sample bytes announced at byte 40
  std::size_t dataOffset = 44;
  // The file holds at least 44 bytes plus the announced sample bytes.
  bool complete = false;
  // "RIFF" with the file's size less 8, "WAVE", "fmt " of 16 bytes and "data" where the
  // canonical layout has them. Not needed for playing; writers of WAV files check it.
  bool canonicalTags = false;
};

// The checked PCM description of a WAV file image, or nothing when the file is refused: fewer
// than 44 bytes, a format record that is not plain PCM of 1 or 2 channels and 8 or 16 bits with a
// matching block alignment, a sample rate of 0, or a sample byte count whose end lies beyond
// 4 GiB. A file that announces more sample bytes than it holds is described, not complete.
std::optional<WavPcm> ParseWav(const std::uint8_t* bytes, std::size_t size);

// Attenuation of an effect voice in hundredths of a decibel for a volume of 0 to 65535:
// volume / 65535 x 3000 - 3000, truncated toward zero (0 gives -3000, 65535 gives 0).
int EffectAttenuation(int volume);

}  // namespace tilebox

// The voice of one WAV file on the audio device.
class OSoundData {
 public:
  explicit OSoundData(platform::AudioDevice& on) : device(on) {}
  ~OSoundData();
  OSoundData(const OSoundData&) = delete;
  OSoundData& operator=(const OSoundData&) = delete;

  // Makes the voice from the file image; false when the header is refused, the file does not hold
  // all its samples, or the device made no voice.
  bool Load(const std::vector<std::uint8_t>& bytes);
  // Plays once. With restart the voice starts again from its beginning; without, a voice that
  // still plays keeps its position.
  void Play(bool restart);
  void SetVolume(int volume);

 private:
  platform::AudioDevice& device;
  int effect = 0;
};

class OSound {
 public:
  struct WavInfoStruct {
    std::string path;
    // The whole file: the image played from memory. Empty while the sound has a voice.
    std::vector<std::uint8_t> bytes;
    std::unique_ptr<OSoundData> soundData;  // the voice; null without one
  };

  OSound();
  ~OSound();
  OSound(const OSound&) = delete;
  OSound& operator=(const OSound&) = delete;

  // Switches the per-sound voices on or off. Switching on opens the audio device (false when
  // there is none; sounds then play from memory) and makes a voice for every loaded sound.
  bool SetDirectSound(OMainWindow* window, bool on);
  // Loads a WAV file under the id, replacing what the id held. False when the file cannot be
  // read or its header is refused; the id then has no sound.
  bool Load(int id, const char* path);
  // Frees the sound of the id; -1 frees every sound.
  void Unload(int id);
  void Play(int id, bool restart);
  void SetVolume(int volume);
  // Voices on: the volume last set; otherwise the effects line's volume (-1 without one).
  int GetVolume() const;

  bool enabled = true;  // the "Sound" option: nothing plays while false

 private:
  void ReleaseDirectSound();
  // Makes the sound's voice from its file image, which is let go once the voice is made.
  void MakeVoice(WavInfoStruct& sound);
  static std::unique_ptr<OSoundData> CreateSoundData(const std::vector<std::uint8_t>& bytes,
                                                     platform::AudioDevice& device);

  platform::AudioDevice* device = nullptr;  // set while the voices are on
  OVolumeOut waveOutLine{OVolumeOut::kWaveOut};
  unsigned savedWaveOutVolume = 0;
  int volume = 0x8000;
  int directSoundActive = 0;
  std::map<int, WavInfoStruct> table;
};

// The one sound table. Defined beside theMusic (engine/Music.cpp) so that it is built first.
extern OSound theSound;
