// The SDL audio device: effects as mixer chunks on channels of their own, MIDI through FluidSynth.
// The mixer library is loaded when the output first opens, not at program start: it and the
// synthesizer bring fourteen shared libraries of their own, which a program without sound, or
// before its sound starts, does not need.
#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

#include "platform/Audio.h"
#include "platform/Files.h"

namespace platform {
namespace {

constexpr int kMemoryChannel = 0;  // the play-from-memory slot; effect voices use the others
constexpr int kMixMaximum = MIX_MAX_VOLUME;
// An effect larger than this once converted to the output format is not made.
constexpr std::size_t kMaxEffectBytes = std::size_t(256) << 20;

int MixVolume(int hundredthsDb, unsigned line) {
  double gain = std::pow(10.0, hundredthsDb / 2000.0) * line / double(kLineMaximum);
  return std::clamp(static_cast<int>(std::lround(gain * kMixMaximum)), 0, kMixMaximum);
}

// The sound library under SDL reports a missing sound card on standard error, eight lines of
// it, before SDL learns that the device cannot be opened. While the output is being opened its
// reports are dropped; the program says in one line itself that it plays without sound.
extern "C" void DropAlsaReport(const char*, int, const char*, int, const char*, ...) {}

class QuietAlsa {
 public:
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  QuietAlsa() {
    // The library SDL itself loads; it stays loaded, so that SDL finds the handler set.
    if (void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL)) {
      set_ = reinterpret_cast<int (*)(Handler)>(dlsym(lib, "snd_lib_error_set_handler"));
    }
    if (set_) set_(DropAlsaReport);
  }
  ~QuietAlsa() {
    if (set_) set_(nullptr);  // its own reports again
  }
  QuietAlsa(const QuietAlsa&) = delete;
  QuietAlsa& operator=(const QuietAlsa&) = delete;

 private:
  int (*set_)(Handler) = nullptr;
};

// The songs' synthesizer. SDL_mixer makes a FluidSynth synthesizer for every song with the
// library's defaults: 256 voices, fourth-order interpolation, reverb and chorus, which costs 1.4%
// of a core on average while a song plays, and over 3% in the densest. Its two constructors are
// taken over here (the program's definitions come before the library's) to set what the songs
// need: they sound at most about 40 notes at once (more voices only in release tails), linear
// interpolation loses about a decibel above 4 kHz, and neither effect unit is part of the
// composition. Over all fifteen songs this halves the cost, keeps each song's level within 0.7 dB
// and its note onsets where they were.
extern "C" {
struct _fluid_hashtable_t;
struct _fluid_synth_t;
using FluidSettings = _fluid_hashtable_t;
using FluidSynth = _fluid_synth_t;
}
constexpr int kSongPolyphony = 48;
constexpr int kSongInterpolation = 1;  // linear

// The mixer library, loaded once and kept loaded; null until then or when it is missing.
std::atomic<void*> mixerLibrary{nullptr};

// The library's own definition of a function the program takes over: looked up among the mixer
// library and what it loaded, which the program's definitions are not part of.
template <typename F>
F NextDefinition(const char* name) {
  void* lib = mixerLibrary.load(std::memory_order_acquire);
  return reinterpret_cast<F>(dlsym(lib ? lib : RTLD_NEXT, name));
}

// The mixer's functions the device calls, each under its name without the "Mix_".
#define TILEBOX_MIXER_FUNCTIONS(X)                                                                      \
  X(OpenAudio) X(CloseAudio) X(QuerySpec) X(AllocateChannels) X(SetSoundFonts) X(SetPostMix)            \
  X(QuickLoad_RAW) X(LoadWAV_RW) X(FreeChunk) X(PlayChannelTimed) X(HaltChannel) X(Playing) X(Volume)   \
  X(LoadMUS) X(FreeMusic) X(PlayMusic) X(HaltMusic) X(PlayingMusic) X(PausedMusic) X(VolumeMusic)

struct Mixer {
#define TILEBOX_MIXER_POINTER(name) decltype(&::Mix_##name) name = nullptr;
  TILEBOX_MIXER_FUNCTIONS(TILEBOX_MIXER_POINTER)
#undef TILEBOX_MIXER_POINTER

  // Loads the library and finds every function; false when anything is missing.
  bool Load() {
    void* lib = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return false;
    bool found = true;
#define TILEBOX_MIXER_FIND(name)                                          \
  name = reinterpret_cast<decltype(name)>(dlsym(lib, "Mix_" #name)); \
  found = found && name != nullptr;
    TILEBOX_MIXER_FUNCTIONS(TILEBOX_MIXER_FIND)
#undef TILEBOX_MIXER_FIND
    if (!found) return false;
    mixerLibrary.store(lib, std::memory_order_release);
    return true;
  }
};
#undef TILEBOX_MIXER_FUNCTIONS

}  // namespace
}  // namespace platform

extern "C" __attribute__((visibility("default"))) platform::FluidSettings* new_fluid_settings() {
  using Make = platform::FluidSettings* (*)();
  using SetInt = int (*)(platform::FluidSettings*, const char*, int);
  static const auto make = platform::NextDefinition<Make>("new_fluid_settings");
  static const auto setInt = platform::NextDefinition<SetInt>("fluid_settings_setint");
  platform::FluidSettings* settings = make ? make() : nullptr;
  if (settings && setInt) {
    setInt(settings, "synth.polyphony", platform::kSongPolyphony);
    setInt(settings, "synth.reverb.active", 0);
    setInt(settings, "synth.chorus.active", 0);
  }
  return settings;
}

extern "C" __attribute__((visibility("default"))) platform::FluidSynth* new_fluid_synth(
    platform::FluidSettings* settings) {
  using Make = platform::FluidSynth* (*)(platform::FluidSettings*);
  using SetInterpolation = int (*)(platform::FluidSynth*, int, int);
  static const auto make = platform::NextDefinition<Make>("new_fluid_synth");
  static const auto setInterpolation = platform::NextDefinition<SetInterpolation>("fluid_synth_set_interp_method");
  platform::FluidSynth* synth = make ? make(settings) : nullptr;
  if (synth && setInterpolation) setInterpolation(synth, -1, platform::kSongInterpolation);
  return synth;
}

namespace platform {
namespace {

// SDL_mixer drives the synthesizer at several times FluidSynth's own gain at its full music
// volume, which makes the songs as loud as the effects and the mix clip: the music line's full
// volume stands 14 dB lower, so that at equal volumes the effects are heard over the songs.
constexpr int kSynthesizerHundredthsDb = -1400;

int SynthesizerVolume(unsigned line) { return MixVolume(kSynthesizerHundredthsDb, line); }

// SDL keeps a per-thread record of its last error, which it frees only for threads it started
// itself; the music thread is a std::thread, so its record is given back when the thread ends.
void ReleaseThreadRecordAtExit() {
  struct Release {
    ~Release() { SDL_TLSCleanup(); }
  };
  thread_local Release release;
  (void)release;
}

class SdlAudio final : public AudioDevice {
 public:
  SdlAudio() {
    for (auto& l : lines_) l.store(kLineMaximum);
  }
  ~SdlAudio() override;

  bool Open() override;
  int CreateEffect(const PcmFormat& format, const std::uint8_t* samples, std::size_t size) override;
  void DestroyEffect(int effect) override;
  void PlayEffect(int effect) override;
  bool EffectPlaying(int effect) override;
  void SetEffectAttenuation(int effect, int hundredthsDb) override;
  void PlayFromMemory(const std::uint8_t* wavFile, std::size_t size) override;
  bool MemorySoundPlaying() override;
  unsigned LineVolume(AudioLine line) override { return lines_[Index(line)].load(); }
  void SetLineVolume(AudioLine line, unsigned volume) override;
  Sequencer& Songs() override { return songs_; }

 private:
  class SongPlayer final : public Sequencer {
   public:
    explicit SongPlayer(SdlAudio& owner) : owner_(owner) {}
    bool Open(const std::string& path) override;
    bool Play() override;
    SongStatus Status() override;
    void Close() override;
    void CloseLocked();

   private:
    SdlAudio& owner_;
    std::mutex lock_;
    Mix_Music* music_ = nullptr;
  };

  struct Voice {
    std::vector<std::uint8_t> pcm;  // in the output format; the chunk points into it
    Mix_Chunk* chunk = nullptr;
    int channel = 0;
    int attenuation = 0;
  };

  static std::size_t Index(AudioLine line) { return static_cast<std::size_t>(line); }
  int FreeChannel();
  void ApplyEffectVolumes();
  // Starts what `play` starts and the output with it (see AfterMix).
  template <typename Play>
  void StartPlaying(Play play);
  // Called by the mixer after each block it mixed, on the output's thread.
  static void AfterMix(void* device, Uint8* stream, int length);

  Mixer mix_;
  // The output the mixer opened; 0 when it was not found (the output then never pauses).
  SDL_AudioDeviceID output_ = 0;

  std::mutex openLock_;
  int openState_ = 0;  // 0 not tried, 1 open, -1 no device
  bool soundFont_ = false;
  int outRate_ = 0, outChannels_ = 0;
  SDL_AudioFormat outFormat_ = 0;

  std::mutex effectsLock_;
  std::map<int, Voice> voices_;
  std::vector<bool> channelUsed_;
  int nextEffect_ = 1;
  Mix_Chunk* memoryChunk_ = nullptr;

  std::array<std::atomic<unsigned>, 2> lines_;
  SongPlayer songs_{*this};
};

SdlAudio::~SdlAudio() {
  songs_.Close();
  std::lock_guard lk(openLock_);
  if (openState_ != 1) return;
  // The hook goes first: it is taken off under the output's lock, so none runs on this device
  // once it is gone, whatever the output's thread does until it closes.
  mix_.SetPostMix(nullptr, nullptr);
  mix_.HaltChannel(-1);
  for (auto& [id, v] : voices_) mix_.FreeChunk(v.chunk);
  voices_.clear();
  if (memoryChunk_) mix_.FreeChunk(memoryChunk_);
  mix_.CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// SDL's open outputs, by their ids (SDL keeps at most 16 open; ids count from 1).
std::vector<SDL_AudioDeviceID> OpenOutputs() {
  std::vector<SDL_AudioDeviceID> open;
  for (SDL_AudioDeviceID id = 1; id <= 16; ++id) {
    if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) open.push_back(id);
  }
  return open;
}

bool SdlAudio::Open() {
  ReleaseThreadRecordAtExit();
  std::lock_guard lk(openLock_);
  if (openState_ != 0) return openState_ == 1;
  openState_ = -1;
  bool opened = false;
  if (mix_.Load()) {
    const QuietAlsa quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      const std::vector<SDL_AudioDeviceID> before = OpenOutputs();
      opened = mix_.OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
      if (opened) {
        for (SDL_AudioDeviceID id : OpenOutputs()) {
          if (std::find(before.begin(), before.end(), id) == before.end()) output_ = id;
        }
      } else {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
      }
    }
  }
  if (!opened) {
    std::fputs("tilebox: no sound device; playing without sound\n", stderr);
    return false;
  }
  int channels = 0;
  mix_.QuerySpec(&outRate_, &outFormat_, &channels);
  outChannels_ = channels;
  mix_.AllocateChannels(16);
  channelUsed_.assign(16, false);
  channelUsed_[kMemoryChannel] = true;
  std::error_code ec;
  if (std::filesystem::is_regular_file(TILEBOX_SOUNDFONT, ec)) {
    soundFont_ = mix_.SetSoundFonts(TILEBOX_SOUNDFONT) != 0;
  }
  mix_.VolumeMusic(SynthesizerVolume(LineVolume(AudioLine::Music)));
  // From the first block on, the output pauses whenever nothing plays.
  mix_.SetPostMix(&SdlAudio::AfterMix, this);
  openState_ = 1;
  return true;
}

// While no effect, memory sound or song plays, the output is paused: the mixer, and the
// synthesizer with it, is then not called at all, where it would mix silence some forty times a
// second (SDL's output thread still hands the device silence at that pace). Whatever starts a sound resumes it; the block being played out when the last sound
// ended is heard to its end. The decision after a block and a start both hold the output's lock,
// so a sound started just as the output pauses still finds it resumed.
void SdlAudio::AfterMix(void* device, Uint8*, int) {
  auto& self = *static_cast<SdlAudio*>(device);
  if (self.output_ != 0 && self.mix_.Playing(-1) == 0 && !self.mix_.PlayingMusic()) {
    SDL_PauseAudioDevice(self.output_, 1);
  }
}

template <typename Play>
void SdlAudio::StartPlaying(Play play) {
  if (output_ == 0) {
    play();
    return;
  }
  SDL_LockAudioDevice(output_);
  play();
  SDL_PauseAudioDevice(output_, 0);
  SDL_UnlockAudioDevice(output_);
}

int SdlAudio::FreeChannel() {
  for (std::size_t c = 0; c < channelUsed_.size(); ++c) {
    if (!channelUsed_[c]) {
      channelUsed_[c] = true;
      return static_cast<int>(c);
    }
  }
  int c = static_cast<int>(channelUsed_.size());
  channelUsed_.resize(channelUsed_.size() + 16, false);
  mix_.AllocateChannels(static_cast<int>(channelUsed_.size()));
  channelUsed_[static_cast<std::size_t>(c)] = true;
  return c;
}

int SdlAudio::CreateEffect(const PcmFormat& format, const std::uint8_t* samples, std::size_t size) {
  if (!Open()) return 0;
  SDL_AudioFormat from = 0;
  if (format.bitsPerSample == 8) {
    from = AUDIO_U8;
  } else if (format.bitsPerSample == 16) {
    from = AUDIO_S16LSB;
  } else {
    return 0;
  }
  if (format.channels < 1 || format.channels > 2 || format.samplesPerSecond <= 0) return 0;
  std::size_t frame = static_cast<std::size_t>(format.channels * format.bitsPerSample / 8);
  size -= size % frame;
  SDL_AudioCVT cvt;
  int built = SDL_BuildAudioCVT(&cvt, from, static_cast<Uint8>(format.channels), format.samplesPerSecond,
                                outFormat_, static_cast<Uint8>(outChannels_), outRate_);
  if (built < 0 || size > INT_MAX || size * static_cast<std::size_t>(cvt.len_mult) > kMaxEffectBytes) {
    return 0;
  }
  Voice v;
  v.pcm.resize(std::max<std::size_t>(size * static_cast<std::size_t>(cvt.len_mult), 1));
  if (size > 0) std::memcpy(v.pcm.data(), samples, size);
  std::size_t outSize = size;
  if (built == 1 && size > 0) {
    cvt.buf = v.pcm.data();
    cvt.len = static_cast<int>(size);
    if (SDL_ConvertAudio(&cvt) != 0) return 0;
    outSize = static_cast<std::size_t>(cvt.len_cvt);
  }
  v.pcm.resize(std::max<std::size_t>(outSize, 1));
  std::lock_guard lk(effectsLock_);
  v.chunk = mix_.QuickLoad_RAW(v.pcm.data(), static_cast<Uint32>(outSize));
  if (!v.chunk) return 0;
  v.channel = FreeChannel();
  int id = nextEffect_++;
  voices_.emplace(id, std::move(v));
  return id;
}

void SdlAudio::DestroyEffect(int effect) {
  std::lock_guard lk(effectsLock_);
  auto it = voices_.find(effect);
  if (it == voices_.end()) return;
  mix_.HaltChannel(it->second.channel);
  mix_.FreeChunk(it->second.chunk);
  channelUsed_[static_cast<std::size_t>(it->second.channel)] = false;
  voices_.erase(it);
}

void SdlAudio::PlayEffect(int effect) {
  std::lock_guard lk(effectsLock_);
  auto it = voices_.find(effect);
  if (it == voices_.end()) return;
  const Voice& v = it->second;
  mix_.Volume(v.channel, MixVolume(v.attenuation, LineVolume(AudioLine::Effects)));
  StartPlaying([&] { mix_.PlayChannelTimed(v.channel, v.chunk, 0, -1); });
}

bool SdlAudio::EffectPlaying(int effect) {
  std::lock_guard lk(effectsLock_);
  auto it = voices_.find(effect);
  return it != voices_.end() && mix_.Playing(it->second.channel) != 0;
}

void SdlAudio::SetEffectAttenuation(int effect, int hundredthsDb) {
  std::lock_guard lk(effectsLock_);
  auto it = voices_.find(effect);
  if (it == voices_.end()) return;
  it->second.attenuation = std::clamp(hundredthsDb, -10000, 0);
  mix_.Volume(it->second.channel, MixVolume(it->second.attenuation, LineVolume(AudioLine::Effects)));
}

void SdlAudio::PlayFromMemory(const std::uint8_t* wavFile, std::size_t size) {
  if (!Open() || size > INT_MAX) return;
  std::lock_guard lk(effectsLock_);
  mix_.HaltChannel(kMemoryChannel);
  if (memoryChunk_) mix_.FreeChunk(memoryChunk_);
  memoryChunk_ = mix_.LoadWAV_RW(SDL_RWFromConstMem(wavFile, static_cast<int>(size)), 1);
  if (!memoryChunk_) return;
  mix_.Volume(kMemoryChannel, MixVolume(0, LineVolume(AudioLine::Effects)));
  StartPlaying([&] { mix_.PlayChannelTimed(kMemoryChannel, memoryChunk_, 0, -1); });
}

bool SdlAudio::MemorySoundPlaying() {
  std::lock_guard lk(effectsLock_);
  return memoryChunk_ != nullptr && mix_.Playing(kMemoryChannel) != 0;
}

void SdlAudio::ApplyEffectVolumes() {
  std::lock_guard lk(effectsLock_);
  unsigned line = LineVolume(AudioLine::Effects);
  for (auto& [id, v] : voices_) mix_.Volume(v.channel, MixVolume(v.attenuation, line));
  if (memoryChunk_) mix_.Volume(kMemoryChannel, MixVolume(0, line));
}

void SdlAudio::SetLineVolume(AudioLine line, unsigned volume) {
  lines_[Index(line)].store(std::min(volume, kLineMaximum));
  {
    std::lock_guard lk(openLock_);
    if (openState_ != 1) return;
  }
  if (line == AudioLine::Effects) {
    ApplyEffectVolumes();
  } else {
    mix_.VolumeMusic(SynthesizerVolume(LineVolume(AudioLine::Music)));
  }
}

bool SdlAudio::SongPlayer::Open(const std::string& path) {
  std::lock_guard lk(lock_);
  CloseLocked();
  if (!owner_.Open() || !owner_.soundFont_) return false;
  // A named pipe in a song's place would hold this thread in the open.
  if (!IsRegularFile(path)) return false;
  music_ = owner_.mix_.LoadMUS(ResolvePath(path).c_str());
  return music_ != nullptr;
}

bool SdlAudio::SongPlayer::Play() {
  std::lock_guard lk(lock_);
  if (!music_) return false;
  owner_.mix_.VolumeMusic(SynthesizerVolume(owner_.LineVolume(AudioLine::Music)));
  bool started = false;
  owner_.StartPlaying([&] { started = owner_.mix_.PlayMusic(music_, 0) == 0; });
  return started;
}

SongStatus SdlAudio::SongPlayer::Status() {
  std::lock_guard lk(lock_);
  if (!music_) return SongStatus::Closed;
  if (owner_.mix_.PausedMusic()) return SongStatus::Paused;
  return owner_.mix_.PlayingMusic() ? SongStatus::Playing : SongStatus::Stopped;
}

void SdlAudio::SongPlayer::Close() {
  std::lock_guard lk(lock_);
  CloseLocked();
}

void SdlAudio::SongPlayer::CloseLocked() {
  if (!music_) return;
  owner_.mix_.HaltMusic();
  owner_.mix_.FreeMusic(music_);
  music_ = nullptr;
}

}  // namespace

std::unique_ptr<AudioDevice> MakeSdlAudio() { return std::make_unique<SdlAudio>(); }

}  // namespace platform
