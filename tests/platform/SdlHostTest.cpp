// The SDL host on SDL's dummy video driver: window, presenting, full screen, waiting, signals.
#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <SDL.h>

#include <string>

#include "platform/Host.h"
#include "support/ScratchFolder.h"

namespace platform {
std::unique_ptr<Host> MakeSdlHost();  // platform/SdlHost.cpp
}

namespace {

// Runs the check in a fresh copy of this test binary, which has had no close signal yet (the host
// takes one close request per process); the check's failure comes back in its words.
void InFreshProcess(const std::function<std::string()>& check) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const std::string failure = check();
        std::fputs(failure.c_str(), stderr);
        std::_Exit(failure.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

class SdlHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!driver || std::string(driver) != "dummy") GTEST_SKIP() << "needs SDL_VIDEODRIVER=dummy";
    if (!sdl->CreateWindow({"Title", 800, 600, 0xCCCCFF, true, true, {}})) GTEST_SKIP() << "no dummy window";
  }
  std::unique_ptr<platform::Host> sdl = platform::MakeSdlHost();
};

TEST_F(SdlHostTest, WindowPresentsAndSwitchesToFullScreenAndBack) {
  int w = 0, h = 0;
  sdl->ClientSize(w, h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  std::vector<std::uint8_t> pixels(std::size_t(800) * 600 * 3, 0x40);
  const platform::PixelRegion frame{pixels.data(), 800 * 3, 800, 600};
  sdl->ShowWindow();
  sdl->Present(frame, 0, 0);
  sdl->Present(frame, 700, 500);  // clipped at the window's edges
  sdl->Present(frame, -900, 0);   // wholly outside
  ASSERT_TRUE(sdl->EnterFullScreen());
  EXPECT_TRUE(sdl->EnterFullScreen());
  sdl->ClientSize(w, h);  // the picture keeps its own size while it fills the display
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  sdl->Present(frame, 0, 0);
  sdl->SetWindowRect(10, 10, 0, 0);  // ignored while full screen
  sdl->LeaveFullScreen();
  sdl->ClientSize(w, h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  sdl->SetWindowRect(20, 30, 640, 0);
  sdl->ClientSize(w, h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 600);
  sdl->DestroyWindow();
  EXPECT_FALSE(sdl->HasWindow());
  sdl->Present(frame, 0, 0);  // nothing to present into
}

// The window of this process with the given title (the dummy driver numbers windows from 1).
SDL_Window* WindowTitled(const char* title) {
  for (Uint32 id = 1; id < 1000; ++id) {
    SDL_Window* w = SDL_GetWindowFromID(id);
    if (w != nullptr && std::string(SDL_GetWindowTitle(w)) == title) return w;
  }
  return nullptr;
}

TEST_F(SdlHostTest, PresentedPixelsArriveAsTheirColoursAtEveryWidthAndPlace) {
  SDL_Window* window = WindowTitled("Title");
  ASSERT_NE(window, nullptr);
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  ASSERT_NE(surface, nullptr);
  ASSERT_EQ(surface->format->BytesPerPixel, 4);
  // Rows of blue-green-red pixels, each byte its own value, with a row step wider than the row.
  constexpr int kStride = 120;
  std::vector<std::uint8_t> pixels(kStride * 2);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = std::uint8_t(i * 7 + 1);
  // Widths below and above those the row copy takes four pixels at a time for, with every tail.
  for (const int width : {1, 2, 3, 4, 5, 7, 8, 9, 12, 13, 16, 17, 18, 23, 38}) {
    for (const int x : {0, 3}) {
      SCOPED_TRACE(testing::Message() << "width " << width << " at x " << x);
      sdl->Present(platform::PixelRegion{pixels.data(), kStride, width, 2}, x, 10);
      for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < width; ++col) {
          const std::uint8_t* p = pixels.data() + row * kStride + 3 * col;
          Uint8 r = 0, g = 0, b = 0;
          const auto* line = static_cast<const std::uint8_t*>(surface->pixels) + (10 + row) * surface->pitch;
          SDL_GetRGB(reinterpret_cast<const Uint32*>(line)[x + col], surface->format, &r, &g, &b);
          EXPECT_EQ((int(r) << 16 | int(g) << 8 | b), (p[2] << 16 | p[1] << 8 | p[0])) << "pixel " << col;
        }
      }
    }
  }
}

// The window updates the dummy driver saved as pictures in the folder (SDL_VIDEO_DUMMY_SAVE_FRAMES).
int SavedUpdates(const std::filesystem::path& folder) {
  int n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) n += entry.path().extension() == ".bmp";
  return n;
}

// The window shown before anything is drawn into it shows its background, also when it was given
// another size first (the intro's window is sized before it shows); the dummy driver saves each
// window update as a picture.
TEST_F(SdlHostTest, AWindowShownBeforeItsFirstPictureShowsItsBackground) {
  tilebox::test::ScratchFolder folder;
  sdl->SetWindowRect(10, 10, 400, 300);
  ASSERT_EQ(setenv("SDL_VIDEO_DUMMY_SAVE_FRAMES", "1", 1), 0);
  sdl->ShowWindow();
  unsetenv("SDL_VIDEO_DUMMY_SAVE_FRAMES");
  std::vector<std::filesystem::path> frames;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    if (entry.path().extension() == ".bmp") frames.push_back(entry.path());
  }
  ASSERT_EQ(frames.size(), 1u);
  SDL_Surface* saved = SDL_LoadBMP(frames[0].c_str());
  ASSERT_NE(saved, nullptr);
  SDL_Surface* shown = SDL_ConvertSurfaceFormat(saved, SDL_PIXELFORMAT_RGB888, 0);
  SDL_FreeSurface(saved);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->w, 400);
  EXPECT_EQ(shown->h, 300);
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{399, 299}, std::pair{200, 150}}) {
    Uint32 pixel = 0;
    std::memcpy(&pixel, static_cast<const std::uint8_t*>(shown->pixels) + y * shown->pitch + 4 * x, 4);
    EXPECT_EQ(pixel & 0xFFFFFF, 0xCCCCFFu) << x << ", " << y;
  }
  SDL_FreeSurface(shown);
  // Only that first surface is filled: what is presented later stays.
  std::vector<std::uint8_t> pixels(std::size_t(10) * 10 * 3, 0x40);
  sdl->Present(platform::PixelRegion{pixels.data(), 10 * 3, 10, 10}, 0, 0);
  sdl->Present(platform::PixelRegion{pixels.data(), 10 * 3, 10, 10}, 100, 100);
  SDL_Surface* surface = SDL_GetWindowSurface(WindowTitled("Title"));
  ASSERT_NE(surface, nullptr);
  Uint8 r = 0, g = 0, b = 0;
  SDL_GetRGB(static_cast<const Uint32*>(surface->pixels)[0], surface->format, &r, &g, &b);
  EXPECT_EQ((int(r) << 16 | int(g) << 8 | b), 0x404040);
}

// The dummy driver writes a picture file for every window update when asked to: the rectangles
// presented between two waits go out in one update, at the next wait, and none when nothing new
// was presented.
TEST_F(SdlHostTest, PresentsBetweenTwoWaitsGoOutInOneUpdate) {
  tilebox::test::ScratchFolder folder;
  const auto updates = [&] { return SavedUpdates(folder.Path()); };
  while (sdl->NextMessage(0)) {
  }
  ASSERT_EQ(setenv("SDL_VIDEO_DUMMY_SAVE_FRAMES", "1", 1), 0);
  std::vector<std::uint8_t> pixels(std::size_t(100) * 100 * 3, 0x80);
  const platform::PixelRegion square{pixels.data(), 100 * 3, 100, 100};
  const platform::PixelRegion small{pixels.data(), 100 * 3, 10, 10};
  sdl->Present(square, 0, 0);
  sdl->Present(square, 300, 200);
  sdl->Present(small, 20, 20);  // inside the first
  EXPECT_EQ(updates(), 0);
  while (sdl->NextMessage(0)) {
  }
  EXPECT_EQ(updates(), 1);
  while (sdl->NextMessage(0)) {
  }
  EXPECT_EQ(updates(), 1);
  sdl->Present(small, 500, 500);
  sdl->DestroyWindow();  // a window gone takes what waited with it
  while (sdl->NextMessage(0)) {
  }
  unsetenv("SDL_VIDEO_DUMMY_SAVE_FRAMES");
  EXPECT_EQ(updates(), 1);
}

// Full screen, what is presented between two waits goes out in one update, which shows the
// picture as SDL's scaled blit of the whole picture shows it, pixel for pixel, also where only
// parts of it changed.
TEST_F(SdlHostTest, FullScreenPresentsShowThePictureScaledWholeInOneUpdate) {
  tilebox::test::ScratchFolder folder;
  const auto updates = [&] { return SavedUpdates(folder.Path()); };
  sdl->ShowWindow();
  ASSERT_TRUE(sdl->EnterFullScreen());
  SDL_Window* window = WindowTitled("Title");
  ASSERT_NE(window, nullptr);
  SDL_Surface* display = SDL_GetWindowSurface(window);
  ASSERT_NE(display, nullptr);
  ASSERT_TRUE(display->w != 800 || display->h != 600) << "the display is the picture's size: nothing is scaled";
  // The picture as presented, and the same in a surface of its own to scale whole.
  std::vector<std::uint8_t> pixels(std::size_t(800) * 600 * 3);
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 800, 600, 32, SDL_PIXELFORMAT_RGB888);
  ASSERT_NE(picture, nullptr);
  const auto paint = [&](const SDL_Rect& r, int seed) {
    for (int y = r.y; y < r.y + r.h; ++y) {
      for (int x = r.x; x < r.x + r.w; ++x) {
        const Uint32 c = Uint32(x * 2654435761u ^ y * 40503u ^ Uint32(seed) * 97u) & 0xFFFFFFu;
        std::uint8_t* p = pixels.data() + (std::size_t(y) * 800 + std::size_t(x)) * 3;
        p[0] = std::uint8_t(c), p[1] = std::uint8_t(c >> 8), p[2] = std::uint8_t(c >> 16);
        reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(picture->pixels) + y * picture->pitch)[x] = c;
      }
    }
  };
  const auto present = [&](const SDL_Rect& r) {
    sdl->Present(platform::PixelRegion{pixels.data() + (std::size_t(r.y) * 800 + std::size_t(r.x)) * 3, 800 * 3, r.w, r.h},
                 r.x, r.y);
  };
  const auto matchesWholeScaled = [&] {
    SDL_Surface* expected = SDL_CreateRGBSurfaceWithFormat(0, display->w, display->h, 32, display->format->format);
    if (expected == nullptr) return ::testing::AssertionFailure() << "no surface";
    SDL_FillRect(expected, nullptr, SDL_MapRGB(expected->format, 0, 0, 0));
    int w = display->w, h = display->w * 600 / 800;
    if (h > display->h) h = display->h, w = display->h * 800 / 600;
    SDL_Rect box{(display->w - w) / 2, (display->h - h) / 2, w, h};
    SDL_BlitScaled(picture, nullptr, expected, &box);
    int wrong = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < display->h; ++y) {
      const auto* a = reinterpret_cast<const Uint32*>(static_cast<const std::uint8_t*>(display->pixels) + y * display->pitch);
      const auto* b = reinterpret_cast<const Uint32*>(static_cast<const std::uint8_t*>(expected->pixels) + y * expected->pitch);
      for (int x = 0; x < display->w; ++x) {
        if ((a[x] & 0xFFFFFFu) == (b[x] & 0xFFFFFFu)) continue;
        if (wrong++ == 0) firstX = x, firstY = y;
      }
    }
    SDL_FreeSurface(expected);
    if (wrong == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << wrong << " pixels differ, the first at " << firstX << ", " << firstY;
  };
  paint({0, 0, 800, 600}, 1);
  present({0, 0, 800, 600});
  while (sdl->NextMessage(0)) {
  }
  EXPECT_TRUE(matchesWholeScaled());
  ASSERT_EQ(setenv("SDL_VIDEO_DUMMY_SAVE_FRAMES", "1", 1), 0);
  // Parts of every size, at the edges and inside, some meeting.
  int round = 2;
  for (const SDL_Rect& r : {SDL_Rect{0, 0, 1, 1}, SDL_Rect{799, 599, 1, 1}, SDL_Rect{266, 136, 224, 128}, SDL_Rect{155, 250, 67, 51},
                            SDL_Rect{200, 260, 90, 38}, SDL_Rect{3, 597, 797, 3}, SDL_Rect{401, 0, 2, 600}}) {
    paint(r, round++);
    present(r);
  }
  EXPECT_EQ(updates(), 0);
  while (sdl->NextMessage(0)) {
  }
  unsetenv("SDL_VIDEO_DUMMY_SAVE_FRAMES");
  EXPECT_EQ(updates(), 1);
  EXPECT_TRUE(matchesWholeScaled());
  SDL_FreeSurface(picture);
  sdl->LeaveFullScreen();
}

TEST_F(SdlHostTest, WaitingEndsAtTheTimeoutAndTerminationSignalsAskToCloseOnce) {
  while (sdl->NextMessage(0)) {
  }
  const std::uint32_t before = sdl->Milliseconds();
  EXPECT_FALSE(sdl->NextMessage(40).has_value());
  const auto waited = static_cast<std::int32_t>(sdl->Milliseconds() - before);
  EXPECT_GE(waited, 40);

  // A closing terminal hangs up twice within a millisecond or two; a second signal of any kind
  // asks for the close that runs already, and the process goes on with it.
  InFreshProcess([&]() -> std::string {
    std::raise(SIGHUP);
    usleep(1000);
    std::raise(SIGHUP);
    std::raise(SIGTERM);
    auto m = sdl->NextMessage(1000);  // the host's handler turns it into the Alt+F4 path
    if (!m || m->type != platform::MessageType::SysKeyDown || m->code != platform::vk::F4) return "no close request";
    while ((m = sdl->NextMessage(0))) {
      if (m->type == platform::MessageType::SysKeyDown) return "a second close request";
    }
    return {};
  });
}

TEST(SdlHostCloseTest, ACloseThatHangsEndsAtItsDeadlineAsTheSignalWould) {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (!driver || std::string(driver) != "dummy") GTEST_SKIP() << "needs SDL_VIDEODRIVER=dummy";
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, which has had no close signal yet
  EXPECT_EXIT(
      {
        auto sdl = platform::MakeSdlHost();
        std::raise(SIGHUP);
        std::raise(SIGHUP);  // asks for the same close
        for (;;) pause();    // a close that never ends
      },
      ::testing::KilledBySignal(SIGHUP), "the close did not end within its time after the signal");
}

// The wait of the rest on the driver these tests run with (dummy; under an X server, x11).
class SdlHostWaitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!sdl->CreateWindow({"Title", 200, 200, 0xCCCCFF, true, true, {}})) GTEST_SKIP() << "no window";
    sdl->ShowWindow();
    while (sdl->NextMessage(0)) {
    }
  }

  // True once the thread is asleep, as the kernel tells.
  static bool Asleep(pid_t thread) {
    std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'S';
  }

  std::unique_ptr<platform::Host> sdl = platform::MakeSdlHost();
  const pid_t mainThread = static_cast<pid_t>(syscall(SYS_gettid));
};

TEST_F(SdlHostWaitTest, ACloseSignalTakenByAnotherThreadEndsTheRest) {
  // The main thread blocks the signals, so that they neither interrupt its wait nor run the
  // handler on it, as when the music thread takes them: only the handler's wake-up ends the wait.
  InFreshProcess([&]() -> std::string {
    sigset_t closeSignals;
    sigemptyset(&closeSignals);
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&closeSignals, sig);
    pthread_sigmask(SIG_BLOCK, &closeSignals, nullptr);
    std::thread other([&] {
      pthread_sigmask(SIG_UNBLOCK, &closeSignals, nullptr);
      while (!Asleep(mainThread)) usleep(1000);
      std::raise(SIGTERM);  // to this thread
    });
    auto m = sdl->NextMessage(30000);  // without the wake-up the wait lasts out its time
    other.join();
    if (!m) return "the rest lasted out its time";
    if (m->type != platform::MessageType::SysKeyDown || m->code != platform::vk::F4) return "no close request";
    return {};
  });
}

TEST_F(SdlHostWaitTest, InputThatComesDuringTheRestEndsIt) {
  // A click pushed while the host waits is taken by that wait: a wait that slept its time out
  // without watching the input comes back empty although a click came well before its end. (On an
  // X server, where the host watches the connection, a click of another thread's comes when the
  // wait ends.)
  constexpr int kWaitMs = 250;
  std::atomic<std::uint32_t> waitStart{0};
  std::atomic<bool> pushed{false};
  std::atomic<std::uint32_t> pushedAt{0};
  std::thread clicker([&] {
    for (;;) {
      const std::uint32_t start = waitStart.load();
      if (start != 0 && Asleep(mainThread) && std::int32_t(sdl->Milliseconds() - start) < 50) break;
      usleep(500);
    }
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.clicks = 1;
    e.button.x = 10;
    e.button.y = 10;
    SDL_PushEvent(&e);
    pushedAt = sdl->Milliseconds();
    pushed = true;
  });
  std::optional<platform::Message> m;
  for (int round = 0; round < 100 && !m; ++round) {
    const std::uint32_t start = sdl->Milliseconds();
    waitStart = start;
    m = sdl->NextMessage(kWaitMs);
    if (!m && pushed && std::int32_t(pushedAt.load() - start) < kWaitMs - 50) {
      ADD_FAILURE() << "a click pushed " << std::int32_t(pushedAt.load() - start) << " ms into a rest of "
                    << kWaitMs << " ms did not end it";
      break;
    }
  }
  clicker.join();
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(m->type, platform::MessageType::LButtonDown);
}

TEST_F(SdlHostTest, OnlyWebAddressesAreOpened) {
  EXPECT_FALSE(sdl->OpenUrl("/etc/passwd"));
  EXPECT_FALSE(sdl->OpenUrl("-e https://x.example.org/"));
  EXPECT_FALSE(sdl->OpenUrl("file:///etc/passwd"));
}

}  // namespace
