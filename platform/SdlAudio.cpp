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
#include <chrono>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/Audio.h"
#include "platform/Files.h"
#include "platform/SoundFontSubset.h"

namespace platform {
namespace {

constexpr int kMemoryChannel = 0;  // the play-from-memory slot; effect voices use the others
constexpr int kMixMaximum = MIX_MAX_VOLUME;
// How long the output stays open with nothing playing before it closes.
constexpr std::chrono::milliseconds kQuietSpell{2000};
// Frames of the output's buffer. The output's thread wakes once a buffer to mix it (with a song, the
// synthesizer renders it then): about 21 times a second, where 1024 frames woke it 43 times for the
// same processor time a second of sound. A sound played is mixed into the next buffer: up to 46 ms
// later, a frame tick and a half.
constexpr int kOutputFrames = 2048;
// Frames the synthesizer renders at once (see fluid_synth_write_s16 below).
constexpr int kSynthesizerFrames = 1024;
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

// A song's synthesizer loads only the presets the song can select, with their instruments and
// samples, from an image of the SoundFont made for the song (SoundFontSubset.h): the whole
// SoundFont is 5.5 MiB of samples and 4 MiB of zones once loaded, of which a song uses a tenth
// or less. Generators, modulators and samples are those of the SoundFont, so the song sounds the
// same to the last bit. The image is handed to the synthesizer through a loader of the library's
// own kind with file functions that read it from memory; it is given up when the synthesizer
// closes it, once loaded. Without an image (a song that could not be read) the whole SoundFont
// is loaded.
extern "C" {
struct _fluid_sfloader_t;
using FluidLoader = _fluid_sfloader_t;
}

// The image for the song being opened on this thread: made by SongPlayer::Open, taken by the
// loader when the mixer asks the song's synthesizer to load the SoundFont.
thread_local std::optional<std::vector<std::uint8_t>> songSoundFont;

struct MemoryFile {
  std::vector<std::uint8_t> bytes;
  long long at = 0;
};

extern "C" void* OpenSongSoundFont(const char* path) {
  if (!songSoundFont || std::strcmp(path, TILEBOX_SOUNDFONT) != 0) return nullptr;
  auto* file = new MemoryFile{std::move(*songSoundFont), 0};
  songSoundFont.reset();
  return file;
}
extern "C" int ReadSongSoundFont(void* into, long long count, void* handle) {
  auto& file = *static_cast<MemoryFile*>(handle);
  if (count < 0 || file.at < 0 || count > static_cast<long long>(file.bytes.size()) - file.at) return -1;
  if (count > 0) std::memcpy(into, file.bytes.data() + file.at, static_cast<std::size_t>(count));
  file.at += count;
  return 0;
}
extern "C" int SeekSongSoundFont(void* handle, long long offset, int origin) {
  auto& file = *static_cast<MemoryFile*>(handle);
  const long long base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? file.at : static_cast<long long>(file.bytes.size());
  if (base + offset < 0 || base + offset > static_cast<long long>(file.bytes.size())) return -1;
  file.at = base + offset;
  return 0;
}
extern "C" long long TellSongSoundFont(void* handle) { return static_cast<MemoryFile*>(handle)->at; }
extern "C" int CloseSongSoundFont(void* handle) {
  delete static_cast<MemoryFile*>(handle);
  return 0;
}

// Puts the loader of the song's image first among the synthesizer's loaders, when there is an
// image for it.
void LoadSongPresetsOnly(FluidSynth* synth, FluidSettings* settings) {
  using Open = void* (*)(const char*);
  using Read = int (*)(void*, long long, void*);
  using Seek = int (*)(void*, long long, int);
  using Tell = long long (*)(void*);
  using Close = int (*)(void*);
  using MakeLoader = FluidLoader* (*)(FluidSettings*);
  using SetCallbacks = int (*)(FluidLoader*, Open, Read, Seek, Tell, Close);
  using AddLoader = void (*)(FluidSynth*, FluidLoader*);
  using DeleteLoader = void (*)(FluidLoader*);
  static const auto makeLoader = NextDefinition<MakeLoader>("new_fluid_defsfloader");
  static const auto setCallbacks = NextDefinition<SetCallbacks>("fluid_sfloader_set_callbacks");
  static const auto addLoader = NextDefinition<AddLoader>("fluid_synth_add_sfloader");
  static const auto deleteLoader = NextDefinition<DeleteLoader>("delete_fluid_sfloader");
  if (!songSoundFont || !makeLoader || !setCallbacks || !addLoader || !deleteLoader) return;
  FluidLoader* loader = makeLoader(settings);
  if (!loader) return;
  if (setCallbacks(loader, OpenSongSoundFont, ReadSongSoundFont, SeekSongSoundFont, TellSongSoundFont,
                   CloseSongSoundFont) != 0) {
    deleteLoader(loader);
    return;
  }
  addLoader(synth, loader);  // tried before the library's own
}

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
  // The synthesizer loads its samples in a parallel loop of the OpenMP runtime, which would start
  // a worker for every core but one and keep them for the process's life; a song's few presets
  // load faster on the one thread that opens the song. The setting holds for that thread.
  using SetThreads = void (*)(int);
  static const auto setThreads = platform::NextDefinition<SetThreads>("omp_set_num_threads");
  if (setThreads) setThreads(1);
  static const auto setInterpolation = platform::NextDefinition<SetInterpolation>("fluid_synth_set_interp_method");
  platform::FluidSynth* synth = make ? make(settings) : nullptr;
  if (synth && setInterpolation) setInterpolation(synth, -1, platform::kSongInterpolation);
  if (synth) platform::LoadSongPresetsOnly(synth, settings);
  return synth;
}

// SDL_mixer has the synthesizer render a whole output buffer at each call. The synthesizer takes
// the player's notes and frees the voices that have ended between the stretches it renders, so
// where a song sounds more notes than the synthesizer has voices, which voice a new note takes
// depends on the stretch: the songs were heard with buffers of 1024 frames, and a buffer of another
// size is rendered in stretches of 1024, so that every song stays the same to the last bit (but for
// its very end: the mixer sees the song over after a whole buffer, so the last tail, some 75 dB
// under the song's loudest, may sound a stretch longer).
extern "C" __attribute__((visibility("default"))) int fluid_synth_write_s16(platform::FluidSynth* synth, int len,
                                                                          void* lout, int loff, int lincr,
                                                                          void* rout, int roff, int rincr) {
  using Write = int (*)(platform::FluidSynth*, int, void*, int, int, void*, int, int);
  static const auto write = platform::NextDefinition<Write>("fluid_synth_write_s16");
  constexpr int kFailed = -1;  // the synthesizer's own failure
  if (!write) return kFailed;
  if (len <= platform::kSynthesizerFrames) return write(synth, len, lout, loff, lincr, rout, roff, rincr);
  for (int done = 0; done < len; done += platform::kSynthesizerFrames) {
    const int frames = std::min(platform::kSynthesizerFrames, len - done);
    if (write(synth, frames, lout, loff + done * lincr, lincr, rout, roff + done * rincr, rincr) != 0) return kFailed;
  }
  return 0;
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
  explicit SdlAudio(std::chrono::milliseconds quietSpell) : quietSpell_(quietSpell) {
    for (auto& l : lines_) l.store(kLineMaximum);
    channelUsed_.assign(16, false);
    channelUsed_[kMemoryChannel] = true;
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
    // Runs `close` under the player's lock, so that no song opens meanwhile, if no song is
    // open; while one is, nothing.
    template <typename Close>
    void IfNoSong(Close close) {
      std::lock_guard lk(lock_);
      if (!music_) close();
    }

   private:
    SdlAudio& owner_;
    std::mutex lock_;
    Mix_Music* music_ = nullptr;
  };

  struct Voice {
    std::vector<std::uint8_t> pcm;  // in the output format; the chunk points into it
    Mix_Chunk chunk{};              // the device's own, valid whether the output is open or not
    int channel = 0;
    int attenuation = 0;
    // Points the chunk at the samples the voice holds now (an empty voice keeps one byte, so that
    // its buffer is never null).
    void PointChunkAtSamples() {
      chunk.alen = static_cast<Uint32>(pcm.size());
      pcm.resize(std::max<std::size_t>(pcm.size(), 1));
      chunk.abuf = pcm.data();
    }
  };

  enum class Output { Untried, Open, Closed, Missing };

  static std::size_t Index(AudioLine line) { return static_cast<std::size_t>(line); }
  // Opens the output (the first time or again after a quiet spell); false without a device,
  // which is then given up. outputLock_ held.
  bool OpenOutput();
  // Opens a closed output again; false without one. outputLock_ held.
  bool ReopenIfClosed();
  void CloseOutput();
  // The closer's test at the end of a quiet spell: closes the output if nothing plays and no
  // song is open; true when the output is closed.
  bool CloseIfQuiet();
  void RunCloser();
  // Converts PCM samples of the format, all of `pcm`, to the output's format in place; false
  // when they cannot be.
  bool ConvertToOutput(std::vector<std::uint8_t>& pcm, SDL_AudioFormat from, int channels, int rate) const;
  int FreeChannel();
  void ApplyEffectVolumes();
  // Starts what `play` starts and the output with it (see AfterMix).
  template <typename Play>
  void StartPlaying(Play play);
  // Called by the mixer after each block it mixed, on the output's thread.
  static void AfterMix(void* device, Uint8* stream, int length);

  Mixer mix_;
  bool mixerLoaded_ = false;
  // The output the mixer opened; 0 while closed or when it was not found (the output then never
  // pauses, nor closes).
  std::atomic<SDL_AudioDeviceID> output_{0};

  // Guards the output's state, the voices and the memory slot. Taken after a song player's
  // lock, before the output's own.
  std::mutex outputLock_;
  Output state_ = Output::Untried;
  bool soundFont_ = false;
  int outRate_ = 0, outChannels_ = 0;
  SDL_AudioFormat outFormat_ = 0;
  std::map<int, Voice> voices_;
  std::vector<bool> channelUsed_;
  int nextEffect_ = 1;
  Mix_Chunk* memoryChunk_ = nullptr;

  // The closer: a thread that runs while the output is open and closes it after a quiet spell.
  const std::chrono::milliseconds quietSpell_;
  std::mutex quietLock_;  // taken last, after the output's own lock
  std::condition_variable quietSignal_;
  bool quiet_ = false;     // the output paused with nothing playing, and nothing started since
  bool stopping_ = false;  // the device is going
  std::thread closer_;

  std::array<std::atomic<unsigned>, 2> lines_;
  SongPlayer songs_{*this};
};

SdlAudio::~SdlAudio() {
  songs_.Close();
  {
    std::lock_guard lk(quietLock_);
    stopping_ = true;
  }
  quietSignal_.notify_all();
  if (closer_.joinable()) closer_.join();
  std::lock_guard lk(outputLock_);
  if (state_ == Output::Open) CloseOutput();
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
  std::lock_guard lk(outputLock_);
  if (state_ == Output::Untried) OpenOutput();
  return state_ != Output::Missing;
}

bool SdlAudio::ReopenIfClosed() {
  ReleaseThreadRecordAtExit();
  if (state_ == Output::Untried || state_ == Output::Closed) OpenOutput();
  return state_ == Output::Open;
}

bool SdlAudio::OpenOutput() {
  const bool first = state_ == Output::Untried;
  state_ = Output::Missing;
  bool opened = false;
  if (!mixerLoaded_) mixerLoaded_ = mix_.Load();
  if (mixerLoaded_) {
    const QuietAlsa quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      const std::vector<SDL_AudioDeviceID> before = OpenOutputs();
      opened = mix_.OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, kOutputFrames) == 0;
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
  int rate = 0, channels = 0;
  SDL_AudioFormat format = 0;
  mix_.QuerySpec(&rate, &format, &channels);
  const bool sameFormat = rate == outRate_ && format == outFormat_ && channels == outChannels_;
  const int wasRate = outRate_, wasChannels = outChannels_;
  const SDL_AudioFormat wasFormat = outFormat_;
  outRate_ = rate;
  outFormat_ = format;
  outChannels_ = channels;
  // A device opened again in another format (another default output chosen meanwhile) gets the
  // voices converted to it; one that cannot be is silenced.
  if (!first && !sameFormat) {
    for (auto& [id, v] : voices_) {
      v.pcm.resize(v.chunk.alen);
      if (!ConvertToOutput(v.pcm, wasFormat, wasChannels, wasRate)) v.pcm.clear();
      v.PointChunkAtSamples();
    }
  }
  mix_.AllocateChannels(static_cast<int>(channelUsed_.size()));
  std::error_code ec;
  soundFont_ = std::filesystem::is_regular_file(TILEBOX_SOUNDFONT, ec) && mix_.SetSoundFonts(TILEBOX_SOUNDFONT) != 0;
  mix_.VolumeMusic(SynthesizerVolume(LineVolume(AudioLine::Music)));
  // From the first block on, the output pauses whenever nothing plays.
  mix_.SetPostMix(&SdlAudio::AfterMix, this);
  state_ = Output::Open;
  // The closer of the last opening ended when it closed the output.
  if (closer_.joinable()) closer_.join();
  {
    std::lock_guard lk(quietLock_);
    quiet_ = false;
  }
  closer_ = std::thread(&SdlAudio::RunCloser, this);
  return true;
}

// Closing the output ends SDL's output thread, and with the audio subsystem shut down the
// driver's own threads: a paused output still wakes some twenty times a second to hand the
// device silence. Effects keep their voices (converted, with chunks of the device's own), the
// lines their volumes; the memory slot, which has played to its end, is emptied.
void SdlAudio::CloseOutput() {
  // The hook goes first: it is taken off under the output's lock, so none runs on this device
  // once it is gone, whatever the output's thread does until it closes.
  mix_.SetPostMix(nullptr, nullptr);
  mix_.HaltChannel(-1);
  if (memoryChunk_) mix_.FreeChunk(memoryChunk_);
  memoryChunk_ = nullptr;
  mix_.CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  output_ = 0;
  state_ = Output::Closed;
}

bool SdlAudio::CloseIfQuiet() {
  bool closed = false;
  songs_.IfNoSong([&] {
    std::lock_guard lk(outputLock_);
    const SDL_AudioDeviceID output = output_;
    if (state_ == Output::Open && output != 0) {
      // No sound starts while both locks are held: what plays now is all there is.
      SDL_LockAudioDevice(output);
      const bool silent = mix_.Playing(-1) == 0 && !mix_.PlayingMusic();
      SDL_UnlockAudioDevice(output);
      if (silent) CloseOutput();
    }
    closed = state_ != Output::Open;
  });
  return closed;
}

// While the output is open, the closer waits for it to fall quiet (see AfterMix); when nothing
// has started for a quiet spell it closes the output and ends. A song that is open keeps the
// output open (it is tried again after each spell): its synthesizer was made for this output.
void SdlAudio::RunCloser() {
  ReleaseThreadRecordAtExit();
  std::unique_lock lk(quietLock_);
  for (;;) {
    quietSignal_.wait(lk, [this] { return quiet_ || stopping_; });
    if (stopping_) return;
    if (quietSignal_.wait_for(lk, quietSpell_, [this] { return !quiet_ || stopping_; })) continue;
    lk.unlock();
    const bool closed = CloseIfQuiet();
    lk.lock();
    if (closed) return;
  }
}

// While no effect, memory sound or song plays, the output is paused: the mixer, and the
// synthesizer with it, is then not called at all, where it would mix silence some twenty times a
// second; after a quiet spell the closer closes it. Whatever starts a sound resumes it; the block
// being played out when the last sound ended is heard to its end. The decision after a block and
// a start both hold the output's lock, so a sound started just as the output pauses still finds
// it resumed.
void SdlAudio::AfterMix(void* device, Uint8*, int) {
  auto& self = *static_cast<SdlAudio*>(device);
  const SDL_AudioDeviceID output = self.output_;
  if (output != 0 && self.mix_.Playing(-1) == 0 && !self.mix_.PlayingMusic()) {
    SDL_PauseAudioDevice(output, 1);
    {
      std::lock_guard lk(self.quietLock_);
      self.quiet_ = true;
    }
    self.quietSignal_.notify_all();
  }
}

template <typename Play>
void SdlAudio::StartPlaying(Play play) {
  const SDL_AudioDeviceID output = output_;
  if (output == 0) {
    play();
    return;
  }
  SDL_LockAudioDevice(output);
  play();
  SDL_PauseAudioDevice(output, 0);
  {
    std::lock_guard lk(quietLock_);
    quiet_ = false;
  }
  SDL_UnlockAudioDevice(output);
  quietSignal_.notify_all();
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
  if (state_ == Output::Open) mix_.AllocateChannels(static_cast<int>(channelUsed_.size()));
  channelUsed_[static_cast<std::size_t>(c)] = true;
  return c;
}

bool SdlAudio::ConvertToOutput(std::vector<std::uint8_t>& pcm, SDL_AudioFormat from, int channels,
                               int rate) const {
  SDL_AudioCVT cvt;
  const int built = SDL_BuildAudioCVT(&cvt, from, static_cast<Uint8>(channels), rate, outFormat_,
                                      static_cast<Uint8>(outChannels_), outRate_);
  const std::size_t size = pcm.size();
  if (built < 0 || size > INT_MAX || size * static_cast<std::size_t>(cvt.len_mult) > kMaxEffectBytes) {
    return false;
  }
  if (built == 0 || size == 0) return true;
  pcm.resize(size * static_cast<std::size_t>(cvt.len_mult));
  cvt.buf = pcm.data();
  cvt.len = static_cast<int>(size);
  if (SDL_ConvertAudio(&cvt) != 0) return false;
  // SDL converts in a buffer len_mult times the source (through 32-bit samples: four times a mono
  // 16-bit sound going stereo), of which the result takes a part; the voice keeps only that.
  std::vector<std::uint8_t>(pcm.begin(), pcm.begin() + cvt.len_cvt).swap(pcm);
  return true;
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
  if (size > INT_MAX) return 0;
  Voice v;
  v.pcm.assign(samples, samples + size);
  std::lock_guard lk(outputLock_);
  if (!ConvertToOutput(v.pcm, from, format.channels, format.samplesPerSecond)) return 0;
  v.PointChunkAtSamples();
  v.chunk.volume = MIX_MAX_VOLUME;
  v.channel = FreeChannel();
  int id = nextEffect_++;
  voices_.emplace(id, std::move(v));
  return id;
}

void SdlAudio::DestroyEffect(int effect) {
  std::lock_guard lk(outputLock_);
  auto it = voices_.find(effect);
  if (it == voices_.end()) return;
  if (state_ == Output::Open) mix_.HaltChannel(it->second.channel);
  channelUsed_[static_cast<std::size_t>(it->second.channel)] = false;
  voices_.erase(it);
}

void SdlAudio::PlayEffect(int effect) {
  std::lock_guard lk(outputLock_);
  auto it = voices_.find(effect);
  if (it == voices_.end() || !ReopenIfClosed()) return;
  Voice& v = it->second;
  mix_.Volume(v.channel, MixVolume(v.attenuation, LineVolume(AudioLine::Effects)));
  StartPlaying([&] { mix_.PlayChannelTimed(v.channel, &v.chunk, 0, -1); });
}

bool SdlAudio::EffectPlaying(int effect) {
  std::lock_guard lk(outputLock_);
  auto it = voices_.find(effect);
  return it != voices_.end() && state_ == Output::Open && mix_.Playing(it->second.channel) != 0;
}

void SdlAudio::SetEffectAttenuation(int effect, int hundredthsDb) {
  std::lock_guard lk(outputLock_);
  auto it = voices_.find(effect);
  if (it == voices_.end()) return;
  it->second.attenuation = std::clamp(hundredthsDb, -10000, 0);
  if (state_ == Output::Open) {
    mix_.Volume(it->second.channel, MixVolume(it->second.attenuation, LineVolume(AudioLine::Effects)));
  }
}

void SdlAudio::PlayFromMemory(const std::uint8_t* wavFile, std::size_t size) {
  std::lock_guard lk(outputLock_);
  if (size > INT_MAX || !ReopenIfClosed()) return;
  mix_.HaltChannel(kMemoryChannel);
  if (memoryChunk_) mix_.FreeChunk(memoryChunk_);
  memoryChunk_ = mix_.LoadWAV_RW(SDL_RWFromConstMem(wavFile, static_cast<int>(size)), 1);
  if (!memoryChunk_) return;
  mix_.Volume(kMemoryChannel, MixVolume(0, LineVolume(AudioLine::Effects)));
  StartPlaying([&] { mix_.PlayChannelTimed(kMemoryChannel, memoryChunk_, 0, -1); });
}

bool SdlAudio::MemorySoundPlaying() {
  std::lock_guard lk(outputLock_);
  return memoryChunk_ != nullptr && state_ == Output::Open && mix_.Playing(kMemoryChannel) != 0;
}

void SdlAudio::ApplyEffectVolumes() {
  unsigned line = LineVolume(AudioLine::Effects);
  for (auto& [id, v] : voices_) mix_.Volume(v.channel, MixVolume(v.attenuation, line));
  if (memoryChunk_) mix_.Volume(kMemoryChannel, MixVolume(0, line));
}

// A line set while the output is closed reaches the mixer with the next start, which sets the
// volume of what it starts.
void SdlAudio::SetLineVolume(AudioLine line, unsigned volume) {
  lines_[Index(line)].store(std::min(volume, kLineMaximum));
  std::lock_guard lk(outputLock_);
  if (state_ != Output::Open) return;
  if (line == AudioLine::Effects) {
    ApplyEffectVolumes();
  } else {
    mix_.VolumeMusic(SynthesizerVolume(LineVolume(AudioLine::Music)));
  }
}

bool SdlAudio::SongPlayer::Open(const std::string& path) {
  std::lock_guard lk(lock_);
  CloseLocked();
  {
    std::lock_guard output(owner_.outputLock_);
    if (!owner_.ReopenIfClosed() || !owner_.soundFont_) return false;
  }
  // A named pipe in a song's place would hold this thread in the open.
  if (!IsRegularFile(path)) return false;
  std::vector<std::uint8_t> song;
  if (ReadWholeFile(path, song)) {
    if (const auto presets = SongPresets(song)) songSoundFont = SoundFontSubset(TILEBOX_SOUNDFONT, *presets);
  }
  music_ = owner_.mix_.LoadMUS(ResolvePath(path).c_str());
  songSoundFont.reset();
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

std::unique_ptr<AudioDevice> MakeSdlAudio() { return MakeSdlAudio(kQuietSpell); }

std::unique_ptr<AudioDevice> MakeSdlAudio(std::chrono::milliseconds quietSpell) {
  return std::make_unique<SdlAudio>(quietSpell);
}

}  // namespace platform
