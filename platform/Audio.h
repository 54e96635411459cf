// The audio device: effect voices, the play-from-memory slot, the MIDI sequencer and the two volume lines.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// The sample layout of PCM data handed to the device.
struct PcmFormat {
  int channels = 1;
  int samplesPerSecond = 22050;
  int bitsPerSample = 16;  // 8 (unsigned) or 16 (signed, least significant byte first)
};

// The program's own volume lines, 0 to 65535 each, starting at 65535. The system mixer is never touched.
enum class AudioLine { Effects = 0, Music = 1 };
inline constexpr unsigned kLineMaximum = 65535;

// What the sequencer reports of its song.
enum class SongStatus {
  Closed,   // no song is open (the status query fails)
  Stopped,  // open, not playing (never started or played to its end)
  Playing,
  Paused,
};

// The MIDI sequencer: one song at a time. Called from the music thread; every call is safe to
// make from any one thread while the main thread uses the effects side of the device.
class Sequencer {
 public:
  virtual ~Sequencer() = default;
  // Closes any open song, then opens the song file (a program path). False when it cannot be
  // opened: no device, no SoundFont, missing or damaged file. Nothing is reported.
  virtual bool Open(const std::string& path) = 0;
  // Plays the open song once from its start; false when no song is open.
  virtual bool Play() = 0;
  virtual SongStatus Status() = 0;
  // Ends the song and closes it; returns once it is closed. Nothing open: nothing happens.
  virtual void Close() = 0;
};

// The audio device. Effects are main-thread calls; the sequencer belongs to the music thread.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  // Opens the output; false when there is no audio device (everything then stays silent).
  // Opening again after a success returns true at once.
  virtual bool Open() = 0;

  // --- effect voices: one voice per effect ---
  // Makes an effect of PCM samples; returns its handle (> 0), or 0 when none could be made.
  virtual int CreateEffect(const PcmFormat& format, const std::uint8_t* samples, std::size_t size) = 0;
  virtual void DestroyEffect(int effect) = 0;
  // Starts the effect from its beginning (cutting itself off if it still plays).
  virtual void PlayEffect(int effect) = 0;
  virtual bool EffectPlaying(int effect) = 0;
  // Attenuation in hundredths of a decibel, -10000 (silent) to 0 (full).
  virtual void SetEffectAttenuation(int effect, int hundredthsDb) = 0;

  // --- the play-from-memory slot: one sound at a time ---
  // Plays a whole WAV file image (the device reads its structure itself), cutting off the
  // sound that plays in the slot. A file it cannot read plays nothing.
  virtual void PlayFromMemory(const std::uint8_t* wavFile, std::size_t size) = 0;
  virtual bool MemorySoundPlaying() = 0;

  // --- volume lines (safe from any thread) ---
  virtual unsigned LineVolume(AudioLine line) = 0;
  virtual void SetLineVolume(AudioLine line, unsigned volume) = 0;

  virtual Sequencer& Songs() = 0;
};

// The installed audio device. Before one is installed, the SDL device is installed on first use
// (making it opens nothing; the output opens on the first Open, effect or song). Safe to call from
// any thread.
AudioDevice& audio();
// Installs a device and returns the previous one. Install before anything plays on the old one.
std::unique_ptr<AudioDevice> InstallAudio(std::unique_ptr<AudioDevice> device);

// A new SDL device, not installed (tests render through it with SDL's disk driver). Its output
// closes after a quiet spell, two seconds with nothing playing (or as given), and opens again
// with the next sound or song.
std::unique_ptr<AudioDevice> MakeSdlAudio();
std::unique_ptr<AudioDevice> MakeSdlAudio(std::chrono::milliseconds quietSpell);

class HeadlessAudio;
// Installs a headless recorder and returns it; one already installed is reset and kept.
HeadlessAudio& InstallHeadlessAudio();

}  // namespace platform
