// OMusic: background MIDI songs from a play list, one after another in random order, on a thread of its own.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/VolumeOut.h"

// The play argument that asks for a random song of the list.
inline constexpr int RandomSongId = -999999;

class OMusic {
 public:
  // The music thread starts with the first command; its random generator is seeded with the
  // time in seconds at the player's making.
  OMusic();
  // The same with the thread's generator seeded as given.
  explicit OMusic(std::uint32_t seed);
  // Tells the thread to quit and waits for it (see the .cpp for how long).
  ~OMusic();
  OMusic(const OMusic&) = delete;
  OMusic& operator=(const OMusic&) = delete;

  // Adds or replaces the song under the id. False when the file cannot be opened for reading;
  // the list is then unchanged.
  bool AddSong(int id, const char* path);
  // Removes the song of the id; -1 removes every song.
  void RemoveSong(int id);
  // Plays the song of the id, or a random one of the list for RandomSongId.
  void Play(int id);
  void Stop();
  void SetVolume(int volume);
  int GetVolume() const;  // the music line's volume, -1 without one

  bool playing = false;  // true after Play, false after Stop (main thread only)

 private:
  struct Shared;
  using Playlist = std::map<int, std::string>;

  static void ThreadProc(std::shared_ptr<Shared> shared);
  static std::optional<int> PickRandomSong(const Playlist& musicPlaylist);
  void Send(int kind, int id, std::string path = {});
  // Ends the thread: it is asked to quit and waited for, or left to finish on its own.
  void StopThread();

  OVolumeOut synthesizerLine{OVolumeOut::kSynthesizer};
  unsigned savedSynthesizerVolume = 0;
  std::shared_ptr<Shared> shared;  // kept alive by the thread as well
  std::thread thread;
};

// The one music player, built right after theSound.
extern OMusic theMusic;
