// `tilebox-data sounds DIR`: writes only the sound effects and the songs, for listening to them.
#include <chrono>
#include <cstdio>
#include <string>

#include "tools/datatool/Command.h"
#include "tools/generator/Music.h"
#include "tools/generator/Sounds.h"

namespace tilebox::datatool {
namespace {

// Writes the sound effects and then the songs into the folder given as the single argument, and
// reports how long that took. Both writers share one message string, and the music is not started
// when the sounds fail, so the text printed comes from the step that failed. It runs when the
// command table is searched for its name.
int RunSounds(const Args& args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: tilebox-data sounds DIR\n");
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  std::string message;
  if (!generator::WriteSounds(args[0], message) || !generator::WriteMusic(args[0], message)) {
    std::fprintf(stderr, "tilebox-data sounds: %s\n", message.c_str());
    return 1;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("wrote %d sounds and %d songs to %s in %.2f s\n", 20, generator::kSlowSongs + generator::kFastSongs,
              args[0].c_str(), seconds);
  return 0;
}

const bool registered = RegisterCommand({"sounds", "sounds DIR   write the sound effects and the music", RunSounds});

}  // namespace
}  // namespace tilebox::datatool
