// The headless audio device: records every call and simulates what plays.
#include "platform/HeadlessAudio.h"

#include <algorithm>
#include <utility>

namespace platform {

// Stands in for a sound device and its song player without making a sound: one mutex guards the
// call list, the effects, the line volumes and the song state. Device and song calls append to the
// same list, so their relative order can be checked, while plain queries leave no trace. Nothing
// ends by itself: an effect, the memory sound or a song counts as playing until EndSounds,
// EndSong, or a call that drops or resets it.
void HeadlessAudio::Reset() {
  std::lock_guard lk(lock_);
  calls_.clear();
  // nextEffect_ is not set back, so a handle from before the reset never matches an effect made
  // after it.
  effects_.clear();
  deviceAvailable_ = true;
  effectsAvailable_ = true;
  memoryPlaying_ = false;
  lines_.fill(kLineMaximum);
  song_.clear();
  songStatus_ = SongStatus::Closed;
  failing_.clear();
  openHook_ = {};
}

// Takes no lock itself: callers already hold lock_, and std::mutex cannot be locked twice by one
// thread.
void HeadlessAudio::Record(AudioCall call) { calls_.push_back(std::move(call)); }

bool HeadlessAudio::Open() {
  std::lock_guard lk(lock_);
  Record({AudioOp::Open, 0, deviceAvailable_ ? 1 : 0, {}});
  return deviceAvailable_;
}

// The samples are ignored and only their size is kept. Handles count up from 1, which leaves 0
// free to mean failure; a refused call is not recorded.
int HeadlessAudio::CreateEffect(const PcmFormat& format, const std::uint8_t*, std::size_t size) {
  std::lock_guard lk(lock_);
  if (!deviceAvailable_ || !effectsAvailable_) return 0;
  int id = nextEffect_++;
  effects_[id] = Effect{format, size, false};
  Record({AudioOp::CreateEffect, id, static_cast<int>(size), {}});
  return id;
}

// An unknown or already destroyed handle records nothing, so destroying twice shows up as one
// call.
void HeadlessAudio::DestroyEffect(int effect) {
  std::lock_guard lk(lock_);
  if (effects_.erase(effect) != 0) Record({AudioOp::DestroyEffect, effect, 0, {}});
}

void HeadlessAudio::PlayEffect(int effect) {
  std::lock_guard lk(lock_);
  auto it = effects_.find(effect);
  if (it == effects_.end()) return;
  it->second.playing = true;
  Record({AudioOp::PlayEffect, effect, 0, {}});
}

bool HeadlessAudio::EffectPlaying(int effect) {
  std::lock_guard lk(lock_);
  auto it = effects_.find(effect);
  return it != effects_.end() && it->second.playing;
}

void HeadlessAudio::SetEffectAttenuation(int effect, int hundredthsDb) {
  std::lock_guard lk(lock_);
  if (effects_.count(effect) != 0) Record({AudioOp::EffectAttenuation, effect, hundredthsDb, {}});
}

void HeadlessAudio::PlayFromMemory(const std::uint8_t*, std::size_t size) {
  std::lock_guard lk(lock_);
  if (!deviceAvailable_) return;
  memoryPlaying_ = true;
  Record({AudioOp::PlayFromMemory, 0, static_cast<int>(size), {}});
}

bool HeadlessAudio::MemorySoundPlaying() {
  std::lock_guard lk(lock_);
  return memoryPlaying_;
}

unsigned HeadlessAudio::LineVolume(AudioLine line) {
  std::lock_guard lk(lock_);
  return lines_[static_cast<std::size_t>(line)];
}

void HeadlessAudio::SetLineVolume(AudioLine line, unsigned volume) {
  std::lock_guard lk(lock_);
  // The stored volume is capped at kLineMaximum, but the recorded call keeps the value as it was
  // asked for.
  lines_[static_cast<std::size_t>(line)] = std::min(volume, kLineMaximum);
  Record({AudioOp::SetLineVolume, static_cast<int>(line), static_cast<int>(volume), {}});
}

std::vector<AudioCall> HeadlessAudio::Calls() const {
  std::lock_guard lk(lock_);
  return calls_;
}

std::vector<AudioCall> HeadlessAudio::Calls(AudioOp op) const {
  std::lock_guard lk(lock_);
  std::vector<AudioCall> out;
  std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(out),
               [op](const AudioCall& c) { return c.op == op; });
  return out;
}

void HeadlessAudio::ClearCalls() {
  std::lock_guard lk(lock_);
  calls_.clear();
}

PcmFormat HeadlessAudio::EffectFormat(int effect) const {
  std::lock_guard lk(lock_);
  auto it = effects_.find(effect);
  return it == effects_.end() ? PcmFormat{} : it->second.format;
}

std::size_t HeadlessAudio::EffectBytes(int effect) const {
  std::lock_guard lk(lock_);
  auto it = effects_.find(effect);
  return it == effects_.end() ? 0 : it->second.bytes;
}

int HeadlessAudio::LiveEffects() const {
  std::lock_guard lk(lock_);
  return static_cast<int>(effects_.size());
}

// Checked only when something is opened, created or played from memory: effects and a song that
// already exist go on as before.
void HeadlessAudio::SetDeviceAvailable(bool available) {
  std::lock_guard lk(lock_);
  deviceAvailable_ = available;
}

void HeadlessAudio::SetEffectsAvailable(bool available) {
  std::lock_guard lk(lock_);
  effectsAvailable_ = available;
}

void HeadlessAudio::EndSounds() {
  std::lock_guard lk(lock_);
  for (auto& [id, e] : effects_) e.playing = false;
  memoryPlaying_ = false;
}

void HeadlessAudio::EndSong() {
  std::lock_guard lk(lock_);
  // A closed song stays Closed; only a playing one becomes Stopped, and it remains open for
  // another Play.
  if (songStatus_ == SongStatus::Playing) songStatus_ = SongStatus::Stopped;
}

std::string HeadlessAudio::OpenSong() const {
  std::lock_guard lk(lock_);
  return song_;
}

void HeadlessAudio::SetOpenHook(std::function<void(const std::string&)> hook) {
  std::lock_guard lk(lock_);
  openHook_ = std::move(hook);
}

void HeadlessAudio::FailOpening(const std::string& path) {
  std::lock_guard lk(lock_);
  failing_.push_back(path);
}

bool HeadlessAudio::Open(const std::string& path) {
  std::function<void(const std::string&)> hook;
  {
    std::lock_guard lk(lock_);
    song_.clear();
    songStatus_ = SongStatus::Closed;
    Record({AudioOp::SongOpen, 0, 0, path});
    // Copied under the lock and called after its release, so the hook may block or call this
    // object without a deadlock.
    hook = openHook_;
  }
  if (hook) hook(path);
  std::lock_guard lk(lock_);
  // Tested after the hook, so availability or a failing path set during it still decides this
  // opening. Paths must match exactly.
  if (!deviceAvailable_ || std::find(failing_.begin(), failing_.end(), path) != failing_.end()) {
    return false;
  }
  song_ = path;
  songStatus_ = SongStatus::Stopped;
  return true;
}

bool HeadlessAudio::Play() {
  std::lock_guard lk(lock_);
  // Recorded before the check, so a refused Play is listed too, with an empty path.
  Record({AudioOp::SongPlay, 0, 0, song_});
  if (songStatus_ == SongStatus::Closed) return false;
  songStatus_ = SongStatus::Playing;
  return true;
}

SongStatus HeadlessAudio::Status() {
  std::lock_guard lk(lock_);
  return songStatus_;
}

void HeadlessAudio::Close() {
  std::lock_guard lk(lock_);
  // Must come before the clear, or the record would lose the path of the song being closed.
  Record({AudioOp::SongClose, 0, 0, song_});
  song_.clear();
  songStatus_ = SongStatus::Closed;
}

}  // namespace platform
