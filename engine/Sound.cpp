// OSound and OSoundData: WAV files by id, their voices, the memory slot and the WAV header check.
#include "engine/Sound.h"

#include "platform/Audio.h"
#include "platform/Files.h"

namespace tilebox {
namespace {
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
// Each byte is widened to unsigned before the shift: a top byte of 0x80 or more moved up 24 places
// would not fit a signed int.
std::uint32_t U32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}
bool Tag(const std::uint8_t* p, const char* tag) {
  return p[0] == tag[0] && p[1] == tag[1] && p[2] == tag[2] && p[3] == tag[3];
}
constexpr std::uint16_t kFormatPcm = 1;
constexpr std::size_t kHeaderSize = 44;
}  // namespace

std::optional<WavPcm> ParseWav(const std::uint8_t* bytes, std::size_t size) {
  // This check must come first: the fixed offsets read below reach up to byte 43.
  if (bytes == nullptr || size < kHeaderSize) return std::nullopt;
  const std::uint8_t* format = bytes + 20;
  WavPcm w;
  w.channels = U16(format + 2);
  w.samplesPerSecond = U32(format + 4);
  w.bytesPerSecond = U32(format + 8);
  w.blockAlign = U16(format + 12);
  w.bitsPerSample = U16(format + 14);
  w.dataSize = U32(bytes + 40);
  if (U16(format) != kFormatPcm) return std::nullopt;
  if (w.channels < 1 || w.channels > 2) return std::nullopt;
  if (w.bitsPerSample != 8 && w.bitsPerSample != 16) return std::nullopt;
  // Stereo at 16 bits needs a block of 2 x 16 / 8 = 4 bytes; any other stored value is refused.
  if (w.blockAlign != w.channels * w.bitsPerSample / 8 || w.samplesPerSecond == 0) return std::nullopt;
  // The sum is made in 64 bits, since in 32 bits a huge sample count would wrap round and pass.
  if (std::uint64_t(w.dataSize) + kHeaderSize > 0xFFFFFFFFu) return std::nullopt;
  // The size is at least 44 here, so the subtraction cannot wrap below zero.
  w.complete = size - kHeaderSize >= w.dataSize;
  w.canonicalTags = Tag(bytes, "RIFF") && U32(bytes + 4) == size - 8 && Tag(bytes + 8, "WAVE") &&
                    Tag(bytes + 12, "fmt ") && U32(bytes + 16) == 16 && Tag(bytes + 36, "data");
  return w;
}

// The middle volume 32768 gives about 1500.02 - 3000 = -1499.98, which the cast cuts to -1499.
int EffectAttenuation(int volume) {
  return static_cast<int>(volume / 65535.0 * 3000.0 - 3000.0);
}

}  // namespace tilebox

OSoundData::~OSoundData() {
  if (effect != 0) device.DestroyEffect(effect);
}

bool OSoundData::Load(const std::vector<std::uint8_t>& bytes) {
  auto wav = tilebox::ParseWav(bytes.data(), bytes.size());
  // The device is handed dataSize bytes out of the image, so a file that holds fewer must be
  // refused here, although ParseWav describes it.
  if (!wav || !wav->complete) return false;
  platform::PcmFormat format{wav->channels, static_cast<int>(wav->samplesPerSecond), wav->bitsPerSample};
  effect = device.CreateEffect(format, bytes.data() + wav->dataOffset, wav->dataSize);
  return effect != 0;
}

void OSoundData::Play(bool restart) {
  if (!restart && device.EffectPlaying(effect)) return;
  device.PlayEffect(effect);
}

void OSoundData::SetVolume(int v) { device.SetEffectAttenuation(effect, tilebox::EffectAttenuation(v)); }

OSound::OSound() { savedWaveOutVolume = static_cast<unsigned>(waveOutLine.GetVolume()); }

OSound::~OSound() {
  const bool active = directSoundActive != 0;
  // The table is emptied before the release, whose loop would otherwise read files back into
  // memory for sounds about to be destroyed.
  table.clear();
  if (active) {
    ReleaseDirectSound();
  } else {
    waveOutLine.SetVolume(savedWaveOutVolume);
  }
}

// Asking for the state already in force succeeds without touching the device or the voices. When
// opening fails the voices stay off and the file images stay loaded.
bool OSound::SetDirectSound(OMainWindow*, bool on) {
  if (on == (directSoundActive != 0)) return true;
  if (!on) {
    ReleaseDirectSound();
    directSoundActive = 0;
    return true;
  }
  directSoundActive = 0;
  platform::AudioDevice& candidate = platform::audio();
  if (!candidate.Open()) return false;
  // MakeVoice creates voices on this device, so it has to be set before the loop.
  device = &candidate;
  for (auto& [id, sound] : table) MakeVoice(sound);
  directSoundActive = 1;
  return true;
}

void OSound::ReleaseDirectSound() {
  // A sound that never got a voice still has its file image and is not read again. If the file can
  // no longer be read or parsed, the entry stays in the table with empty bytes.
  for (auto& [id, sound] : table) {
    // Without its voice the sound plays from memory: a file image let go is read again.
    if (sound.soundData && sound.bytes.empty()) {
      if (!platform::ReadWholeFile(sound.path, sound.bytes) || !tilebox::ParseWav(sound.bytes.data(), sound.bytes.size())) {
        sound.bytes.clear();
      }
    }
    sound.soundData.reset();
  }
  device = nullptr;
}

void OSound::MakeVoice(WavInfoStruct& sound) {
  sound.soundData = CreateSoundData(sound.bytes, *device);
  // The voice holds the samples in the device's format; the file image is needed only to play
  // from memory, which a sound with a voice does not, and is let go.
  if (sound.soundData) std::vector<std::uint8_t>().swap(sound.bytes);
}

std::unique_ptr<OSoundData> OSound::CreateSoundData(const std::vector<std::uint8_t>& bytes,
                                                    platform::AudioDevice& on) {
  auto data = std::make_unique<OSoundData>(on);
  if (!data->Load(bytes)) return nullptr;
  return data;
}

bool OSound::Load(int id, const char* path) {
  // The old sound goes first, so a failed load leaves the id empty instead of keeping the previous
  // sound.
  Unload(id);
  WavInfoStruct sound;
  sound.path = path ? path : "";
  if (!platform::ReadWholeFile(sound.path, sound.bytes)) return false;
  if (!tilebox::ParseWav(sound.bytes.data(), sound.bytes.size())) return false;
  if (directSoundActive && device) MakeVoice(sound);
  table[id] = std::move(sound);
  return true;
}

void OSound::Unload(int id) {
  if (id == -1) {
    table.clear();
  } else {
    table.erase(id);
  }
}

void OSound::Play(int id, bool restart) {
  auto it = table.find(id);
  if (it == table.end() || !enabled) return;
  WavInfoStruct& sound = it->second;
  if (directSoundActive && device && sound.soundData) {
    // The volume is set at each play because making a voice does not set it: one made after the
    // last SetVolume call gets it here.
    sound.soundData->SetVolume(volume);
    sound.soundData->Play(restart);
    return;
  }
  platform::AudioDevice& out = platform::audio();
  // The memory slot is shared by all sounds without a voice, so without restart a request is
  // dropped while the slot is playing, even for another id.
  if (!restart && out.MemorySoundPlaying()) return;
  out.PlayFromMemory(sound.bytes.data(), sound.bytes.size());
}

void OSound::SetVolume(int v) {
  // The value is remembered even with the voices off, so that voices switched on later play at it.
  volume = v;
  if (!directSoundActive) {
    waveOutLine.SetVolume(static_cast<unsigned>(v));
    return;
  }
  for (auto& [id, sound] : table) {
    if (sound.soundData) sound.soundData->SetVolume(v);
  }
}

int OSound::GetVolume() const { return directSoundActive ? volume : waveOutLine.GetVolume(); }
