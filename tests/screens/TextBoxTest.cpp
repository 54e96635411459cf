// The text box: scroll limits and the thumb, repeat, paging from the track, the drag; the file view's files.
#include <gtest/gtest.h>

#include <string>

#include "engine/Controls.h"
#include "engine/Engine.h"
#include "engine/KeyedFile.h"
#include "engine/ScreenFixtures.h"
#include "screens/FileView.h"
#include "screens/ScrollText.h"
#include "screens/TextBox.h"
#include "support/ScratchFolder.h"

namespace {

using tilebox::testing::HeadlessScreenHost;
using tilebox::testing::Looks;

std::string Lines(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += "line" + std::to_string(i) + "<br>";
  return text;
}

// A box at (100, 50) of width 300 whose track is 20 x trackHeight with 20 x 20 buttons inside it.
struct Box {
  explicit Box(const std::string& text, int trackHeight = 200)
      : screen(&bench.window, 0, 0, 800, 600),
        arrow(Looks<OClip>(3, 1, 20, 20)),
        track(Looks<OClip>(1, 1, 20, trackHeight)),
        box(&screen, 100, 50, 0, 300, arrow.get(), arrow.get(), arrow.get(), track.get(), nullptr, text, nullptr, 1,
            false, 0, 0, 0, 0, 0, false) {}

  void Cursor(int x, int y) { bench.host.SetCursorPos(x, y); }

  HeadlessScreenHost bench;
  OEngine screen;
  std::unique_ptr<OClip> arrow, track;
  ATextBox box;
};

TEST(TextBox, LayoutAndLineScrollLimits) {
  Box b(Lines(40));
  ATextBox& box = b.box;
  EXPECT_EQ(box.height, 200);
  EXPECT_EQ(box.track->x, 100 + 300 - 20 - 1);
  EXPECT_EQ(box.downButton->y, 50 + 200 - 20);
  EXPECT_EQ(box.TrackTop(), 70);
  EXPECT_EQ(box.TrackLength(), 230 - 70 - 20);
  EXPECT_EQ(b.screen.clips.size(), 5u);

  const int n = static_cast<int>(box.scrollText->lines.size());
  const int most = n - box.scrollText->LinesFitting(0);
  struct {
    int asked, position;
  } cases[] = {{0, 0}, {-5, 0}, {3, 3}, {most, most}, {most + 1, most}, {100000, most}};
  for (const auto& c : cases) {
    box.ScrollTo(c.asked);
    EXPECT_EQ(box.position, c.position) << c.asked;
  }
  box.ScrollTo(0);
  EXPECT_EQ(box.thumb->y, box.TrackTop());
  box.ScrollTo(most);
  EXPECT_EQ(box.thumb->y, box.TrackTop() + box.TrackLength());

  // Page Down and Up by the lines that fit.
  box.ScrollTo(0);
  box.OnKeyDown(0x22);
  EXPECT_EQ(box.position, box.scrollText->LinesFitting(0));
  box.OnKeyDown(0x21);
  EXPECT_EQ(box.position, 0);
}

TEST(TextBox, PixelScrollingAndShortTexts) {
  Box b(Lines(40));
  ATextBox& box = b.box;
  box.pixelScrolling = true;
  const int most = box.scrollText->TotalHeight() - box.scrollText->height;
  box.ScrollTo(1 << 20);
  EXPECT_EQ(box.position, most);
  EXPECT_EQ(box.thumb->y, box.TrackTop() + box.TrackLength());
  box.OnKeyDown(0x21);
  EXPECT_EQ(box.position, most - box.scrollText->height);

  // A text shorter than the box: the position is its negative end, the thumb at the lower end.
  box.SetText("short", 1, nullptr, false, 0);
  const int shortBy = box.scrollText->TotalHeight() - box.scrollText->height;
  ASSERT_LT(shortBy, 0);
  EXPECT_EQ(box.position, shortBy);
  EXPECT_EQ(box.thumb->y, box.TrackTop() + box.TrackLength());
  for (int p : {0, 5, 100, -3}) {
    box.ScrollTo(p);
    EXPECT_EQ(box.position, shortBy);
  }
}

TEST(TextBox, HoldingAnArrowRepeatsUntilAnyRelease) {
  Box b(Lines(40));
  ATextBox& box = b.box;
  box.pixelScrolling = true;
  box.OnPress(box.downButton);
  for (int i = 0; i < 3; ++i) box.OnTick();
  EXPECT_EQ(box.position, 3 * box.step);
  box.OnRelease(nullptr);  // released somewhere else
  box.OnTick();
  EXPECT_EQ(box.position, 3 * box.step);
  box.OnKeyDown(0x26);  // the Up arrow key
  box.OnTick();
  EXPECT_EQ(box.position, 2 * box.step);
  box.OnKeyUp(0x41);  // any key up stops it
  box.OnTick();
  EXPECT_EQ(box.position, 2 * box.step);
}

TEST(TextBox, TrackPressesPageTowardTheCursor) {
  Box b(Lines(40));
  ATextBox& box = b.box;
  box.pixelScrolling = true;
  const int x = static_cast<int>(box.thumb->x) + 5;
  b.Cursor(x, 200);  // below the thumb
  box.OnPress(nullptr);
  EXPECT_EQ(box.position, box.scrollText->height);
  b.Cursor(x, box.TrackTop());  // above it now
  box.OnPress(nullptr);
  EXPECT_EQ(box.position, 0);
  b.Cursor(x + 60, 200);  // beside the track: nothing
  box.OnPress(nullptr);
  EXPECT_EQ(box.position, 0);
}

TEST(TextBox, DraggingFollowsTheCursorOnlyNearTheBar) {
  Box b(Lines(40));
  ATextBox& box = b.box;
  box.pixelScrolling = true;
  box.OnPress(box.thumb);
  ASSERT_TRUE(box.dragging);
  const int x = static_cast<int>(box.thumb->x);
  b.Cursor(x - 300, 150);  // far to the side
  box.OnTick();
  EXPECT_EQ(box.thumb->y, box.TrackTop());
  EXPECT_EQ(box.position, 0);
  b.Cursor(x, 150);
  box.OnTick();
  EXPECT_NEAR(box.thumb->y, 150, 1);  // the scroll places it again, truncating
  const int expected = static_cast<int>(box.Range() * (150.0 - box.TrackTop()) / box.TrackLength());
  EXPECT_EQ(box.position, expected);
  b.Cursor(x, 5000);  // held at the lower end
  box.OnTick();
  EXPECT_EQ(box.thumb->y, box.downButton->y - box.thumb->height);
  box.OnRelease(box.thumb);
  EXPECT_FALSE(box.dragging);
  EXPECT_EQ(box.position, box.Range());
}

TEST(TextBox, ATrackWithoutFreeLengthNeverDivides) {
  Box b(Lines(40), 60);  // 60 high: the buttons and the thumb fill the track exactly
  ATextBox& box = b.box;
  ASSERT_EQ(box.TrackLength(), 0);
  EXPECT_EQ(box.ThumbFraction(), 0.0);
  box.OnPress(box.thumb);
  b.Cursor(static_cast<int>(box.thumb->x), 60);
  box.OnTick();
  box.OnRelease(box.thumb);
  EXPECT_EQ(box.position, 0);
}

TEST(FileView, KeyedAndPlainFilesAndTheirFailureTexts) {
  tilebox::test::ScratchFolder scratch;
  HeadlessScreenHost bench;
  OEngine screen(&bench.window, 0, 0, 800, 600);
  auto arrow = Looks<OClip>(3, 1, 20, 20), track = Looks<OClip>(1, 1, 20, 200);
  const char key[] = "abcdefgh";
  ASSERT_TRUE(SaveKeyedFile("page.dat", "one\ntwo\nthree<br>four", key, 8));
  ASSERT_TRUE(SaveKeyedFile("other.dat", "<add_clip_p_missing.clp>five", key, 8));
  tilebox::test::ScratchFolder::Write("plain.txt", "a   b\tc \\n d\n<br>\ne");
  AFileView view(&screen, 0, 0, 0, 400, arrow.get(), arrow.get(), arrow.get(), track.get(), nullptr, "page.dat",
                 key, nullptr, 3, true, 0, 0, 0, 0, 0, false);
  auto text = [&] {
    std::string out;
    for (const AScrollString& line : view.scrollText->lines) {
      if (!out.empty()) out += '|';
      for (const AScrollWord& w : line.words) out += (w.text.empty() ? "{}" : w.text) + " ";
    }
    return out;
  };
  EXPECT_TRUE(view.pixelScrolling);
  EXPECT_EQ(text(), "one two three |four ");  // line feeds are blanks; alignment 1 whatever was asked
  EXPECT_EQ(view.scrollText->lines[0].alignment, 1);

  view.LoadKeyed("other.dat", key);
  EXPECT_EQ(view.scrollText->pictures.size(), 1u);
  view.ScrollTo(3);
  view.LoadKeyed("page.dat", key);  // the second page starts afresh, from its top
  EXPECT_TRUE(view.scrollText->pictures.empty());
  EXPECT_EQ(view.position, view.scrollText->TotalHeight() - view.scrollText->height);
  view.LoadKeyed("page.dat", "wrongkey");
  EXPECT_EQ(text(), "Invalid file ");
  view.LoadKeyed("missing.dat", key);
  EXPECT_EQ(text(), "Invalid file ");
  EXPECT_TRUE(view.scrollText->shadowOn);

  view.LoadPlain("plain.txt");
  EXPECT_EQ(text(), "a b c |{} d |{} e ");  // a break leaves a blank before the next paragraph
  EXPECT_EQ(view.fileName, "plain.txt");
  EXPECT_TRUE(view.key.empty());
  view.LoadPlain("");
  EXPECT_EQ(text(), "Invalid file name ");
  view.LoadPlain("nothing.txt");
  EXPECT_EQ(view.fileName, "Invalid file name");
}

}  // namespace
