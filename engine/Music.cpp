// OMusic: the main-thread commands, the music thread that carries them out in order, and its poll.
#include "engine/Music.h"

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <iterator>
#include <mutex>

#include "engine/Random.h"
#include "engine/Sound.h"
#include "platform/Audio.h"
#include "platform/Files.h"

// The two players, in this order: built at process start, destroyed in reverse order at exit.
OSound theSound;
OMusic theMusic;

namespace {
enum CommandKind { kPlay, kStop, kRemove, kAdd };

struct Command {
  int kind = kPlay;
  int id = 0;
  std::string path;
};

using namespace std::chrono_literals;
constexpr auto kPollInterval = 1000ms;
// How long the destructor waits for the thread to end, twice, before it leaves it running.
constexpr auto kQuitWait = 1000ms;

platform::Sequencer& Songs() { return platform::audio().Songs(); }
}  // namespace

// The command state both threads share. Commands are carried out in the order they were
// given; quit goes before anything still waiting.
struct OMusic::Shared {
  std::uint32_t seed = 0;
  std::mutex musicLock;  // guards everything below
  std::condition_variable wake;
  std::condition_variable endedSignal;
  std::deque<Command> queue;
  bool quit = false;
  bool ended = false;
};

OMusic::OMusic() : OMusic(static_cast<std::uint32_t>(std::time(nullptr))) {}

OMusic::OMusic(std::uint32_t seed) : shared(std::make_shared<Shared>()) {
  savedSynthesizerVolume = static_cast<unsigned>(synthesizerLine.GetVolume());
  shared->seed = seed;
}

OMusic::~OMusic() {
  if (thread.joinable()) StopThread();  // not started when never given a command
  synthesizerLine.SetVolume(savedSynthesizerVolume);
}

void OMusic::StopThread() {
  {
    std::unique_lock lk(shared->musicLock);
    shared->quit = true;
    shared->wake.notify_all();
    // A thread held up inside a command (a slow device) gets a second wait; after that it is
    // left to finish on its own, with the state it uses kept alive.
    for (int attempt = 0; attempt < 2 && !shared->ended; ++attempt) {
      shared->endedSignal.wait_for(lk, kQuitWait, [this] { return shared->ended; });
    }
  }
  if (shared->ended) {
    thread.join();
  } else {
    thread.detach();
  }
}

void OMusic::Send(int kind, int id, std::string path) {
  // The thread starts with the first command. The one player is built before the program's
  // entry: until its window shows the first picture the process keeps a single thread, which
  // spares every locked stream read and allocation of the start-up their locking.
  if (!thread.joinable()) thread = std::thread(&OMusic::ThreadProc, shared);
  {
    std::lock_guard lk(shared->musicLock);
    shared->queue.push_back(Command{kind, id, std::move(path)});
  }
  shared->wake.notify_one();
}

bool OMusic::AddSong(int id, const char* path) {
  if (path == nullptr) return false;
  std::FILE* f = platform::OpenFile(path, "rb");
  if (f == nullptr) return false;
  std::fclose(f);
  Send(kAdd, id, path);
  return true;
}

void OMusic::RemoveSong(int id) { Send(kRemove, id); }

void OMusic::Play(int id) {
  Send(kPlay, id);
  playing = true;
}

void OMusic::Stop() {
  playing = false;
  Send(kStop, 0);
}

void OMusic::SetVolume(int volume) { synthesizerLine.SetVolume(static_cast<unsigned>(volume)); }

int OMusic::GetVolume() const { return synthesizerLine.GetVolume(); }

std::optional<int> OMusic::PickRandomSong(const Playlist& musicPlaylist) {
  if (musicPlaylist.empty()) return std::nullopt;
  int k = tilebox::Rand() % static_cast<int>(musicPlaylist.size());
  return std::next(musicPlaylist.begin(), k)->first;
}

void OMusic::ThreadProc(std::shared_ptr<Shared> s) {
  tilebox::SeedRand(s->seed);
  Playlist musicPlaylist;  // only this thread reads or changes it
  bool songOpen = false;   // a poll with no open song would fail: it is skipped

  auto startSong = [&](int id) {
    Songs().Close();
    songOpen = false;
    std::optional<int> chosen = id == RandomSongId ? PickRandomSong(musicPlaylist) : id;
    if (!chosen) return;
    auto it = musicPlaylist.find(*chosen);
    if (it == musicPlaylist.end()) return;
    songOpen = Songs().Open(it->second);
    Songs().Play();
  };

  for (;;) {
    std::optional<Command> command;
    {
      std::unique_lock lk(s->musicLock);
      // Only an open song is looked at now and then (it may have ended); without one the thread
      // waits for the next command.
      const auto woken = [&s] { return s->quit || !s->queue.empty(); };
      if (songOpen) {
        s->wake.wait_for(lk, kPollInterval, woken);
      } else {
        s->wake.wait(lk, woken);
      }
      if (s->quit) break;
      if (!s->queue.empty()) {
        command = std::move(s->queue.front());
        s->queue.pop_front();
      }
    }
    if (!command) {
      if (!songOpen) continue;
      platform::SongStatus status = Songs().Status();
      if (status == platform::SongStatus::Closed) {
        songOpen = false;
      } else if (status == platform::SongStatus::Stopped) {
        startSong(RandomSongId);
      }
      continue;
    }
    switch (command->kind) {
      case kPlay:
        startSong(command->id);
        break;
      case kStop:
        Songs().Close();
        songOpen = false;
        break;
      case kRemove:
        if (command->id == -1) {
          musicPlaylist.clear();
        } else {
          musicPlaylist.erase(command->id);
        }
        break;
      case kAdd:
        musicPlaylist[command->id] = std::move(command->path);
        break;
    }
  }
  Songs().Close();
  std::lock_guard lk(s->musicLock);
  s->ended = true;
  s->endedSignal.notify_all();
}
