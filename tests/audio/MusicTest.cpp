// OMusic over the headless sequencer: the play list, command order, the poll and the thread's end.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <set>

#include "audio/AudioFixture.h"
#include "engine/Music.h"
#include "support/HangGuard.h"

using audiotest::AudioTest;
using audiotest::ThreadCount;
using audiotest::WaitFor;
using platform::AudioOp;

namespace {

// Drives OMusic from the test's thread while the player's own thread carries the commands out, so
// results appear with a delay in the calls the audio device records. A test queues commands such
// as adding, playing or stopping, waits until a telling call has been recorded, and then compares
// the opened paths or the order of calls. Clearing the calls between phases starts the counts
// afresh. A gate can keep the music thread inside an open, so that further commands pile up behind
// it.
class MusicTest : public AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    for (int i = 1; i <= 8; ++i) {
      // One zero byte is no MIDI song, but the file has to exist because AddSong refuses a missing
      // one.
      audiotest::WriteFile(Song("fast", i), {0});
      audiotest::WriteFile(Song("slow", i), {0});
    }
  }
  static std::string Song(const char* set, int i) { return std::string(set) + std::to_string(i) + ".mid"; }
  std::vector<std::string> Opened() const {
    std::vector<std::string> paths;
    for (const auto& c : audio->Calls(AudioOp::SongOpen)) paths.push_back(c.path);
    return paths;
  }
  // Waits until `n` songs have been opened since the calls were last cleared.
  bool WaitForOpens(std::size_t n) const {
    return WaitFor([&] { return audio->Calls(AudioOp::SongOpen).size() >= n; });
  }
  // The shell's way of loading a song set.
  static void LoadSet(OMusic& music, const char* set, int count) {
    music.Stop();
    music.RemoveSong(-1);
    // A failed ASSERT returns from this helper, not from the test that called it.
    for (int i = 1; i <= count; ++i) ASSERT_TRUE(music.AddSong(i, Song(set, i).c_str()));
  }
};

// Holds the music thread inside the sequencer's open until released.
struct Gate {
  std::mutex m;
  std::condition_variable cv;
  bool open = false;
  // Atomic because the test reads it without taking the mutex.
  std::atomic<int> entered{0};
  void Hold() {
    // Counted before blocking, so a waiting test learns that the thread is inside the open.
    ++entered;
    std::unique_lock lk(m);
    // The predicate covers spurious wake-ups and a Release that came first; once open, the gate
    // lets later opens straight through.
    cv.wait(lk, [this] { return open; });
  }
  void Release() {
    {
      // Setting the flag under the mutex keeps the notification from falling between the waiter's
      // check and its sleep.
      std::lock_guard lk(m);
      open = true;
    }
    cv.notify_all();
  }
};

// The player is made before the program's entry: its thread waits for the first command, so the
// start-up runs in one thread. A player that never got one ends without a thread to wait for.
TEST_F(MusicTest, ThreadStartsWithTheFirstCommand) {
  const std::size_t before = ThreadCount();
  {
    OMusic idle(3);
    EXPECT_EQ(ThreadCount(), before);
  }
  OMusic music(3);
  EXPECT_EQ(ThreadCount(), before);
  ASSERT_TRUE(music.AddSong(1, Song("fast", 1).c_str()));
  // Adding a song is itself a command, so the thread exists before anything is played.
  EXPECT_EQ(ThreadCount(), before + 1);
  music.Play(1);
  ASSERT_TRUE(WaitForOpens(1));
  EXPECT_EQ(Opened(), std::vector<std::string>{Song("fast", 1)});
}

TEST_F(MusicTest, SwitchingSetsLeavesExactlyTheNewSongs) {
  OMusic music(7);
  LoadSet(music, "fast", 8);
  music.Play(RandomSongId);
  ASSERT_TRUE(WaitForOpens(1));
  // rfind at position 0 is a prefix test: "fast3.mid" gives 0, "slow3.mid" gives npos.
  EXPECT_EQ(Opened()[0].rfind("fast", 0), 0u);

  LoadSet(music, "slow", 7);
  audio->ClearCalls();
  // Ids 1 to 7 give seven opens and id 8 none. The extra play of song 1 is the eighth open, and
  // seeing it proves that id 8 has already been handled.
  for (int id = 1; id <= 8; ++id) music.Play(id);
  music.Play(1);  // carried out after all the others
  ASSERT_TRUE(WaitForOpens(8));
  std::vector<std::string> expected;
  for (int id = 1; id <= 7; ++id) expected.push_back(Song("slow", id));
  expected.push_back(Song("slow", 1));
  EXPECT_EQ(Opened(), expected) << "song 8 of the fast set is gone";
  EXPECT_TRUE(music.playing);
}

TEST_F(MusicTest, EmptyListPlaysNothingAndDrawsNoNumber) {
  // Both runs construct the player with 12345, so their picks repeat. A number drawn for the empty
  // list would shift the first run's picks against the second's.
  auto picks = [&](bool playEmptyFirst) {
    audio->ClearCalls();
    OMusic music(12345);
    if (playEmptyFirst) {
      music.Play(RandomSongId);
      // A play on the empty list still closes the sequencer; waiting for that shows the command
      // was handled before the check for no opens.
      EXPECT_TRUE(WaitFor([&] { return !audio->Calls(AudioOp::SongClose).empty(); }));
      EXPECT_TRUE(audio->Calls(AudioOp::SongOpen).empty());
    }
    LoadSet(music, "fast", 8);
    for (std::size_t n = 1; n <= 6; ++n) {
      music.Play(RandomSongId);
      EXPECT_TRUE(WaitForOpens(n));
    }
    return Opened();
  };
  std::vector<std::string> withEmptyPlay = picks(true);
  std::vector<std::string> without = picks(false);
  EXPECT_EQ(withEmptyPlay, without);
  // Without some variety among the six picks, the equality above would prove nothing.
  EXPECT_GT(std::set<std::string>(without.begin(), without.end()).size(), 1u) << "the picks are random";
}

TEST_F(MusicTest, SongThatEndsIsFollowedWithinAboutASecond) {
  OMusic music;
  LoadSet(music, "slow", 3);
  music.Play(RandomSongId);
  ASSERT_TRUE(WaitForOpens(1));
  // The open is recorded before the play, so the song must be seen playing before it can be ended.
  ASSERT_TRUE(WaitFor([&] { return audio->Songs().Status() == platform::SongStatus::Playing; }));
  auto ended = std::chrono::steady_clock::now();
  audio->EndSong();
  ASSERT_TRUE(WaitForOpens(2));
  auto took = std::chrono::steady_clock::now() - ended;
  EXPECT_LT(took, std::chrono::milliseconds(2000)) << "the next poll comes within a second";
  std::string next = Opened()[1];
  // The follower is a random pick, so the same song may come again.
  EXPECT_TRUE(next == Song("slow", 1) || next == Song("slow", 2) || next == Song("slow", 3)) << next;
  EXPECT_TRUE(WaitFor([&] { return audio->Songs().Status() == platform::SongStatus::Playing; }));
}

TEST_F(MusicTest, CommandsAreCarriedOutInTheOrderGiven) {
  // Declared before the player, so it outlives the music thread that may be waiting in it.
  Gate gate;
  audio->SetOpenHook([&gate](const std::string&) { gate.Hold(); });
  OMusic music;
  LoadSet(music, "slow", 2);
  music.Play(1);
  ASSERT_TRUE(WaitFor([&] { return gate.entered == 1; }));
  // Both wait while the thread is busy: a stop, then a play.
  music.Stop();
  music.Play(2);
  // The held open has already been recorded and is dropped here with its close, so the list starts
  // at the first song's play.
  audio->ClearCalls();
  audio->SetOpenHook({});
  gate.Release();
  ASSERT_TRUE(WaitFor([&] { return audio->Calls(AudioOp::SongPlay).size() == 2; }));
  auto calls = audio->Calls();
  std::vector<AudioOp> ops;
  for (const auto& c : calls) ops.push_back(c.op);
  // Two closes in a row are right: one belongs to the stop, the other is the one each play makes
  // before its open.
  std::vector<AudioOp> expected = {AudioOp::SongPlay,   // the first play finishing
                                   AudioOp::SongClose,  // stop
                                   AudioOp::SongClose, AudioOp::SongOpen, AudioOp::SongPlay};
  EXPECT_EQ(ops, expected);
  EXPECT_EQ(audio->OpenSong(), Song("slow", 2));
  EXPECT_TRUE(music.playing);
}

TEST_F(MusicTest, NothingStartsAtThePollsAfterAStopOrASongThatWouldNotOpen) {
  for (bool failOpen : {false, true}) {
    audio->ClearCalls();
    OMusic music;
    LoadSet(music, "slow", 2);
    if (failOpen) audio->FailOpening(Song("slow", 1));
    music.Play(1);
    // An open that fails is recorded too, so this wait serves both cases.
    ASSERT_TRUE(WaitForOpens(1));
    if (!failOpen) {
      music.Stop();
      ASSERT_TRUE(WaitFor([&] { return audio->OpenSong().empty(); }));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));  // more than one poll
    EXPECT_EQ(audio->Calls(AudioOp::SongOpen).size(), 1u) << (failOpen ? "failed open" : "stop");
    // A stop clears the flag, while a song that would not open leaves it set.
    EXPECT_EQ(music.playing, failOpen);
  }
}

TEST_F(MusicTest, AddSongRefusesMissingFilesAndPipesAndReplacesById) {
  OMusic music;
  EXPECT_FALSE(music.AddSong(1, "missing.mid"));
  EXPECT_FALSE(music.AddSong(1, nullptr));
  ASSERT_EQ(::mkfifo("pipe.mid", 0644), 0);
  {
    tilebox::test::HangGuard guard;  // refused at once, not waited on for a writer
    EXPECT_FALSE(music.AddSong(1, "pipe.mid"));
  }
  ASSERT_TRUE(music.AddSong(1, Song("slow", 1).c_str()));
  ASSERT_TRUE(music.AddSong(1, Song("slow", 2).c_str()));
  EXPECT_FALSE(music.AddSong(2, "missing.mid"));
  // The refused add left id 2 empty, so this opens nothing and the one open seen below comes from
  // id 1, with the file that replaced the first.
  music.Play(2);  // not in the list
  music.Play(1);
  ASSERT_TRUE(WaitForOpens(1));
  EXPECT_EQ(Opened(), std::vector<std::string>{Song("slow", 2)});
}

TEST_F(MusicTest, QuickPlaysStartAtMostTwoSongsAndTheLastWins) {
  OMusic music;
  LoadSet(music, "slow", 3);
  music.Play(1);
  music.Play(3);
  ASSERT_TRUE(WaitFor([&] { return audio->OpenSong() == Song("slow", 3); }));
  // Song 1 may be opened before song 3 or skipped, depending on how the threads run; both are
  // accepted.
  EXPECT_LE(audio->Calls(AudioOp::SongOpen).size(), 2u);
}

TEST_F(MusicTest, EndingWhileTheThreadIsInsideACommandLetsItFinish) {
  Gate gate;
  audio->SetOpenHook([&gate](const std::string&) { gate.Hold(); });
  std::thread releaser;
  {
    OMusic music;
    ASSERT_TRUE(music.AddSong(1, Song("slow", 1).c_str()));
    music.Play(1);
    music.Stop();  // still waiting when quit comes: quit goes first
    ASSERT_TRUE(WaitFor([&] { return gate.entered == 1; }));
    // The destructor blocks the test's thread, so another thread must open the gate. The 200 ms
    // let the destructor begin while the music thread is still held.
    releaser = std::thread([&gate] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      gate.Release();
    });
  }  // the destructor waits for the thread
  releaser.join();
  std::vector<AudioOp> ops;
  for (const auto& c : audio->Calls()) {
    if (c.op != AudioOp::SetLineVolume) ops.push_back(c.op);
  }
  // The last close comes from ending the player; the overtaken stop adds none of its own.
  std::vector<AudioOp> expected = {AudioOp::SongClose, AudioOp::SongOpen, AudioOp::SongPlay,
                                   AudioOp::SongClose};
  EXPECT_EQ(ops, expected);
  EXPECT_TRUE(audio->OpenSong().empty());
}

TEST_F(MusicTest, VolumeIsTheMusicLineAndIsRestoredAtTheEnd) {
  {
    OMusic music;
    EXPECT_EQ(music.GetVolume(), 65535);
    music.SetVolume(300);
    EXPECT_EQ(music.GetVolume(), 300);
    EXPECT_EQ(audio->LineVolume(platform::AudioLine::Effects), 65535u);
    music.SetVolume(-5);
    EXPECT_EQ(music.GetVolume(), 300);
  }
  // The player left the line at 300, so this value shows that its destructor put the old one back.
  EXPECT_EQ(audio->LineVolume(platform::AudioLine::Music), 65535u);
}

}  // namespace
