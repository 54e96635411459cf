// OWindow through the headless host: message order, closing, the tick rule, position and display.
#include "engine/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

#include "tests/engine/ClipFixtures.h"
#include "platform/HeadlessHost.h"
#include "support/ScratchFolder.h"
#include "tools/clipwriter/ClipWriter.h"

namespace {

using platform::HeadlessHost;
namespace vk = platform::vk;

// A window that records every call it gets.
class RecordingWindow : public OWindow {
 public:
  std::vector<std::string> log;
  std::function<void(RecordingWindow&, int)> onTick;
  bool refuseClose = false;
  bool createResult = true;
  std::function<bool()> atRest;  // what AtRest answers (none: false)
  std::vector<int> rested;       // what OnWoken was told
  int destroyed = 0;

  bool OnCreate() override { return createResult; }
  void OnDestroy() override { ++destroyed; }
  void OnCloseRequest() override {
    log.push_back("CloseRequest");
    if (!refuseClose) OWindow::OnCloseRequest();
  }
  void OnActivate() override { log.push_back("Activate"); }
  void OnTick(int elapsed) override {
    if (onTick) onTick(*this, elapsed);
  }
  void OnPaint(int) override { log.push_back("Paint"); }
  void OnMouseMove(int mx, int my) override { Add("MouseMove", mx, my); }
  void OnLButtonDown(int mx, int my) override { Add("LButtonDown", mx, my); }
  void OnLButtonUp(int mx, int my) override { Add("LButtonUp", mx, my); }
  void OnLButtonDblClk(int mx, int my) override { Add("LButtonDblClk", mx, my); }
  void OnRButtonDown(int mx, int my) override { Add("RButtonDown", mx, my); }
  void OnRButtonUp(int mx, int my) override { Add("RButtonUp", mx, my); }
  void OnKeyDown(int key, int mods) override { Add("KeyDown", key, mods); }
  void OnKeyUp(int key, int mods) override { Add("KeyUp", key, mods); }
  void OnChar(int ch, int mods) override { Add("Char", ch, mods); }
  void OnSize() override { log.push_back("Size"); }
  bool AtRest() override { return atRest && atRest(); }
  void OnWoken(int ms) override {
    rested.push_back(ms);
    log.push_back("Woken");
  }

 private:
  void Add(const char* what, int a, int b) {
    log.push_back(std::string(what) + " " + std::to_string(a) + "," + std::to_string(b));
  }
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w.backgroundColor = 0xCCCCFF;
    w.noCaption = true;
    w.fixedSize = true;
    w.tickPeriod = 30;
    ASSERT_TRUE(w.Create("Title", "OMainWindow", 800, 600, 1));
  }
  // Dispatches everything waiting, as the loop would, without ticking.
  void Pump() {
    while (auto m = h.NextMessage(0)) w.HandleMessage(*m);
  }

  HeadlessHost& h = platform::InstallHeadless();
  RecordingWindow w;
};

struct InputCase {
  const char* name;
  std::function<void(HeadlessHost&)> script;
  std::vector<std::string> expected;
};
void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }
std::string InputCaseName(const ::testing::TestParamInfo<InputCase>& c) { return c.param.name; }

class WindowInput : public WindowTest, public ::testing::WithParamInterface<InputCase> {};

// Each script runs inside the frame loop and ends with the window's close request.
TEST_P(WindowInput, ArrivesAsTheseCalls) {
  GetParam().script(h);
  h.RequestClose();
  h.Key('Q');  // behind the close: the window is gone by then
  w.closeConfirmed = true;
  EXPECT_EQ(w.Run(), 0);
  EXPECT_EQ(w.log, GetParam().expected);
  EXPECT_FALSE(h.HasWindow());
  EXPECT_EQ(w.destroyed, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, WindowInput,
    ::testing::Values(
        InputCase{"DoubleClick",
                  [](HeadlessHost& in) { in.DoubleClick(10, 20); },
                  {"MouseMove 10,20", "LButtonDown 10,20", "LButtonUp 10,20", "LButtonDblClk 10,20",
                   "LButtonUp 10,20"}},
        InputCase{"RightClick",
                  [](HeadlessHost& in) { in.RightClick(799, 599); },
                  {"MouseMove 799,599", "RButtonDown 799,599", "RButtonUp 799,599"}},
        InputCase{"AltAlone",
                  [](HeadlessHost& in) { in.Key(vk::Menu); },
                  {"KeyDown 18,4", "KeyUp 18,0"}},
        InputCase{"AltWithAKeyGivesOnlyTheAlt",
                  [](HeadlessHost& in) {
                    in.input().KeyDown(vk::Menu, platform::kAlt);
                    in.Key('X', platform::kAlt);
                    in.input().Text("x");
                    in.input().KeyUp(vk::Menu, 0);
                  },
                  {"KeyDown 18,4", "KeyUp 18,0"}},
        InputCase{"CharsAbove127AreNegative",
                  [](HeadlessHost& in) { in.Type("a\xC3\xA9\xC3\xBF"); },
                  {"Char 97,0", "Char -23,0", "Char -1,0"}},
        InputCase{"KeysCarryTheModifiersHeld",
                  [](HeadlessHost& in) {
                    in.input().KeyDown(vk::Shift, platform::kShift);
                    in.input().KeyDown('A', platform::kShift);
                    in.Type("A");
                    in.input().KeyDown(vk::Control, platform::kShift | platform::kCtrl);
                    in.input().KeyDown(vk::Return, platform::kShift | platform::kCtrl);
                  },
                  {"KeyDown 16,1", "KeyDown 65,1", "Char 65,1", "KeyDown 17,3", "KeyDown 13,3", "Char 13,3"}},
        InputCase{"Activation",
                  [](HeadlessHost& in) {
                    in.input().FocusGained();
                    in.input().Exposed();
                  },
                  {"Activate", "Paint"}}),
    InputCaseName);

// The class's icons come from the icon file's first two frames, large then small, with their
// transparency; without the file the window has none and nothing is said.
TEST(WindowIcons, TheIconFilesFramesReachTheWindowWithTheirTransparency) {
  tilebox::test::ScratchFolder folder;
  auto large = tilebox::testing::PatternPicture(6, 4);
  large->CreateMask();
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) *large->MaskAt(x, y) = static_cast<std::uint8_t>(x == 0 ? 255 : x * 10);
  }
  tilebox::ClipFileWriter writer;
  writer.AddImage(*large, tilebox::clipfile::kTypeRawMasked);
  writer.AddImage(*tilebox::testing::PatternPicture(2, 2), tilebox::clipfile::kTypeRaw);
  writer.AddSequence({{0, 0, 0, -2, 1, 0, 0}, {1, 0, 0, -2, 1, 0, 0}});
  ASSERT_TRUE(writer.Write("icon.clp"));
  HeadlessHost& h = platform::InstallHeadless();
  for (const char* file : {"icon.clp", "missing.clp", ""}) {
    SCOPED_TRACE(file);
    RecordingWindow w;
    w.iconFile = file;
    ASSERT_TRUE(w.Create("Title", "OMainWindow", 800, 600, 1));
    const std::vector<platform::WindowIcon>& icons = h.Params().icons;
    if (std::string(file) != "icon.clp") {
      EXPECT_TRUE(icons.empty());
      continue;
    }
    ASSERT_EQ(icons.size(), 2u);
    ASSERT_EQ(icons[0].width, 6);
    ASSERT_EQ(icons[0].height, 4);
    ASSERT_EQ(icons[0].argb.size(), 24u);
    EXPECT_EQ(icons[0].argb[0] >> 24, 0u);                 // invisible
    EXPECT_EQ(icons[0].argb[2 * 6 + 3] >> 24, 255u - 30);  // row 2, column 3
    EXPECT_EQ(icons[0].argb[2 * 6 + 3] & 0xFFFFFF, std::uint32_t(large->GetPixel(3, 2)));
    EXPECT_EQ(icons[1].width, 2);
    EXPECT_EQ(icons[1].argb.size(), 4u);
    EXPECT_EQ(icons[1].argb[3] >> 24, 255u);  // no plane: opaque
  }
}

TEST_F(WindowTest, CloseRequestWithoutConfirmationAsksTheWindowFirst) {
  w.refuseClose = true;
  h.RequestClose();
  // The window refuses; a later request, once it agrees, closes it.
  h.Schedule(1000, [this](HeadlessHost& in) {
    w.refuseClose = false;
    in.RequestClose();
  });
  EXPECT_EQ(w.Run(), 0);
  EXPECT_EQ(w.log, (std::vector<std::string>{"CloseRequest", "CloseRequest"}));
  EXPECT_TRUE(w.closeConfirmed);
  EXPECT_GE(h.Milliseconds(), 1000u);
  EXPECT_EQ(w.destroyed, 1);
}

TEST_F(WindowTest, TicksKeepThePeriodAndNeverCatchUp) {
  h.SetClock(0xFFFFFFF0u - 100);  // runs across the clock's wrap
  const std::uint32_t start = h.Milliseconds();
  std::vector<int> elapsed;
  std::vector<std::uint32_t> at;
  w.onTick = [&](RecordingWindow& win, int ms) {
    elapsed.push_back(ms);
    at.push_back(h.Milliseconds() - start);
    if (elapsed.size() == 2) h.AdvanceClock(100);  // a slow tick
    if (elapsed.size() == 6) win.Close();
  };
  w.closeConfirmed = true;
  // A message in the middle of a period neither delays nor brings forward the next tick; one
  // that comes during the slow tick is handled as soon as it ends, before the next tick.
  std::vector<std::uint32_t> keysAt;
  for (std::uint32_t t : {135u, 175u}) {
    h.Schedule(start + t, [&](HeadlessHost& in) {
      keysAt.push_back(in.Milliseconds() - start);
      in.Key('K');
    });
  }
  EXPECT_EQ(w.Run(), 0);
  EXPECT_EQ(elapsed, (std::vector<int>{30, 30, 100, 30, 30, 30}));
  EXPECT_EQ(at, (std::vector<std::uint32_t>{30, 60, 160, 190, 220, 250}));
  EXPECT_EQ(keysAt, (std::vector<std::uint32_t>{160, 175}));
  EXPECT_EQ(w.log, (std::vector<std::string>{"KeyDown 75,0", "KeyUp 75,0", "KeyDown 75,0", "KeyUp 75,0"}));
}

// At rest (ten ticks in a row that presented nothing) the loop wakes once every four periods and
// runs the ticks that came due, each with one period: the same ticks, bunched. A tick that
// presents, or a message, ends the rest; a message comes after the ticks due before it.
struct RestCase {
  const char* name;
  int presentingTick;             // 0: none
  std::uint32_t keyAt;            // 0: no key
  std::size_t ticks;              // the window closes after this many
  std::vector<std::uint32_t> at;  // the clock at each tick from the 11th on
};
void PrintTo(const RestCase& c, std::ostream* os) { *os << c.name; }

class WindowAtRest : public WindowTest, public ::testing::WithParamInterface<RestCase> {};

TEST_P(WindowAtRest, WakesLessOftenWithTheSameTicks) {
  const RestCase& c = GetParam();
  OBitmap picture(4, 4);
  std::vector<int> elapsed;
  std::vector<std::uint32_t> at;
  w.onTick = [&](RecordingWindow& win, int ms) {
    elapsed.push_back(ms);
    at.push_back(h.Milliseconds());
    win.log.push_back("Tick " + std::to_string(elapsed.size()));
    if (static_cast<int>(elapsed.size()) == c.presentingTick) win.DrawBitmap(&picture, 0, 0);
    if (elapsed.size() == c.ticks) win.Close();
  };
  w.closeConfirmed = true;
  if (c.keyAt != 0) h.Schedule(c.keyAt, [](HeadlessHost& in) { in.Key('K'); });
  h.SetClock(0);
  EXPECT_EQ(w.Run(), 0);
  EXPECT_EQ(elapsed, std::vector<int>(c.ticks, 30));
  ASSERT_EQ(at.size(), c.ticks);
  for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(at[i], 30 * (i + 1)) << "tick " << i + 1;
  EXPECT_EQ(std::vector<std::uint32_t>(at.begin() + 10, at.end()), c.at);
  if (c.keyAt != 0) {
    // The key came after the ticks due before it and before the next one.
    const auto key = std::find(w.log.begin(), w.log.end(), "KeyDown 75,0");
    ASSERT_NE(key, w.log.end());
    const auto due = static_cast<std::size_t>(std::count_if(at.begin(), at.end(), [&](std::uint32_t t) { return t <= c.keyAt; }));
    EXPECT_EQ(*(key - 1), "Tick " + std::to_string(due));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Loop, WindowAtRest,
    ::testing::Values(
        // Rest from tick 10 (300 ms): one wake at 420 runs ticks 11-14; tick 12 presents, so 13
        // and 14, already due, run at once and the next ones come every period again.
        RestCase{"APresentEndsTheRest", 12, 0, 16, {420, 420, 420, 420, 450, 480}},
        // With nothing presented the wakes stay four periods apart.
        RestCase{"NothingPresented", 0, 0, 18, {420, 420, 420, 420, 540, 540, 540, 540}},
        // A key at 365 wakes the loop: ticks 11 and 12 (due at 330 and 360) run first, then the
        // key; the next tick comes one period after the last.
        RestCase{"AKeyEndsTheRest", 0, 365, 14, {365, 365, 390, 420}}),
    [](const ::testing::TestParamInfo<RestCase>& i) { return std::string(i.param.name); });

// Quiet and at rest, the loop waits for the next message without a deadline: the ticks stop, and
// start again from the message, the first at once with one period (the time slept is not made up
// in ticks, but told to OnWoken before the message, so that the ticks and the rests add up to the
// time that passed). While something is awake the ticks go on, quiet or not.
TEST_F(WindowTest, AtRestWaitsForTheNextMessageAndTicksOnFromThere) {
  std::vector<int> elapsed;
  std::vector<std::uint32_t> at;
  bool awake = false;  // something moves: set by the key, done after five more ticks
  int awakeTicks = 0;
  w.atRest = [&] { return !awake; };
  w.onTick = [&](RecordingWindow& win, int ms) {
    elapsed.push_back(ms);
    at.push_back(h.Milliseconds());
    if (awake && ++awakeTicks == 5) awake = false;
    if (elapsed.size() == 25) win.Close();
  };
  w.closeConfirmed = true;
  h.SetClock(0);
  h.Schedule(10'000, [&](HeadlessHost& in) {
    awake = true;
    in.Key('K');
  });
  h.Schedule(20'000, [](HeadlessHost& in) { in.Key('L'); });
  EXPECT_EQ(w.Run(), 0);
  // Ten quiet ticks, then the wait until the key at 10 s; from the key on the ticks come every
  // period, the first at once: five awake, and once at rest ten in a row that presented nothing,
  // then the wait until the next key.
  std::vector<std::uint32_t> expected;
  for (std::uint32_t i = 1; i <= 10; ++i) expected.push_back(30 * i);
  for (std::uint32_t i = 0; i < 10; ++i) expected.push_back(10'000 + 30 * i);
  for (std::uint32_t i = 0; i < 5; ++i) expected.push_back(20'000 + 30 * i);
  EXPECT_EQ(at, expected);
  EXPECT_EQ(elapsed, std::vector<int>(25, 30));
  EXPECT_EQ(h.EndlessWaits(), 2);
  EXPECT_EQ(w.rested, (std::vector<int>{10'000 - 300 - 30, 20'000 - 10'270 - 30}));
  EXPECT_EQ(std::accumulate(elapsed.begin(), elapsed.end(), 0) + std::accumulate(w.rested.begin(), w.rested.end(), 0),
            static_cast<int>(at.back()));
  // Each rest is told before the message that ended it is handled.
  std::vector<std::string> order;
  std::copy_if(w.log.begin(), w.log.end(), std::back_inserter(order),
               [](const std::string& e) { return e == "Woken" || e.starts_with("KeyDown"); });
  EXPECT_EQ(order, (std::vector<std::string>{"Woken", "KeyDown 75,0", "Woken", "KeyDown 76,0"}));
}

// A message that ends a rest within one period of the last tick: the next tick still comes one
// period after that tick, never earlier, and no rest is told.
TEST_F(WindowTest, AMessageSoonAfterTheLastTickNeverBringsTheNextTickEarlier) {
  std::vector<std::uint32_t> at;
  w.atRest = [] { return true; };
  w.onTick = [&](RecordingWindow& win, int) {
    at.push_back(h.Milliseconds());
    if (at.size() == 12) win.Close();
  };
  w.closeConfirmed = true;
  h.SetClock(0);
  h.Schedule(310, [](HeadlessHost& in) { in.Key('K'); });
  EXPECT_EQ(w.Run(), 0);
  ASSERT_EQ(at.size(), 12U);
  EXPECT_EQ(at[9], 300U) << "the tenth quiet tick, then the rest";
  for (std::size_t i = 1; i < at.size(); ++i) EXPECT_GE(at[i] - at[i - 1], 30U) << "tick " << i;
  EXPECT_TRUE(w.rested.empty());
}

TEST_F(WindowTest, AwakeButQuietTheLoopNeverWaitsWithoutADeadline) {
  int ticks = 0;
  w.atRest = [] { return false; };
  w.onTick = [&](RecordingWindow& win, int) {
    if (++ticks == 100) win.Close();
  };
  w.closeConfirmed = true;
  EXPECT_EQ(w.Run(), 0);
  EXPECT_EQ(h.EndlessWaits(), 0);
}

TEST_F(WindowTest, SetPositionMovesAndKeepsTheSizeUnlessGiven) {
  w.SetPosition(10, 20, 0, 0);
  EXPECT_EQ(h.WindowX(), 10);
  EXPECT_EQ(h.WindowY(), 20);
  int cw = 0, ch = 0;
  h.ClientSize(cw, ch);
  EXPECT_EQ(cw, 800);
  EXPECT_EQ(ch, 600);
  w.SetPosition(30, 40, 640, 0);
  h.ClientSize(cw, ch);
  EXPECT_EQ(cw, 640);
  EXPECT_EQ(ch, 600);
  EXPECT_EQ(w.width, 640);

  ASSERT_TRUE(w.SetFullScreen());
  const int calls = h.WindowRectCalls();
  w.SetPosition(1, 2, 3, 4);  // while full screen: nothing, not even the stored position
  EXPECT_EQ(h.WindowRectCalls(), calls);
  EXPECT_EQ(w.x, 30);
  EXPECT_EQ(w.y, 40);
  EXPECT_EQ(w.width, 640);
}

TEST_F(WindowTest, FullScreenTwiceDoesNotTouchTheDisplayAgain) {
  ASSERT_TRUE(w.SetFullScreen());
  EXPECT_TRUE(h.FullScreen());
  EXPECT_TRUE(w.fullScreen);
  h.SetFullScreenAvailable(false);
  EXPECT_TRUE(w.SetFullScreen());
  EXPECT_TRUE(w.fullScreen);

  w.SetPosition(0, 0, 0, 0);
  w.x = 70;  // the position stored before going full screen
  EXPECT_TRUE(w.SetWindowed());
  EXPECT_FALSE(h.FullScreen());
  EXPECT_FALSE(w.fullScreen);
  EXPECT_EQ(h.WindowX(), 70);

  EXPECT_FALSE(w.SetFullScreen());  // refused by the display: stays windowed
  EXPECT_FALSE(w.fullScreen);
  EXPECT_FALSE(h.FullScreen());
}

TEST_F(WindowTest, ActivationRestoresThePositionOnTheFirstNonEmptySize) {
  w.SetPosition(100, 50, 0, 0);
  h.Minimise();  // deactivation, then an empty size: nothing moves yet
  Pump();
  h.SetWindowRect(300, 300, 0, 0);  // the desktop put it elsewhere meanwhile
  h.Restore();
  Pump();
  EXPECT_EQ(h.WindowX(), 100);
  EXPECT_EQ(h.WindowY(), 50);
  EXPECT_FALSE(w.restorePending);

  h.SetWindowRect(7, 7, 0, 0);
  h.input().Resized();  // a later size message without activation leaves it
  Pump();
  EXPECT_EQ(h.WindowX(), 7);
  EXPECT_EQ(w.log, (std::vector<std::string>{"Activate", "Size", "Activate", "Size", "Size"}));
}

TEST_F(WindowTest, DrawBitmapCopiesThePictureRegion) {
  OBitmap picture;
  ASSERT_TRUE(picture.Create(40, 30, 0x102030));
  picture.SetPixel(0, 0, 0xFF0000);
  picture.SetPixel(39, 29, 0x00FF00);
  picture.SetPixel(15, 26, 0x0000FF);

  w.DrawBitmap(&picture, 100, 200);
  EXPECT_EQ(h.PixelAt(100, 200), 0xFF0000);
  EXPECT_EQ(h.PixelAt(139, 229), 0x00FF00);
  EXPECT_EQ(h.PixelAt(120, 210), 0x102030);
  EXPECT_EQ(h.PixelAt(140, 229), 0xCCCCFF);
  EXPECT_EQ(h.PixelAt(139, 230), 0xCCCCFF);

  // A source rectangle lands at the offset plus its left and top edges, sized by the absolute
  // differences of its edges; what lies outside the picture is not read.
  const RECT reversed{14, 25, 10, 20};
  w.DrawBitmap(&picture, 300, 300, &reversed);
  EXPECT_EQ(h.PixelAt(315, 326), 0x0000FF);
  EXPECT_EQ(h.PixelAt(314, 325), 0x102030);
  EXPECT_EQ(h.PixelAt(317, 329), 0x102030);
  EXPECT_EQ(h.PixelAt(313, 325), 0xCCCCFF);
  EXPECT_EQ(h.PixelAt(318, 329), 0xCCCCFF);
  EXPECT_EQ(h.PixelAt(317, 330), 0xCCCCFF);
  const RECT beyond{30, 20, 60, 50};
  const int before = h.PresentCount();
  w.DrawBitmap(&picture, 0, 400, &beyond);
  EXPECT_EQ(h.PresentCount(), before + 1);
  EXPECT_EQ(h.PixelAt(39, 429), 0x00FF00);
  EXPECT_EQ(h.PixelAt(40, 429), 0xCCCCFF);

  w.DrawBitmap(nullptr, 0, 0);
  OBitmap empty;
  w.DrawBitmap(&empty, 0, 0);
  EXPECT_EQ(h.PresentCount(), before + 1);
}

TEST_F(WindowTest, CreateFailuresShowTheirBoxes) {
  struct Failure {
    const char* className;
    bool hostFails;
    const char* text;
  };
  for (const Failure& f : {Failure{"", false, "Can't register window class"},
                           Failure{"OMainWindow", true, "Can't create window"}}) {
    HeadlessHost& fresh = platform::InstallHeadless();
    fresh.SetFailCreateWindow(f.hostFails);
    RecordingWindow other;
    EXPECT_FALSE(other.Create("T", f.className, 800, 600, 1));
    ASSERT_EQ(fresh.MessageBoxes().size(), 1u) << f.text;
    EXPECT_EQ(fresh.MessageBoxes()[0].caption, "Error");
    EXPECT_EQ(fresh.MessageBoxes()[0].text, f.text);
    EXPECT_EQ(other.destroyed, 0);
  }
}

TEST_F(WindowTest, CreateTakesTheClientSizeAndRunsOnCreate) {
  HeadlessHost& fresh = platform::InstallHeadless();
  RecordingWindow refusing;
  refusing.createResult = false;
  EXPECT_FALSE(refusing.Create("T", "C", 0, 0, 1));
  EXPECT_EQ(refusing.destroyed, 1);
  EXPECT_EQ(refusing.width, 800);  // no size asked for: the default
  EXPECT_EQ(refusing.height, 600);
  EXPECT_TRUE(fresh.MessageBoxes().empty());

  RecordingWindow longTitle;
  longTitle.height = 480;  // a zero argument keeps the stored size
  ASSERT_TRUE(longTitle.Create(std::string(2000, 't').c_str(), "C", 320, 0, 1));
  EXPECT_EQ(longTitle.title.size(), 1023u);
  EXPECT_EQ(fresh.Params().width, 320);
  EXPECT_EQ(fresh.Params().height, 480);
  EXPECT_EQ(longTitle.backgroundBrush, 0xFFFFFF);
}

TEST_F(WindowTest, ShowPaintsAtOnce) {
  EXPECT_EQ(w.backgroundBrush, 0xFFCCCC);  // red and blue swapped for the platform
  w.Show();
  EXPECT_TRUE(h.Shown());
  EXPECT_EQ(w.log, (std::vector<std::string>{"Paint", "Paint"}));
}

TEST_F(WindowTest, DesktopServices) {
  h.SetClipboardText("hello");
  char buffer[8];
  w.GetClipboardText(buffer, 3);
  EXPECT_STREQ(buffer, "hel");
  w.GetClipboardText(buffer, 7);
  EXPECT_STREQ(buffer, "hello");
  h.SetClipboardText("");
  w.GetClipboardText(buffer, 7);
  EXPECT_STREQ(buffer, "");

  h.SetDesktopSize(1920, 1080);
  h.SetCursorPos(-5, 700);
  int a = 0, b = 0;
  w.GetScreenSize(a, b);
  EXPECT_EQ(a, 1920);
  EXPECT_EQ(b, 1080);
  w.GetCursorPos(a, b);
  EXPECT_EQ(a, -5);
  EXPECT_EQ(b, 700);
}

TEST_F(WindowTest, ShowErrorAndOpenUrl) {
  ShowError("Can't load %s (%d)", "clp/bt1.clp", 3);
  ShowError("%s", std::string(3000, 'x').c_str());
  ASSERT_EQ(h.MessageBoxes().size(), 2u);
  EXPECT_EQ(h.MessageBoxes()[0].caption, "");
  EXPECT_EQ(h.MessageBoxes()[0].text, "Can't load clp/bt1.clp (3)");
  EXPECT_EQ(h.MessageBoxes()[1].text.size(), 1023u);

  OpenUrl("https://www.example.org/games/1.html");
  OpenUrl("help/help1.dat");
  OpenUrl("javascript:alert(1)");
  OpenUrl(nullptr);
  EXPECT_EQ(h.OpenedUrls(), std::vector<std::string>{"https://www.example.org/games/1.html"});
}

}  // namespace
