// The headless audio device for tests: every call recorded, playback simulated until a test ends it.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Audio.h"

namespace platform {

enum class AudioOp {
  Open,
  CreateEffect,
  DestroyEffect,
  PlayEffect,
  EffectAttenuation,
  PlayFromMemory,
  SetLineVolume,
  SongOpen,
  SongPlay,
  SongClose,
};

struct AudioCall {
  AudioOp op = AudioOp::Open;
  int effect = 0;     // effect handle
  int value = 0;      // attenuation, line volume, byte count of a memory sound, line number
  std::string path;   // song path
};

class HeadlessAudio : public AudioDevice, private Sequencer {
 public:
  HeadlessAudio() { Reset(); }

  // Back to the state of a fresh device: no calls, no effects, no song, lines at their maximum.
  void Reset();

  // --- AudioDevice ---
  bool Open() override;
  int CreateEffect(const PcmFormat& format, const std::uint8_t* samples, std::size_t size) override;
  void DestroyEffect(int effect) override;
  void PlayEffect(int effect) override;
  bool EffectPlaying(int effect) override;
  void SetEffectAttenuation(int effect, int hundredthsDb) override;
  void PlayFromMemory(const std::uint8_t* wavFile, std::size_t size) override;
  bool MemorySoundPlaying() override;
  unsigned LineVolume(AudioLine line) override;
  void SetLineVolume(AudioLine line, unsigned volume) override;
  Sequencer& Songs() override { return *this; }

  // --- what happened ---
  std::vector<AudioCall> Calls() const;
  std::vector<AudioCall> Calls(AudioOp op) const;  // only those of one kind
  void ClearCalls();
  // The format and sample byte count an effect was made with.
  PcmFormat EffectFormat(int effect) const;
  std::size_t EffectBytes(int effect) const;
  int LiveEffects() const;

  // --- simulated device ---
  void SetDeviceAvailable(bool available);
  void SetEffectsAvailable(bool available);  // false: CreateEffect fails
  void EndSounds();  // every effect and the memory slot have played to their end
  // The open song has played to its end (status Stopped).
  void EndSong();
  std::string OpenSong() const;  // path of the open song, empty when none
  // Called (outside the recorder's lock) inside Open with the path: a test can block here to
  // hold the music thread inside a command.
  void SetOpenHook(std::function<void(const std::string&)> hook);
  // Song paths whose opening fails.
  void FailOpening(const std::string& path);

 private:
  // --- Sequencer ---
  bool Open(const std::string& path) override;
  bool Play() override;
  SongStatus Status() override;
  void Close() override;

  void Record(AudioCall call);

  struct Effect {
    PcmFormat format;
    std::size_t bytes = 0;
    bool playing = false;
  };

  mutable std::mutex lock_;
  std::vector<AudioCall> calls_;
  std::map<int, Effect> effects_;
  int nextEffect_ = 1;
  bool deviceAvailable_ = true;
  bool effectsAvailable_ = true;
  bool memoryPlaying_ = false;
  std::array<unsigned, 2> lines_{};
  std::string song_;
  SongStatus songStatus_ = SongStatus::Closed;
  std::vector<std::string> failing_;
  std::function<void(const std::string&)> openHook_;
};

}  // namespace platform
