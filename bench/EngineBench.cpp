// Benchmarks of OEngine: ticking and redrawing a busy 800 x 600 screen, whole and by dirty rectangles.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/Random.h"
#include "tests/engine/ScreenFixtures.h"

namespace {

using tilebox::testing::HeadlessScreenHost;
using tilebox::testing::LoadLooks;

constexpr int kClips = 300;
constexpr int kKey = 0x00FF00;

// A screen over a full background picture with 300 animated 32 x 32 clips of two looks of four
// frames, keyed, a third of them translucent, scattered over the screen.
struct BusyScreen {
  explicit BusyScreen(int mode) : screen(&env.window, 0, 0, 800, 600) {
    screen.redrawMode = mode;
    tilebox::SeedRand(5);
    auto* background = new OClip;
    LoadLooks(*background, 1, 1, 800, 600);
    background->z = 10;
    screen.AddClip(background);
    OClip prototype;
    LoadLooks(prototype, 2, 4, 32, 32, kKey);
    for (int i = 0; i < kClips; ++i) {
      auto* clip = new OClip(&prototype);
      clip->x = tilebox::Rand() % 768;
      clip->y = tilebox::Rand() % 568;
      clip->frameDelay = 60;
      clip->SetFrame(0, i % 2);
      if (i % 3 == 0) clip->SetTransparency(96);
      clips.push_back(clip);
      screen.AddClip(clip);
    }
    screen.Show(nullptr);
    screen.RedrawAll();
  }

  // Gives the first n clips a velocity that keeps them moving about.
  void SetMoving(int n) {
    for (int i = 0; i < kClips; ++i) {
      clips[static_cast<std::size_t>(i)]->vx = i < n ? (i % 5) - 2 + 0.5 : 0;
      clips[static_cast<std::size_t>(i)]->vy = i < n ? (i % 7) - 3 + 0.5 : 0;
    }
  }

  // Turns clips that left the screen around.
  void Bounce(int n) {
    for (int i = 0; i < n; ++i) {
      OClip* c = clips[static_cast<std::size_t>(i)];
      if (c->x < 0 || c->x > 768) c->vx = -c->vx;
      if (c->y < 0 || c->y > 568) c->vy = -c->vy;
    }
  }

  HeadlessScreenHost env;
  OEngine screen;
  std::vector<OClip*> clips;
};

// Every clip moves and animates; mode 1 redraws and presents the whole screen each tick,
// mode 3 only the rectangles of what changed (here almost everything).
void BM_TickBusyScreen(benchmark::State& state) {
  BusyScreen busy(static_cast<int>(state.range(0)));
  busy.SetMoving(kClips);
  for (auto _ : state) {
    busy.screen.Tick(30);
    busy.Bounce(kClips);
  }
  state.SetLabel(state.range(0) == kRedrawFull ? "full redraw" : "dirty rectangles");
}
BENCHMARK(BM_TickBusyScreen)->Arg(kRedrawFull)->Arg(kRedrawDirty)->Unit(benchmark::kMicrosecond);

// The redraw alone: the whole busy screen drawn and presented.
void BM_FullRedrawBusyScreen(benchmark::State& state) {
  BusyScreen busy(kRedrawFull);
  for (auto _ : state) busy.screen.RedrawAll();
}
BENCHMARK(BM_FullRedrawBusyScreen)->Unit(benchmark::kMicrosecond);

// A few small changes on the busy screen: three clips move, the rest only sit there (their
// animation stopped), redrawn by dirty rectangles.
void BM_DirtyRedrawFewChanges(benchmark::State& state) {
  BusyScreen busy(kRedrawDirty);
  for (OClip* c : busy.clips) c->stopped = true;
  busy.SetMoving(3);
  busy.screen.Tick(30);
  for (auto _ : state) {
    busy.screen.Tick(30);
    busy.Bounce(3);
  }
}
BENCHMARK(BM_DirtyRedrawFewChanges)->Unit(benchmark::kMicrosecond);

}  // namespace
