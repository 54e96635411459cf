// The soak: the real program headless on a fresh data folder, a kind's demo played for many ticks, memory watched.
//
// Usage: tilebox-soak [TICKS [strip|classic]]   (default 100000 ticks of 30 ms after the demo has started,
// of Collector; "strip": the rotating-rows Strip rush; "classic": Classic, its levels and bonus stages)
// The program starts as `tilebox` does, the intro is skipped with a key, the kind is picked and its
// demo started from the picker by mouse clicks. The demo then plays on; at the end the program exits
// the way the menu's exit does, so a leak found at exit (LeakSanitizer) fails the run. Resident memory
// after start-up, at the end and at its peak is printed; growth beyond kGrowthLimitMiB fails the run
// (memory still referenced, which no leak checker sees).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/Program.h"
#include "engine/ClipString.h"
#include "engine/RadioGroup.h"
#include "games/collapse/ClassicGame.h"
#include "games/collapse/Global.h"
#include "games/collapse/GameField.h"
#include "games/collapse/MyGame.h"
#include "games/grush/GRushGlobal.h"
#include "games/grush/MyGame.h"
#include "platform/Audio.h"
#include "platform/HeadlessAudio.h"
#include "platform/HeadlessHost.h"
#include "screens/PickGameWnd.h"
#include "shell/FramedWnd.h"
#include "shell/MainWindow.h"
#include "shell/MainWnd.h"
#include "shell/ShellGlobals.h"
#include "support/ScratchFolder.h"
#include "support/ToolRun.h"

#if defined(__SANITIZE_ADDRESS__)
// Freed memory waits in the sanitizer's quarantine (256 MiB by default) before it is reused, which
// would show as growth of resident memory; a small quarantine still catches recent use after free.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }
#endif

namespace {

constexpr long kDefaultTicks = 100000;
constexpr int kTickMs = 30;
constexpr long kStartLimit = 3000;      // ticks the intro, the picker and the demo's start may take
constexpr long kGrowthLimitMiB = 64;    // resident growth from start to end that fails the run
constexpr long kSongTicks = 6000;       // a song "ends" every three minutes of the clock
constexpr long kSoundTicks = 10;        // sound effects "end" after 300 ms
constexpr long kReportTicks = 20000;    // resident memory printed on the way
constexpr long kMinTicksPerGame = 200;  // a demo game takes longer than 6 s...
constexpr long kMaxTicksPerGame = 20000;  // ...and far less than 10 minutes

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"), -1 when missing.
long StatusKiB(const std::string& field) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);) {
    if (line.compare(0, field.size() + 1, field + ":") == 0) return std::atol(line.c_str() + field.size() + 1);
  }
  return -1;
}

long MiB(long kib) { return (kib + 512) / 1024; }

// The Classic demo instead of Collector's; the bonus stages it begins.
bool classicSoak = false;
long classicStages = 0;

// The window of the program, with the soak's script run after every tick.
class SoakWindow : public OMainWindow {
 public:
  SoakWindow(platform::HeadlessHost& host, platform::HeadlessAudio& audio, long ticks, bool strip)
      : host_(host), audio_(audio), demoTicks_(ticks), strip_(strip) {}

  void OnTick(int elapsedMs) override {
    OMainWindow::OnTick(elapsedMs);
    if (hwnd == nullptr || failed) return;  // closed during this tick
    ++allTicks_;
    if (elapsedMs != kTickMs) ++oddTicks;
    if (playedTicks == 0) {
      Start();
    } else {
      Watch();
    }
  }

  bool failed = false;
  long playedTicks = 0;
  long oddTicks = 0;  // ticks whose elapsed time was not kTickMs
  long games = 0;     // demo boards begun after the first
  long removals = 0;  // groups taken off (a fade begun)
  long sounds = 0;    // sound effects started
  long songs = 0;     // songs started
  long rssStartKiB = 0;
  long rssEndKiB = 0;  // at the last tick, before the exit frees everything
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();

 private:
  void Fail(const char* what) {
    std::fprintf(stderr, "soak: FAIL: %s (tick %ld)\n", what, allTicks_);
    failed = true;
    exitRequested = true;  // the program exits as usual, so the leak check still runs
  }

  // Intro, picker, demo: one step of the start a player would make.
  void Start() {
    if (allTicks_ > kStartLimit) return Fail("the demo did not start");
    if (introScreen != nullptr && currentScreen == introScreen) {
      if (allTicks_ % 20 == 0) host_.Key(platform::vk::Space);
      return;
    }
    auto* picker = dynamic_cast<APickGameWnd*>(pickGameDialog);
    if (picker != nullptr && currentScreen == picker && picker->state == kFramedActive &&
        picker->pendingItem == nullptr && allTicks_ >= clickAt_) {
      if (picker->kindGroup->selected != (strip_ ? kStripKind : classicSoak ? kCollectorKind + 1 : kCollectorKind)) {
        if (strip_) {
          host_.Click(295, 436);  // Strip rush, first of the right column's last three
        } else {
          host_.Click(60, classicSoak ? 241 : 206);  // Collector's box, second in the left column; Classic's third
        }
      } else {
        const AClipString& demo = *picker->demoItem;
        host_.Click(demo.boxX + demo.boxWidth / 2, demo.boxY + demo.boxHeight / 2);  // "Demo!"
      }
      clickAt_ = allTicks_ + 10;
      return;
    }
    AGameWnd* running = shellScreen != nullptr ? shellScreen->Game() : nullptr;
    if (running == nullptr || !running->demoMode || shellScreen->shellState != kShellRunning) return;
    auto* game = dynamic_cast<SpaceCollapse::AMyGame*>(running);
    if (strip_ ? dynamic_cast<SpaceGRush::AMyGame*>(running) == nullptr || running->kind != SpaceGRush::kStrip
               : game == nullptr || game->CurrentKind() != (classicSoak ? SpaceCollapse::kClassic : SpaceCollapse::kCollector))
      return Fail("the picker started another kind");
    game_ = running;
    collector_ = game;
    if (collector_ != nullptr) pieces_ = collector_->currentMode->CountPieces();
    rssStartKiB = StatusKiB("VmRSS");
    started = std::chrono::steady_clock::now();
    playedTicks = 1;
    std::printf("soak: %s demo running after %ld ticks, RSS %ld MiB\n", strip_ ? "Strip rush" : classicSoak ? "Classic" : "Collector", allTicks_,
                MiB(rssStartKiB));
    std::fflush(stdout);
  }

  // One tick of the demo: the board watched, the simulated sounds and songs ended now and then.
  void Watch() {
    if (shellScreen == nullptr || shellScreen->Game() != game_ || !game_->demoMode) return Fail("the demo stopped");
    bool exploding = false;
    if (collector_ != nullptr) {
      const SpaceCollapse::CGameField& field = *collector_->currentMode;
      const int pieces = field.CountPieces();
      if (pieces > pieces_) ++games;
      pieces_ = pieces;
      exploding = field.map.hasExplode;
      if (classicSoak && collector_->classic->stageRunning && !inStage_) ++classicStages;
      inStage_ = classicSoak && collector_->classic->stageRunning;
    } else {
      // A rotating-rows demo game begins again from its start: the field's clock goes back.
      const SpaceGRush::RVisualField& field = *SpaceGRush::grushGlobal().mainField;
      if (field.clock < clock_) ++games;
      clock_ = field.clock;
      exploding = field.state == SpaceGRush::kDestroy;
    }
    if (exploding && !exploding_) ++removals;
    exploding_ = exploding;
    if (playedTicks % kSoundTicks == 0) {
      sounds += long(audio_.Calls(platform::AudioOp::PlayEffect).size() +
                     audio_.Calls(platform::AudioOp::PlayFromMemory).size());
      songs += long(audio_.Calls(platform::AudioOp::SongPlay).size());
      audio_.ClearCalls();  // the recorder's list would grow for the whole run
      audio_.EndSounds();
    }
    if (playedTicks % kSongTicks == 0) audio_.EndSong();
    if (playedTicks % kReportTicks == 0) {
      std::printf("soak: tick %ld, RSS %ld MiB, %ld demo games\n", playedTicks, MiB(StatusKiB("VmRSS")), games);
      std::fflush(stdout);
    }
    if (playedTicks++ >= demoTicks_) {
      rssEndKiB = StatusKiB("VmRSS");
      exitRequested = true;
    }
  }

  static constexpr int kCollectorKind = 5;  // the picker's box of Collector
  static constexpr int kStripKind = 9;      // and of Strip rush
  platform::HeadlessHost& host_;
  platform::HeadlessAudio& audio_;
  long demoTicks_;
  bool strip_;
  long allTicks_ = 0;
  long clickAt_ = 0;
  AGameWnd* game_ = nullptr;
  SpaceCollapse::AMyGame* collector_ = nullptr;  // null in a rotating-rows soak
  int pieces_ = 0;
  int clock_ = 0;
  bool exploding_ = false;
  bool inStage_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  const long ticks = argc > 1 ? std::atol(argv[1]) : kDefaultTicks;
  const bool strip = argc > 2 && std::string(argv[2]) == "strip";
  classicSoak = argc > 2 && std::string(argv[2]) == "classic";
  if (ticks <= 0 || (argc > 2 && !strip && !classicSoak)) {
    std::fprintf(stderr, "usage: %s [TICKS [strip|classic]]\n", argv[0]);
    return 2;
  }
  // A fresh data folder, as the build makes it for the program; the program runs inside it.
  tilebox::test::ScratchFolder folder;
  const tilebox::test::ToolRun made = tilebox::test::RunTool(TILEBOX_DATA_TOOL, {"build", "data"});
  if (made.code != 0) {
    std::fprintf(stderr, "soak: FAIL: tilebox-data build: %s%s\n", made.out.c_str(), made.err.c_str());
    return 1;
  }
  std::filesystem::current_path(folder.Path() / "data");

  platform::HeadlessHost& host = platform::InstallHeadless();
  auto& audio = dynamic_cast<platform::HeadlessAudio&>(platform::audio());
  // The program reads the rule file before its entry runs; here the data folder exists only now.
  SpaceCollapse::ReadRuleFileAtStart();
  SoakWindow window(host, audio, ticks, strip);
  const int code = tilebox::RunProgram(window);
  std::filesystem::current_path(folder.Path());

  const long endKiB = window.rssEndKiB, peakKiB = StatusKiB("VmHWM");
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - window.started).count();
  std::printf("soak: RSS start %ld MiB, end %ld MiB, peak %ld MiB, %ld ticks (%ld min of play) in %.0f s, "
              "%ld demo games, %ld removals, %ld sounds, %ld songs\n",
              MiB(window.rssStartKiB), MiB(endKiB), MiB(peakKiB), window.playedTicks - 1,
              (window.playedTicks - 1) * kTickMs / 60000, seconds, window.games, window.removals, window.sounds,
              window.songs);
  bool ok = !window.failed && code == 0;
  if (code != 0) std::fprintf(stderr, "soak: FAIL: the program exited with %d\n", code);
  auto check = [&](bool holds, const char* what) {
    if (!holds) std::fprintf(stderr, "soak: FAIL: %s\n", what);
    ok = ok && holds;
  };
  if (!window.failed) {
    check(window.playedTicks - 1 == ticks, "the demo did not play every tick");
    check(window.oddTicks == 0, "a tick did not advance the clock by 30 ms");
    for (const platform::HeadlessHost::Box& box : host.MessageBoxes()) {
      std::fprintf(stderr, "soak: FAIL: the program showed \"%s\"\n", box.text.c_str());
      ok = false;
    }
    check(MiB(endKiB - window.rssStartKiB) <= kGrowthLimitMiB, "resident memory grew by more than 64 MiB");
  }
  if (classicSoak) std::printf("soak: %ld bonus stages begun\n", classicStages);
  if (classicSoak && !window.failed) check(classicStages > 0, "the Classic demo reached no bonus stage");
  if (!window.failed && ticks >= kDefaultTicks / 10) {  // a short run checks memory only
    check(window.games >= ticks / kMaxTicksPerGame, "too few demo games: the demo does not go on");
    check(window.games <= ticks / kMinTicksPerGame, "too many demo games");
    check(window.removals > window.games, "the demo removed no groups");
    check(window.sounds > 0 && window.songs > 1, "no sound or only one song was played");
  }
  std::fflush(stdout);
  return ok ? 0 : 1;
}
