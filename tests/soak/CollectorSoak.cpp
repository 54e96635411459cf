// The soak: the real program headless on a fresh data folder, kinds' demos played for many ticks, memory watched.
//
// Usage: tilebox-soak [--tour] [TICKS [KIND...]]   (default 100000 ticks of 30 ms of Collector's demo; with
// several kinds, TICKS of each, one after the other in the same run; the kinds are named in kKinds below)
//
// With --tour each kind is started as a player starts a game: the picker's "Play!", the cover, the
// family's window; then the menu's "Demo" plays for TICKS, the menu's "Replay" (where the family has
// one) for a while, and the menu's "Pick Game" leads to the next kind. While each demo plays, the
// shell must show the family's background alone, its panel picture where the family puts it and the
// kind's songs (fast or slow), every sound played must be one the shell or this family loaded, and
// every clip the game recorded as its own must be on the shell screen.
// Kinds may be named twice: the second lap must hold its resident memory flat against the first.
// The program starts as `tilebox` does, the intro is skipped with a key, the kind is picked and its
// demo started from the picker by mouse clicks. The demo then plays on. The next kind is reached as a
// player would: a key ends the demo, the shell's "Menu", "Pick Game", the kind's box, "Demo!" (and
// "Yes" when a running score asks first). At the end the program exits the way the menu's exit does,
// so a leak found at exit (LeakSanitizer) fails the run. Resident memory is taken for each kind after
// a warm-up of its demo and at its end; growth beyond kGrowthLimitMiB fails the run (memory still
// referenced, which no leak checker sees). A rotating-rows demo must play its recording to the end
// and start it again, time after time.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "app/Program.h"
#include "engine/ClipString.h"
#include "engine/Config.h"
#include "engine/RadioGroup.h"
#include "games/collapse/Global.h"
#include "games/collapse/GameField.h"
#include "games/collapse/MyGame.h"
#include "games/grush/GRushGlobal.h"
#include "games/grush/MyGame.h"
#include "games/grush/VisualField.h"
#include "platform/Audio.h"
#include "platform/HeadlessAudio.h"
#include "platform/HeadlessHost.h"
#include "screens/MenuWnd.h"
#include "screens/PickGameWnd.h"
#include "shell/FramedWnd.h"
#include "shell/GameRegistry.h"
#include "shell/MainWindow.h"
#include "shell/MainWnd.h"
#include "shell/RestartWnd.h"
#include "shell/SavedGameState.h"
#include "shell/ShellGlobals.h"
#include "support/ScratchFolder.h"
#include "support/ToolRun.h"

#if defined(__SANITIZE_ADDRESS__)  // g++
#define TILEBOX_SOAK_ASAN 1
#elif defined(__has_feature)      // clang
#if __has_feature(address_sanitizer)
#define TILEBOX_SOAK_ASAN 1
#endif
#endif
#if defined(TILEBOX_SOAK_ASAN)
// Freed memory waits in the sanitizer's quarantine (256 MiB by default) before it is reused, which
// would show as growth of resident memory; a small quarantine still catches recent use after free.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }
#endif

namespace {

constexpr long kDefaultTicks = 100000;
constexpr int kTickMs = 30;
constexpr long kStartLimit = 3000;      // ticks the intro, the menu, the picker and a demo's start may take
constexpr long kWarmUpTicks = 1000;     // ticks of a demo before its resident memory is taken
// Resident growth over a kind's demo, or over the run, that fails it: the sanitizer's quarantine
// (16 MiB, below) fills over the first minutes of a run, and 16 MiB more.
constexpr long kGrowthLimitMiB = 32;
constexpr long kSongTicks = 6000;       // a song "ends" every three minutes of the clock
constexpr long kSoundTicks = 10;        // sound effects "end" after 300 ms
constexpr auto kNextSongWait = std::chrono::seconds(5);  // of the clock, for the music thread's next song
constexpr long kReportTicks = 20000;    // resident memory printed on the way
constexpr long kEndLimit = 1000;        // ticks a rotating-rows demo may stand at its recording's end
constexpr int kDemoStartScore = 1111;   // the tile-collapse window's score at a demo game's start
constexpr long kTourReplayTicks = 400;  // of the menu's Replay in a tour
constexpr long kTourCheckTicks = 300;   // of a tour's demo before the shell's looks and song are checked

// A kind the soak can play: its name on the command line, the picker's kind and the place of its box,
// and the bounds of one demo game in ticks (a game longer than its least, far shorter than its most).
struct SoakKind {
  const char* name;
  int pickerKind;
  int boxX, boxY;
  long minTicksPerGame, maxTicksPerGame;
};
constexpr SoakKind kKinds[] = {
    {"unicolor", 0, 460, 140, 200, 40000},    {"quadcolor", 1, 460, 190, 200, 40000},
    {"smartmix", 2, 460, 240, 200, 40000},    {"advancedmix", 3, 460, 295, 200, 40000},
    {"remover", 4, 35, 140, 200, 20000},      {"collector", 5, 35, 180, 200, 20000},
    {"classic", 6, 35, 218, 200, 100000},     {"collapse", 7, 35, 255, 200, 20000},
    {"turn", 8, 35, 290, 200, 20000},
    {"strip", 9, 270, 425, 200, 20000},       {"shift", 10, 270, 465, 200, 20000},
    {"time", 11, 270, 500, 200, 20000},
};

const SoakKind* FindKind(std::string_view name) {
  for (const SoakKind& kind : kKinds) {
    if (name == kind.name) return &kind;
  }
  return nullptr;
}

// The family of a picker kind: 0 sliding gems, 1 tile collapse, 2 rotating rows.
int FamilyOf(int pickerKind) { return pickerKind <= 3 ? 0 : pickerKind <= 8 ? 1 : 2; }

// Whether a kind plays the fast songs: Collapse ("Tumbletile adv"), Classic and Time Rush.
bool PlaysFastSongs(int pickerKind) { return pickerKind == 6 || pickerKind == 7 || pickerKind == 11; }

// The window kind the shell gives a game started from the picker's kind.
int WindowKindOf(int pickerKind) {
  const int family = FamilyOf(pickerKind);
  const int inFamily = pickerKind - (family == 0 ? 0 : family == 1 ? 4 : 9);
  const tilebox::GameFamily* entry = tilebox::gameRegistry().Find(family);
  return entry != nullptr && entry->kindOf ? entry->kindOf(inFamily) : inFamily;
}

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"), -1 when missing.
long StatusKiB(const std::string& field) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);) {
    if (line.compare(0, field.size() + 1, field + ":") == 0) return std::atol(line.c_str() + field.size() + 1);
  }
  return -1;
}

long MiB(long kib) { return (kib + 512) / 1024; }

// What one kind's demo did.
struct KindRun {
  const SoakKind* kind = nullptr;
  long playedTicks = 0;
  long games = 0;     // demo games begun after the first
  long removals = 0;  // groups taken off
  long sounds = 0;    // sound effects started
  long songs = 0;     // songs started
  long ends = 0;      // rotating rows: the recording played to its last event
  long restartsAfterEnd = 0;  // rotating rows: the recording begun again after its end
  long rssWarmKiB = 0;
  long rssEndKiB = 0;  // at the kind's last tick
  double seconds = 0;
  long familySounds = 0;  // tour: effects of the family's own played during the demo
  long replays = 0;       // tour: the menu's Replay started
  long replayTicks = 0;   // tour: ticks it played
};

// The window of the program, with the soak's script run after every tick.
class SoakWindow : public OMainWindow {
 public:
  SoakWindow(platform::HeadlessHost& host, platform::HeadlessAudio& audio, long ticks, std::vector<KindRun>& runs,
             bool tour)
      : host_(host), audio_(audio), demoTicks_(ticks), runs_(runs), tour_(tour),
        phase_(tour ? Phase::Play : Phase::Demo) {}

  void OnTick(int elapsedMs) override {
    OMainWindow::OnTick(elapsedMs);
    if (hwnd == nullptr || failed) return;  // closed during this tick
    ++allTicks_;
    if (elapsedMs != kTickMs) ++oddTicks;
    if (tour_) FollowEffects();
    if (game_ == nullptr) {
      tour_ ? StartTour() : Start();
    } else if (phase_ == Phase::Replay) {
      WatchReplay();
    } else {
      Watch();
    }
  }

  bool failed = false;
  long oddTicks = 0;  // ticks whose elapsed time was not kTickMs

 private:
  void Fail(const char* what) {
    std::fprintf(stderr, "soak: FAIL: %s: %s (tick %ld)\n", Run().kind->name, what, allTicks_);
    failed = true;
    exitRequested = true;  // the program exits as usual, so the leak check still runs
  }

  KindRun& Run() { return runs_[current_]; }

  static bool Active(AFramedWnd* dialog) {
    return dialog != nullptr && currentScreen == dialog && dialog->state == kFramedActive && dialog->pendingItem == nullptr;
  }

  void ClickOn(const AClipString& item) { host_.Click(item.boxX + item.boxWidth / 2, item.boxY + item.boxHeight / 2); }

  // True when this tick may take the next step on the way to a kind: the start is not overdue
  // (else the run fails with `late`), the intro has been passed (a key closes it) and the last
  // click is ten ticks old.
  bool ReadyToAct(const char* late) {
    if (allTicks_ - startedAt_ > kStartLimit) {
      Fail(late);
      return false;
    }
    if (introScreen != nullptr && currentScreen == introScreen) {
      if (allTicks_ % 20 == 0) host_.Key(platform::vk::Space);
      return false;
    }
    if (allTicks_ < clickAt_) return false;
    clickAt_ = allTicks_ + 10;
    return true;
  }

  // Intro, menu, picker, demo: one step of the way to the next kind's demo a player would take.
  void Start() {
    const SoakKind& kind = *Run().kind;
    if (!ReadyToAct("the demo did not start")) return;
    auto* picker = dynamic_cast<APickGameWnd*>(pickGameDialog);
    if (Active(picker)) {
      if (picker->kindGroup->selected != kind.pickerKind) return host_.Click(kind.boxX + 25, kind.boxY + 15);
      return ClickOn(*picker->demoItem);  // "Demo!"
    }
    if (auto* menu = dynamic_cast<AMenuWnd*>(menuDialog); Active(menu)) return ClickOn(*menu->pickGameItem);
    if (auto* restart = dynamic_cast<ARestartWnd*>(restartDialog); Active(restart)) return ClickOn(*restart->yesItem);
    AGameWnd* running = shellScreen != nullptr ? shellScreen->Game() : nullptr;
    if (running == nullptr || shellScreen->shellState != kShellRunning || currentScreen != shellScreen) return;
    const bool wanted = shellScreen->gameIndex == FamilyOf(kind.pickerKind) && running->kind == WindowKindOf(kind.pickerKind);
    if (running->demoMode && !wanted) return host_.Key(platform::vk::Space);  // the last kind's demo ends
    if (!running->demoMode) {
      if (shellScreen->menuLabel != nullptr && shellScreen->menuLabel->shown) ClickOn(*shellScreen->menuLabel);
      return;
    }
    game_ = running;
    collapse_ = dynamic_cast<SpaceCollapse::AMyGame*>(running);
    if (FamilyOf(kind.pickerKind) == 2 && dynamic_cast<SpaceGRush::AMyGame*>(running) == nullptr)
      return Fail("the picker started another family");
    score_ = running->scoreInProgress;
    cursor_ = 0;
    exploding_ = atEnd_ = false;
    endedAt_ = -1;
    kindStarted_ = std::chrono::steady_clock::now();
    std::printf("soak: %s demo running after %ld ticks, RSS %ld MiB\n", kind.name, allTicks_ - startedAt_,
                MiB(StatusKiB("VmRSS")));
    std::fflush(stdout);
  }

  // A tour's way to the kind's game, its menu's Demo and Replay, and on to the next kind.
  void StartTour() {
    const SoakKind& kind = *Run().kind;
    if (!ReadyToAct("the game, its demo or its replay did not start")) return;
    auto* picker = dynamic_cast<APickGameWnd*>(pickGameDialog);
    if (Active(picker)) {
      if (picker->kindGroup->selected != kind.pickerKind) return host_.Click(kind.boxX + 25, kind.boxY + 15);
      return ClickOn(*picker->playItem);  // "Play!"
    }
    if (auto* menu = dynamic_cast<AMenuWnd*>(menuDialog); Active(menu)) {
      if (phase_ == Phase::Demo) return ClickOn(*menu->demoItem);
      if (phase_ == Phase::Replay && menu->replayItem != nullptr) return ClickOn(*menu->replayItem);
      if (phase_ == Phase::Replay) return Fail("the menu has no Replay");
      return ClickOn(*menu->pickGameItem);
    }
    if (auto* restart = dynamic_cast<ARestartWnd*>(restartDialog); Active(restart)) return ClickOn(*restart->yesItem);
    AGameWnd* running = shellScreen != nullptr ? shellScreen->Game() : nullptr;
    if (running == nullptr || shellScreen->shellState != kShellRunning || currentScreen != shellScreen) return;
    const bool wanted = shellScreen->gameIndex == FamilyOf(kind.pickerKind) && running->kind == WindowKindOf(kind.pickerKind);
    const bool demo = running->demoMode, replay = running->replaying;
    // A demo or replay that is not the one wanted now ends at a key, back to the player's game.
    if ((demo && !(wanted && phase_ == Phase::Demo)) || (replay && !(wanted && phase_ == Phase::Replay)))
      return host_.Key(platform::vk::Space);
    if (!demo && !replay) {
      if (wanted && phase_ == Phase::Play) phase_ = Phase::Demo;  // the kind's game runs: now its demo
      if (shellScreen->menuLabel != nullptr && shellScreen->menuLabel->shown) ClickOn(*shellScreen->menuLabel);
      return;
    }
    game_ = running;
    collapse_ = dynamic_cast<SpaceCollapse::AMyGame*>(running);
    score_ = running->scoreInProgress;
    cursor_ = 0;
    exploding_ = atEnd_ = false;
    endedAt_ = -1;
    if (phase_ == Phase::Replay) {
      ++Run().replays;
      return;
    }
    kindStarted_ = std::chrono::steady_clock::now();
    std::printf("soak: %s demo running after %ld ticks, RSS %ld MiB\n", kind.name, allTicks_ - startedAt_,
                MiB(StatusKiB("VmRSS")));
    std::fflush(stdout);
  }

  // What the shell shows while a family's demo plays: the family's background alone, the panel
  // picture where the family puts it, the kind's songs, and every clip the game added on it.
  void CheckShell() {
    const int family = FamilyOf(Run().kind->pickerKind);
    auto shown = [](const OClip* clip) { return clip != nullptr && clip->visible; };
    OClip* const backgrounds[3] = {shellScreen->facetrunBackground, shellScreen->defaultBackground,
                                   shellScreen->grushBackground};
    for (int f = 0; f < 3; ++f) {
      if (shown(backgrounds[f]) != (f == family)) return Fail("another family's background shows");
    }
    const OClip* panel = shellScreen->panelPicture;
    if (panel == nullptr) return Fail("no panel picture");
    if (family == 2 ? (panel->x != 620 || panel->y != 340) : panel->x != 660)
      return Fail("the panel picture is not where the family puts it");
    const std::string song = audio_.OpenSong();
    if (song.empty()) return Fail("no song is open");
    if ((song.find("fast") != std::string::npos) != PlaysFastSongs(Run().kind->pickerKind))
      return Fail("the songs are not the kind's");
    for (OClip* clip : shellScreen->gameClips) {
      if (std::find(shellScreen->clips.begin(), shellScreen->clips.end(), clip) == shellScreen->clips.end())
        return Fail("a clip the game added is not on the shell screen");
    }
  }

  // Every sound effect made, freed and played, in order: each effect belongs to the shell (made
  // before any game) or to the family whose window made it; a demo plays only its family's.
  void FollowEffects() {
    const int family = shellScreen != nullptr && shellScreen->Game() != nullptr ? shellScreen->gameIndex : -1;
    const std::vector<platform::AudioCall> calls = audio_.Calls();
    for (std::size_t i = followedCalls_; i < calls.size(); ++i) {
      const platform::AudioCall& call = calls[i];
      if (call.op == platform::AudioOp::CreateEffect) {
        effectOwners_[call.effect] = family;
      } else if (call.op == platform::AudioOp::DestroyEffect) {
        effectOwners_.erase(call.effect);
      } else if (call.op == platform::AudioOp::PlayEffect && game_ != nullptr && phase_ == Phase::Demo) {
        const auto owner = effectOwners_.find(call.effect);
        if (owner == effectOwners_.end()) return Fail("a sound was played that no one made");
        if (owner->second != -1 && owner->second != family) return Fail("another family's sound was played");
        if (owner->second == family) ++Run().familySounds;
      }
    }
    followedCalls_ = calls.size();
  }

  // One tick of the menu's Replay: it plays until it ends by itself or for kTourReplayTicks.
  void WatchReplay() {
    KindRun& run = Run();
    if (shellScreen == nullptr || shellScreen->Game() != game_) return Fail("the game went during its replay");
    if (game_->replaying && ++run.replayTicks < kTourReplayTicks) return;
    NextKind();
  }

  // The kind is done (after its demo, and its replay where the family has one): on to the next.
  void NextKind() {
    const bool replayNext = tour_ && phase_ == Phase::Demo && game_->canReplay;
    game_ = nullptr;
    collapse_ = nullptr;
    startedAt_ = allTicks_;
    if (replayNext) {
      phase_ = Phase::Replay;
      return;
    }
    phase_ = Phase::Play;
    if (++current_ == runs_.size()) {
      current_ = runs_.size() - 1;
      exitRequested = true;
    }
  }

  // One tick of the demo: the board watched, the simulated sounds and songs ended now and then.
  void Watch() {
    KindRun& run = Run();
    if (shellScreen == nullptr || shellScreen->Game() != game_ || !game_->demoMode) return Fail("the demo stopped");
    ++run.playedTicks;
    bool exploding = false;
    if (collapse_ != nullptr) {
      exploding = collapse_->currentMode->map.hasExplode;
    } else if (FamilyOf(run.kind->pickerKind) == 2) {
      // A rotating-rows demo game begins its recording again: the playback cursor goes back.
      const SpaceGRush::RGRushGlobal& g = SpaceGRush::grushGlobal();
      const SpaceGRush::RVisualField& field = *g.mainField;
      const SpaceGRush::RRecorder& recording = g.family.current;
      if (recording.eventCursor < cursor_) {
        ++run.games;
        if (atEnd_) ++run.restartsAfterEnd;
        endedAt_ = -1;
      }
      cursor_ = recording.eventCursor;
      const bool atEnd = recording.atEnd;
      if (atEnd && !atEnd_) {
        ++run.ends;
        endedAt_ = run.playedTicks;
      }
      atEnd_ = atEnd;
      if (endedAt_ >= 0 && run.playedTicks - endedAt_ > kEndLimit) return Fail("the demo stood still at its recording's end");
      exploding = field.state == SpaceGRush::kDestroy;
    } else {
      exploding = game_->scoreInProgress > score_;
    }
    // A new tile-collapse or sliding-gem demo game sets the score back. The tile-collapse window
    // shows kDemoStartScore when it begins the next demo game itself (the Remover's demo scores in
    // the very next update, so the score may never show 0).
    const int score = game_->scoreInProgress;
    if (FamilyOf(run.kind->pickerKind) != 2) {
      if (collapse_ != nullptr && score == kDemoStartScore) {
        if (score_ != kDemoStartScore) ++run.games;
      } else if (score < score_ && score_ != kDemoStartScore) {
        ++run.games;
      }
    }
    score_ = score;
    if (exploding && !exploding_) ++run.removals;
    exploding_ = exploding;
    if (run.playedTicks % kSoundTicks == 0) {
      run.sounds += long(audio_.Calls(platform::AudioOp::PlayEffect).size() +
                         audio_.Calls(platform::AudioOp::PlayFromMemory).size());
      run.songs += long(audio_.Calls(platform::AudioOp::SongPlay).size());
      audio_.ClearCalls();  // the recorder's list would grow for the whole run
      followedCalls_ = 0;
      audio_.EndSounds();
    }
    if (run.playedTicks % kSongTicks == 0) {
      audio_.EndSong();
      // The music thread looks at its song once a second of the clock, and a fast run passes
      // several songs' ends inside one such second: at the kind's first end the soak waits for the
      // next song, so that every kind hears more than one whatever the machine's speed.
      if (run.playedTicks == kSongTicks) WaitForTheNextSong();
    }
    if (tour_ && run.playedTicks == std::min(kTourCheckTicks, demoTicks_)) CheckShell();
    if (run.playedTicks == std::min(kWarmUpTicks, demoTicks_ / 2)) run.rssWarmKiB = StatusKiB("VmRSS");
    if (run.playedTicks % kReportTicks == 0) {
      std::printf("soak: %s tick %ld, RSS %ld MiB, %ld demo games\n", run.kind->name, run.playedTicks,
                  MiB(StatusKiB("VmRSS")), run.games);
      std::fflush(stdout);
    }
    if (run.playedTicks < demoTicks_) return;
    run.rssEndKiB = StatusKiB("VmRSS");
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - kindStarted_).count();
    NextKind();
  }

  void WaitForTheNextSong() {
    const auto end = std::chrono::steady_clock::now() + kNextSongWait;
    while (audio_.Songs().Status() == platform::SongStatus::Stopped && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  platform::HeadlessHost& host_;
  platform::HeadlessAudio& audio_;
  long demoTicks_;
  std::vector<KindRun>& runs_;
  std::size_t current_ = 0;
  long allTicks_ = 0;
  long startedAt_ = 0;  // the tick the way to the current kind's demo began
  long clickAt_ = 0;
  AGameWnd* game_ = nullptr;  // the running demo, null on the way to it
  SpaceCollapse::AMyGame* collapse_ = nullptr;  // null but in a tile-collapse soak
  std::chrono::steady_clock::time_point kindStarted_;
  int score_ = 0;
  int cursor_ = 0;
  bool exploding_ = false;
  bool atEnd_ = false;
  long endedAt_ = -1;  // the kind's tick the recording reached its end, -1 before
  // The tour's step for the current kind: its game started from the picker, its demo, its replay.
  enum class Phase { Play, Demo, Replay };
  bool tour_ = false;
  Phase phase_ = Phase::Demo;  // without a tour every kind is a demo from the picker
  std::size_t followedCalls_ = 0;  // the audio calls FollowEffects has seen
  std::map<int, int> effectOwners_;  // effect handle: the family whose window made it, -1 the shell
};

// The checks of one kind's finished demo; false when one fails (each said on stderr).
bool CheckRun(const KindRun& run, long ticks, bool tour) {
  bool ok = true;
  auto check = [&](bool holds, const char* what) {
    if (!holds) std::fprintf(stderr, "soak: FAIL: %s: %s\n", run.kind->name, what);
    ok = ok && holds;
  };
  check(run.playedTicks == ticks, "the demo did not play every tick");
  if (ticks > kWarmUpTicks) {
    check(MiB(run.rssEndKiB - run.rssWarmKiB) <= kGrowthLimitMiB, "resident memory grew over the demo");
  }
  if (tour) {
    check(run.familySounds > 0, "the demo played none of its family's sounds");
    const bool replays = FamilyOf(run.kind->pickerKind) != 1;  // sliding gems and rotating rows
    check(!replays || run.replays > 0, "the menu's Replay did not start");
  }
  if (ticks < kDefaultTicks / 10) return ok;  // a short run checks memory only
  check(run.games >= ticks / run.kind->maxTicksPerGame, "too few demo games: the demo does not go on");
  check(run.games <= ticks / run.kind->minTicksPerGame, "too many demo games");
  check(run.removals > run.games, "the demo removed no groups");
  check(run.sounds > 0 && run.songs > 1, "no sound or only one song was played");
  if (FamilyOf(run.kind->pickerKind) == 2) {
    check(run.ends > 0 && run.restartsAfterEnd > 0, "the recording was not played to its end and begun again");
    check(run.restartsAfterEnd == run.games, "the demo began again before its recording's end");
  }
  return ok;
}

// A tour's sliding-gem and rotating-rows kinds start with a finished game behind them, as after a
// game over, so that their menu offers the Replay: each state file holds a recorded game of its kind
// and nothing else, so the game itself starts anew. The sliding-gem records are those the fuzz
// target reads; the rotating-rows ones are the demo file's recordings, kept as the last game.
void SeedFinishedGames() {
  SpaceGRush::RGRushGlobal& grush = SpaceGRush::grushGlobal();
  if (grush.LoadDemoFile()) {
    for (int kind = 0; kind < 3; ++kind) {
      SpaceGRush::RRecorder recording;
      const std::string stem = "demo" + std::to_string(kind);
      if (!recording.Load(grush.demoStore, stem.c_str())) continue;
      OConfig store;
      recording.Save(store, "ReplayData");
      store.SetInt("Game.Options.CanReplay", 1);
      tilebox::SaveSaveFile(tilebox::StateFilePath("GRush", kind), store);
    }
  }
  const char* const records[4] = {"unicolor", "quadcolor", "smartmix", "advancedmix"};
  for (int kind = 0; kind < 4; ++kind) {
    std::ifstream in(std::string(TILEBOX_REPLAY_RECORDS) + "/" + records[kind] + ".txt", std::ios::binary);
    const std::string record((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    OConfig store;
    store.SetString("Game.OldGame", record);
    tilebox::SaveSaveFile(tilebox::StateFilePath("FacetRun", kind), store);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool tour = argc > 1 && std::string_view(argv[1]) == "--tour";
  if (tour) {
    --argc;
    ++argv;
  }
  const long ticks = argc > 1 ? std::atol(argv[1]) : kDefaultTicks;
  std::vector<KindRun> runs;
  for (int i = 2; i < argc; ++i) {
    KindRun run;
    run.kind = FindKind(argv[i]);
    if (run.kind == nullptr) {
      runs.clear();
      break;
    }
    runs.push_back(run);
  }
  if (argc <= 2) runs.push_back(KindRun{FindKind("collector")});
  if (ticks <= 0 || runs.empty()) {
    std::fprintf(stderr, "usage: %s [--tour] [TICKS [KIND...]], KIND one of:", argv[0]);
    for (const SoakKind& kind : kKinds) std::fprintf(stderr, " %s", kind.name);
    std::fprintf(stderr, "\n");
    return 2;
  }
  // A fresh data folder, as the build makes it for the program; the program runs inside it. Where
  // TILEBOX_SOAK_DATA names a folder the data tool made (once, for every soak of a run), it is copied.
  tilebox::test::ScratchFolder folder;
  const char* sharedData = std::getenv("TILEBOX_SOAK_DATA");
  if (sharedData != nullptr && *sharedData != '\0') {
    std::error_code error;
    std::filesystem::copy(sharedData, "data", std::filesystem::copy_options::recursive, error);
    if (error) {
      std::fprintf(stderr, "soak: FAIL: copying the data folder %s: %s\n", sharedData, error.message().c_str());
      return 1;
    }
  } else {
    const tilebox::test::ToolRun made = tilebox::test::RunTool(TILEBOX_DATA_TOOL, {"build", "data"});
    if (made.code != 0) {
      std::fprintf(stderr, "soak: FAIL: tilebox-data build: %s%s\n", made.out.c_str(), made.err.c_str());
      return 1;
    }
  }
  std::filesystem::current_path(folder.Path() / "data");
  if (tour) SeedFinishedGames();

  platform::HeadlessHost& host = platform::InstallHeadless();
  auto& audio = dynamic_cast<platform::HeadlessAudio&>(platform::audio());
  // The program reads the rule file before its entry runs; here the data folder exists only now.
  SpaceCollapse::ReadRuleFileAtStart();
  SoakWindow window(host, audio, ticks, runs, tour);
  const int code = tilebox::RunProgram(window);
  std::filesystem::current_path(folder.Path());

  bool ok = !window.failed && code == 0;
  if (code != 0) std::fprintf(stderr, "soak: FAIL: the program exited with %d\n", code);
  for (const KindRun& run : runs) {
    if (run.playedTicks == 0) continue;
    std::printf("soak: %s: RSS after warm-up %ld MiB, end %ld MiB, %ld ticks (%ld min of play) in %.0f s, "
                "%ld demo games, %ld removals, %ld sounds, %ld songs",
                run.kind->name, MiB(run.rssWarmKiB), MiB(run.rssEndKiB), run.playedTicks,
                run.playedTicks * kTickMs / 60000, run.seconds, run.games, run.removals, run.sounds, run.songs);
    if (FamilyOf(run.kind->pickerKind) == 2) {
      std::printf(", %ld recording ends, %ld begun again after the end", run.ends, run.restartsAfterEnd);
    }
    if (tour) std::printf(", %ld of the family's sounds, %ld ticks of replay", run.familySounds, run.replayTicks);
    std::printf("\n");
  }
  // Over the run, the end is measured against the first kind of the last one's family: another
  // family's pictures and sounds are loaded once and then kept. A tour of two laps measures the
  // second lap's end against the first one's, when every family had been loaded once.
  const KindRun& last = runs.back();
  const KindRun* first = &runs.front();
  while (FamilyOf(first->kind->pickerKind) != FamilyOf(last.kind->pickerKind)) ++first;
  const KindRun* lapEnd = &runs.front();
  while (lapEnd->kind != last.kind) ++lapEnd;
  const bool laps = tour && lapEnd != &last;
  const long startKiB = laps ? lapEnd->rssEndKiB : first->rssWarmKiB;
  std::printf("soak: RSS start %ld MiB, end %ld MiB, peak %ld MiB (start: %s of %s)\n", MiB(startKiB),
              MiB(last.rssEndKiB), MiB(StatusKiB("VmHWM")), laps ? "the first lap's end" : "after the warm-up",
              laps ? lapEnd->kind->name : first->kind->name);
  if (!window.failed) {
    if (window.oddTicks != 0) std::fprintf(stderr, "soak: FAIL: a tick did not advance the clock by 30 ms\n");
    ok = ok && window.oddTicks == 0;
    for (const platform::HeadlessHost::Box& box : host.MessageBoxes()) {
      std::fprintf(stderr, "soak: FAIL: the program showed \"%s\"\n", box.text.c_str());
      ok = false;
    }
    for (const KindRun& run : runs) ok = CheckRun(run, ticks, tour) && ok;
    if ((laps || first != &last) && ticks > kWarmUpTicks && MiB(last.rssEndKiB - startKiB) > kGrowthLimitMiB) {
      std::fprintf(stderr, "soak: FAIL: resident memory grew over the run by more than %ld MiB\n", kGrowthLimitMiB);
      ok = false;
    }
  }
  std::fflush(stdout);
  return ok ? 0 : 1;
}
