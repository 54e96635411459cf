// Cost of presenting pictures through the SDL window host: a full 800 x 600 frame and a small region.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/Bitmap.h"
#include "engine/Window.h"
#include "platform/Host.h"

namespace platform {
std::unique_ptr<Host> MakeSdlHost();  // platform/SdlHost.cpp
}

namespace {

class BenchWindow : public OWindow {
 public:
  bool OnCreate() override { return true; }
};

// Runs `body` with a real window of the SDL host installed (the display SDL finds, or its
// dummy driver when SDL_VIDEODRIVER says so); the previous host comes back afterwards.
template <typename Body>
void WithSdlWindow(benchmark::State& state, Body body) {
  auto previous = platform::InstallHost(platform::MakeSdlHost());
  {
    BenchWindow window;
    window.noCaption = true;
    window.fixedSize = true;
    OBitmap picture;
    if (!window.Create("Present benchmark", "OMainWindow", 800, 600, 1) || !picture.Create(800, 600, 0x336699)) {
      state.SkipWithError("no window");
    } else {
      window.Show();
      for (int y = 0; y < 600; y += 7) picture.SetPixel(y % 800, y, 0xFFFFFF);
      body(window, picture);
      window.Close();
    }
  }
  platform::InstallHost(std::move(previous));
}

void BM_PresentFullFrame(benchmark::State& state) {
  WithSdlWindow(state, [&](OWindow& window, OBitmap& picture) {
    for (auto _ : state) {
      window.DrawBitmap(&picture, 0, 0);
      platform::host().NextMessage(0);  // the update reaches the window before a wait
    }
    state.SetItemsProcessed(state.iterations() * 800 * 600);
  });
}
BENCHMARK(BM_PresentFullFrame)->Unit(benchmark::kMicrosecond);

void BM_PresentRegion100(benchmark::State& state) {
  WithSdlWindow(state, [&](OWindow& window, OBitmap& picture) {
    const RECT region{350, 250, 450, 350};
    for (auto _ : state) {
      window.DrawBitmap(&picture, 0, 0, &region);
      platform::host().NextMessage(0);
    }
    state.SetItemsProcessed(state.iterations() * 100 * 100);
  });
}
BENCHMARK(BM_PresentRegion100)->Unit(benchmark::kMicrosecond);

}  // namespace
