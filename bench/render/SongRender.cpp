// tilebox-song-render: a MIDI song rendered offline through the program's SDL audio device on SDL's
// disk driver, to compare what a change in the synthesis does to the songs (bench/song_diff.py).
// Usage: tilebox-song-render SONG.mid OUT.raw [SECONDS]: 16-bit stereo at the output's rate, the
// song played from its start to its end or for SECONDS, with the silence before and after it.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/Audio.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: tilebox-song-render SONG.mid OUT.raw [SECONDS]\n", stderr);
    return 2;
  }
  const std::filesystem::path song = std::filesystem::absolute(argv[1]);
  const std::filesystem::path out = std::filesystem::absolute(argv[2]);
  const double seconds = argc > 3 ? std::atof(argv[3]) : 1e9;
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "0", 1);  // as fast as the synthesizer goes: the song keeps its own time
  // Program paths are relative to the working folder.
  std::filesystem::current_path(song.parent_path());
  auto device = platform::MakeSdlAudio(std::chrono::hours(1));
  platform::Sequencer& songs = device->Songs();
  if (!songs.Open(song.filename().string()) || !songs.Play()) {
    std::fprintf(stderr, "tilebox-song-render: %s does not play\n", argv[1]);
    return 1;
  }
  const auto start = std::chrono::steady_clock::now();
  while (songs.Status() == platform::SongStatus::Playing &&
         std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  songs.Close();
  device.reset();  // closes the output and its file
  return 0;
}
