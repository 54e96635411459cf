// The headless host: simulated clock and scheduled input, the kept frame, recorded services.
#include "platform/HeadlessHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using platform::HeadlessHost;
using platform::MessageType;

// Checks the headless host from outside: a test moves the clock, schedules input, presents pixels
// or calls a service, then reads the result back from the same host. GoogleTest builds a new
// fixture for each test, so each one starts on its own install and sees nothing left by another.
// The time tests depend on the order of their waits, because a wait moves the simulated clock that
// the next one starts from.
class HeadlessHostTest : public ::testing::Test {
 protected:
  HeadlessHost& h = platform::InstallHeadless();
};

TEST_F(HeadlessHostTest, InstallGivesTheInstalledFreshHost) {
  EXPECT_EQ(&platform::host(), &h);
  h.SetClock(500);
  HeadlessHost& again = platform::InstallHeadless();
  EXPECT_EQ(&platform::host(), &again);
  EXPECT_EQ(again.Milliseconds(), 0u);
}

TEST_F(HeadlessHostTest, WaitingWithoutInputAdvancesTheClock) {
  h.SetClock(0xFFFFFFF0u);  // the clock wraps like the real one
  EXPECT_FALSE(h.NextMessage(30).has_value());
  // The sum is unsigned 32-bit: 16 ms reach the wrap and the other 14 remain, the same 14 that is
  // expected after the zero wait.
  EXPECT_EQ(h.Milliseconds(), 0xFFFFFFF0u + 30u);
  EXPECT_FALSE(h.NextMessage(0).has_value());
  EXPECT_EQ(h.Milliseconds(), 14u);
}

TEST_F(HeadlessHostTest, ScheduledInputArrivesAtItsTime) {
  // The later time is scheduled first, so a host that delivered in call order would bring B before
  // A.
  h.Schedule(60, [](HeadlessHost& host) { host.Key('B'); });
  h.Schedule(50, [](HeadlessHost& host) { host.Key('A'); });
  EXPECT_FALSE(h.NextMessage(30).has_value());
  EXPECT_EQ(h.Milliseconds(), 30u);
  auto m = h.NextMessage(30);  // wakes at 50 for the key, not at 60
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(m->type, MessageType::KeyDown);
  EXPECT_EQ(m->code, 'A');
  EXPECT_EQ(h.Milliseconds(), 50u);
  EXPECT_EQ(h.NextMessage(0)->type, MessageType::KeyUp);
  // Runs the clock from 50 to 55; the next wait could last until 85 but ends at 60.
  EXPECT_FALSE(h.NextMessage(5).has_value());
  EXPECT_EQ(h.NextMessage(30)->code, 'B');
  EXPECT_EQ(h.Milliseconds(), 60u);
}

TEST_F(HeadlessHostTest, ScheduleFollowsTheWrappingClock) {
  h.SetClock(0xFFFFFFF0u);
  h.Schedule(0x10u, [](HeadlessHost& host) { host.Key('W'); });  // 32 ms ahead, past the wrap
  // Ends at 4, past the wrap but 12 ms early. A plain "now >= due" would fire at once, since
  // 0xFFFFFFF0 is greater than 0x10.
  EXPECT_FALSE(h.NextMessage(20).has_value());
  auto m = h.NextMessage(20);
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(m->code, 'W');
  EXPECT_EQ(h.Milliseconds(), 0x10u);
}

TEST_F(HeadlessHostTest, AnInjectedClockIsNotAdvanced) {
  std::uint32_t t = 1000;
  h.SetClockSource([&t] { return t; });
  EXPECT_FALSE(h.NextMessage(30).has_value());
  EXPECT_EQ(h.Milliseconds(), 1000u);
  t = 1234;
  EXPECT_EQ(h.Milliseconds(), 1234u);
}

TEST_F(HeadlessHostTest, PresentKeepsTheFrameClipped) {
  ASSERT_TRUE(h.CreateWindow({"t", 8, 4, 0xCCCCFF, true, true, {}}));
  EXPECT_EQ(h.PixelAt(7, 3), 0xCCCCFF);
  // A bottom-up 3 x 2 picture: the bottom row comes first in memory.
  const std::vector<std::uint8_t> bits = {
      0x03, 0x02, 0x01, 0x06, 0x05, 0x04, 0x09, 0x08, 0x07, 0,  0,  0,  // bottom row, padded to 12
      0x30, 0x20, 0x10, 0x60, 0x50, 0x40, 0x90, 0x80, 0x70, 0,  0,  0,  // top row
  };
  // Starts at the top row, second in memory, and the negative step leads back to the bottom row.
  platform::PixelRegion r{bits.data() + 12, -12, 3, 2};
  h.Present(r, 6, -1);  // only the right two columns of the bottom row are inside
  // The picture covers x 6 to 8 and y -1 to 0, so the bottom row's first two pixels land at 6 and
  // 7. Bytes 03 02 01 are blue, green, red: 0x010203.
  EXPECT_EQ(h.PixelAt(6, 0), 0x010203);
  EXPECT_EQ(h.PixelAt(7, 0), 0x040506);
  EXPECT_EQ(h.PixelAt(5, 0), 0xCCCCFF);
  EXPECT_EQ(h.PixelAt(6, 1), 0xCCCCFF);
  EXPECT_EQ(h.PixelAt(8, 0), -1);
  EXPECT_EQ(h.PresentCount(), 1);
}

TEST_F(HeadlessHostTest, ServicesAreRecorded) {
  EXPECT_TRUE(h.MessageBox("Error", "Can't create window"));
  ASSERT_EQ(h.MessageBoxes().size(), 1u);
  EXPECT_EQ(h.MessageBoxes()[0].text, "Can't create window");
  EXPECT_TRUE(h.OpenUrl("https://www.example.org/"));
  EXPECT_FALSE(h.OpenUrl("file:///etc/passwd"));
  EXPECT_FALSE(h.OpenUrl("https://a b"));
  // Comparing the whole list also shows that refused addresses leave no record.
  EXPECT_EQ(h.OpenedUrls(), std::vector<std::string>{"https://www.example.org/"});
  h.SetFailCreateWindow(true);
  EXPECT_FALSE(h.CreateWindow({}));
  EXPECT_FALSE(h.HasWindow());
}

TEST_F(HeadlessHostTest, MinimisedWindowHasNoClientArea) {
  ASSERT_TRUE(h.CreateWindow({}));
  h.Minimise();
  // Starting from -1 shows that the 0 was written by the call.
  int w = -1, hh = -1;
  h.ClientSize(w, hh);
  EXPECT_EQ(w, 0);
  EXPECT_FALSE(h.IsForeground());
  h.Restore();
  h.ClientSize(w, hh);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(hh, 600);
  EXPECT_TRUE(h.IsForeground());
}

}  // namespace
