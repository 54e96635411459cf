// Tests of AClipString: layout and its random draws, fly-in, tremble, hiding and the explosion's particles.
#include "engine/ClipString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/Star.h"
#include "tests/engine/ScreenFixtures.h"

namespace {

using tilebox::Rand;
using tilebox::testing::HeadlessScreenHost;
using tilebox::testing::Looks;

// Runs text labels on a headless screen and checks where their letters stand, how they move and
// when they count as gone. A label places its letters as clips on the screen; the screen's Tick
// moves them, while the label's own Tick handles settling, trembling and fading, so most loops
// call both. Random layouts are checked by rewinding the shared generator to its state before the
// label was built and drawing the same numbers again, which ties these tests to the order of the
// draws.
constexpr int kCellW = 30, kCellH = 40;

class ClipStringTest : public ::testing::Test {
 protected:
  // The switch is global and several tests turn it off. Setting it on both before and after keeps
  // a test from passing its setting to the next, even when an ASSERT leaves it early.
  void SetUp() override { animationOn = true; }
  void TearDown() override { animationOn = true; }

  int Stars() const {
    int n = 0;
    for (const OClip* c : screen.clips) n += dynamic_cast<const AStar*>(c) != nullptr;
    return n;
  }

  // Whether the letter shows the picture of the font's glyph sequence.
  bool ShowsGlyph(const OClip* letter, int glyph) const {
    // Compares the shared picture record, not pixels: a copied picture points to the same record
    // as its original, so equal pointers prove which glyph it came from.
    return !letter->layers.empty() && letter->layers[0] != nullptr &&
           letter->layers[0]->data == font->sequences[static_cast<std::size_t>(glyph)]->frames[0]->data;
  }

  // The screen uses env.window and the labels in the tests use the screen, font and spark, so the
  // members have to outlive the labels and env has to come first.
  HeadlessScreenHost env;
  OEngine screen{&env.window, 0, 0, 800, 600};
  std::unique_ptr<OClip> font = Looks(39, 1, kCellW, kCellH);
  std::unique_ptr<OClip> spark = Looks(3, 4, 6, 6);
};

TEST_F(ClipStringTest, LayoutDrawsRaisesAndAdvancesInOrder) {
  tilebox::SeedRand(1234);
  const std::uint32_t start = tilebox::RandState();
  AClipString label(font.get(), &screen, 100, 200, "AB!", 5, false, spark.get(), 2);
  const std::uint32_t after = tilebox::RandState();

  // Back to the state the constructor started from; from here each Rand() has to repeat one of its
  // draws in the same order: sign, raise, advance.
  tilebox::SetRandState(start);
  const int glyphs[] = {10, 11, 37};
  int pen = 0, lowest = 0;
  ASSERT_EQ(label.letters.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const OClip* letter = label.letters[static_cast<std::size_t>(i)];
    // The sign is -1 or 0, so a letter is lifted by up to 7 or stays on the line, but never sinks:
    // y lies in 193 to 200. The two draws are separate statements because the order within one
    // expression would not be fixed.
    const int sign = Rand() % 2 - 1;
    const int raise = Rand() % 8;
    const int y = 200 + sign * raise;
    EXPECT_EQ(letter->x, 100 + pen) << i;
    EXPECT_EQ(letter->y, y) << i;
    EXPECT_EQ(letter->z, 5 + i) << "later letters lie further back";
    EXPECT_TRUE(ShowsGlyph(letter, glyphs[i])) << i;
    EXPECT_EQ(letter->width, kCellW) << "a letter has the font's size";
    // The tag packs the home position: a first letter at x 100 and y 197 has the tag 100 x 1000 +
    // 197 = 100197.
    EXPECT_EQ(letter->tag, (100 + pen) * 1000 + y);
    lowest = std::max(lowest, y);
    // With a gap of 2 the pen moves on by 22 to 26. The last letter advances it too, so the box is
    // wider than the letters.
    pen += 30 - 10 + 2 + Rand() % 5;
  }
  EXPECT_EQ(tilebox::RandState(), after) << "no other draws";
  EXPECT_EQ(label.boxWidth, kCellW + pen);
  EXPECT_EQ(label.boxHeight, lowest + kCellH - 200);
  EXPECT_FALSE(label.flyingIn);
}

TEST_F(ClipStringTest, BlanksLineBreaksAndUnknownCharacters) {
  AClipString label(font.get(), &screen, 10, 20, "a #\nZ", 0, false, spark.get(), 0);
  ASSERT_EQ(label.letters.size(), 3u) << "a blank and a line break make no letter";
  const OClip* a = label.letters[0];
  const OClip* hash = label.letters[1];
  const OClip* z = label.letters[2];
  EXPECT_TRUE(ShowsGlyph(a, 10)) << "lower case shares the capitals";
  EXPECT_TRUE(ShowsGlyph(hash, 0)) << "a character without a glyph shows sequence 0";
  // The letter a and the blank each advance the pen by at least 20 with a gap of 0, so the next
  // letter starts at least 40 further on.
  EXPECT_GE(hash->x - a->x, 2 * (30 - 10)) << "the blank advanced the pen";
  EXPECT_EQ(z->x, 10) << "the line break resets the pen";
  const double lowest = std::max(a->y, hash->y);
  // The second line starts one cell below the lowest letter of the first, and its own letter may
  // be raised by up to 7 from there.
  EXPECT_LE(z->y, lowest + kCellH);
  EXPECT_GE(z->y, lowest + kCellH - 7);
  EXPECT_EQ(label.boxY, 20);
}

TEST_F(ClipStringTest, FlyInStartsOnTheCircleAndSettlesAtHome) {
  tilebox::SeedRand(99);
  const std::uint32_t start = tilebox::RandState();
  AClipString label(font.get(), &screen, 300, 250, "GO", -10, true, spark.get(), 0);
  // Set before the hit tests, so that a miss during the flight cannot be put down to a label that
  // takes no clicks.
  label.clickable = true;
  tilebox::SetRandState(start);
  for (const OClip* letter : label.letters) {
    Rand();
    Rand();  // sign and raise
    const double a = (Rand() % 360) * std::numbers::pi / 180.0;
    int sx = Rand() % 2 - 1, sy = Rand() % 2 - 1;
    // The draw gives -1 or 0; turning 0 into 1 leaves the two signs. With an angle of 90 degrees
    // and sy = -1 the letter starts at about (-400, -500).
    if (sx == 0) sx = 1;
    if (sy == 0) sy = 1;
    EXPECT_DOUBLE_EQ(letter->x, sx * 800 * std::cos(a) - 400);
    EXPECT_DOUBLE_EQ(letter->y, sy * 800 * std::sin(a) + 300);
    ASSERT_EQ(letter->path.size(), 1u);
    EXPECT_EQ(letter->path.front().speed, 45);
    EXPECT_TRUE(letter->stopped) << "letters do not animate on their way";
    Rand();  // advance
  }
  EXPECT_TRUE(label.flyingIn);
  EXPECT_FALSE(label.HitTest(310, 260)) << "no hit while flying in, even over the box";

  // The limit of 200 ends the loop when a letter never lands; the check after it tells landing
  // from running out of ticks.
  for (int t = 0; t < 200 && label.flyingIn; ++t) {
    screen.Tick(30);
    label.Tick();
  }
  EXPECT_FALSE(label.flyingIn);
  for (const OClip* letter : label.letters) {
    int hx = 0, hy = 0;
    AClipString::GetLetterHome(letter, hx, hy);
    EXPECT_EQ(letter->x, hx);
    EXPECT_EQ(letter->y, hy);
  }
  EXPECT_TRUE(label.HitTest(310, 260));
  EXPECT_FALSE(label.HitTest(299, 260));

  animationOn = false;
  // The call asks for a flight, but the switch wins: the letters stand at their new place without
  // a tick.
  label.MoveTo(100, 100, 0, true, 0);
  EXPECT_FALSE(label.animated) << "with animations off a label never flies";
  EXPECT_EQ(label.letters[0]->x, 100);
}

// The letters as drawn leave out their glyphs' empty margins, and the box reaches past them; a
// shift moves the box, the letters on their way, their paths and their homes alike.
TEST_F(ClipStringTest, TheDrawnColumnsLeaveOutTheMarginsAndAShiftMovesAll) {
  constexpr int kKey = 0x00FF00, kFirst = 6, kLast = 23;  // the glyphs are drawn in columns 6 to 23
  // The margins and the key have to be set before the label is built, because a copied picture
  // takes over the key colour its original has at that moment.
  for (OClip* sequence : font->sequences) {
    for (OBitmap* frame : sequence->frames) {
      for (int y = 0; y < kCellH; ++y) {
        for (int x = 0; x < kCellW; ++x) {
          if (x < kFirst || x > kLast) frame->SetPixel(x, y, kKey);
        }
      }
      frame->SetKeyColor(kKey);
    }
  }
  AClipString label(font.get(), &screen, 100, 200, "AB", 0, true, spark.get(), 0);
  ASSERT_EQ(label.letters.size(), 2u);
  int homes[2][2] = {};
  for (int i = 0; i < 2; ++i) AClipString::GetLetterHome(label.letters[std::size_t(i)], homes[i][0], homes[i][1]);
  int left = 0, right = 0;
  ASSERT_TRUE(label.DrawnColumns(left, right));
  // The letters are still in flight here, so the columns are measured from the homes: the first
  // letter's home at 100 gives 106 as the left edge.
  EXPECT_EQ(left, homes[0][0] + kFirst);
  EXPECT_EQ(right, homes[1][0] + kLast);
  // The box ends 30 plus two advances from its left edge, the drawn part 23 plus one advance, so
  // they differ by 7 plus an advance of at least 20: 27 or more, above the 15 asked for.
  EXPECT_GT(label.boxX + label.boxWidth, right + kCellW / 2) << "the box reaches an advance past the letters";

  const double startX = label.letters[0]->x;
  label.ShiftBy(-17);
  EXPECT_EQ(label.boxX, 83);
  EXPECT_EQ(label.letters[0]->x, startX - 17);
  int shiftedLeft = 0, shiftedRight = 0;
  ASSERT_TRUE(label.DrawnColumns(shiftedLeft, shiftedRight));
  EXPECT_EQ(shiftedLeft, left - 17);
  EXPECT_EQ(shiftedRight, right - 17);
  // Landing at the shifted homes shows that the paths moved as well; a path left behind would lead
  // the letters to the old places.
  for (int t = 0; t < 200 && label.flyingIn; ++t) {
    screen.Tick(30);
    label.Tick();
  }
  ASSERT_FALSE(label.flyingIn);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(label.letters[std::size_t(i)]->x, homes[i][0] - 17) << "landed at the shifted home";
    EXPECT_EQ(label.letters[std::size_t(i)]->y, homes[i][1]);
  }

  AClipString blank(font.get(), &screen, 10, 10, " ", 0, false, spark.get(), 0);
  EXPECT_FALSE(blank.DrawnColumns(left, right)) << "a text of no letter shows nothing";
}

TEST_F(ClipStringTest, TheTrembleStaysNearHomeWithABoundedPath) {
  AClipString label(font.get(), &screen, 100, 100, "HELLO", 0, false, spark.get(), 0);
  // Puts the pointer over the label, whose box starts at (100, 100), which sets off the hover
  // tremble.
  env.host.SetCursorPos(120, 110);
  // One tick draws, per letter: two signs, two jitters and a speed, whether or not the
  // way-point is queued.
  auto drawsOneTick = [&] {
    // Records the state, ticks, then rewinds and makes the expected 5 x 5 = 25 draws. Equal states
    // mean the tick made just as many, and the generator goes on from there.
    const std::uint32_t start = tilebox::RandState();
    label.Tick();
    const std::uint32_t after = tilebox::RandState();
    tilebox::SetRandState(start);
    for (std::size_t i = 0; i < label.letters.size() * 5; ++i) Rand();
    return tilebox::RandState() == after;
  };
  EXPECT_TRUE(drawsOneTick());

  for (int t = 0; t < 500; ++t) {
    label.Tick();
    screen.Tick(30);
    for (const OClip* letter : label.letters) {
      // A way-point may be added on every tick, faster than a letter gets through them, so the
      // path needs a limit.
      ASSERT_LE(letter->path.size(), 4u) << "tick " << t;
      int hx = 0, hy = 0;
      AClipString::GetLetterHome(letter, hx, hy);
      // The jitter only goes left and up, by at most a third of a cell: 10 across and 13 up. The
      // 1e-3 allows for rounding along the path.
      ASSERT_GE(letter->x, hx - kCellW / 3 - 1e-3);
      ASSERT_LE(letter->x, hx + 1e-3);
      ASSERT_GE(letter->y, hy - kCellH / 3 - 1e-3);
      ASSERT_LE(letter->y, hy + 1e-3);
    }
  }
  EXPECT_TRUE(drawsOneTick()) << "the same draws with a full path";
  // Letters that had stopped moving would pass all the bounds above, so at least one has to be
  // away from home.
  bool moved = false;
  for (const OClip* letter : label.letters) {
    int hx = 0, hy = 0;
    AClipString::GetLetterHome(letter, hx, hy);
    moved = moved || letter->x != hx || letter->y != hy;
  }
  EXPECT_TRUE(moved) << "the letters still tremble";

  // Once the pointer has left, a single label tick puts the letters home and empties their paths,
  // with no screen tick between.
  env.host.SetCursorPos(700, 500);
  label.Tick();
  for (const OClip* letter : label.letters) {
    int hx = 0, hy = 0;
    AClipString::GetLetterHome(letter, hx, hy);
    EXPECT_EQ(letter->x, hx);
    EXPECT_EQ(letter->y, hy);
    EXPECT_TRUE(letter->path.empty());
  }

  // With jitter set the label trembles without the pointer. The screen is not ticked here, so
  // nothing uses up the way-points and the limit alone holds the path at 4.
  label.hoverJitter = false;
  label.jitter = true;
  for (int t = 0; t < 100; ++t) label.Tick();
  for (const OClip* letter : label.letters) EXPECT_LE(letter->path.size(), 4u);
}

TEST_F(ClipStringTest, ExplosionParticleCountsAndFade) {
  struct Case {
    const char* text;
    bool animations;
    bool sparkHasSequences;
    int perLetter;
  };
  // The longer the text, the fewer particles per letter, though the total still grows: 5 x 15 =
  // 75, 10 x 11 = 110, 15 x 10 = 150 and 25 x 9 = 225.
  const Case cases[] = {
      {"ABCDE", true, true, 15},                      // 7 + 0.2 x 40
      {"ABCDEFGHIJ", true, true, 11},                 // 3 + 8
      {"ABCDEFGHIJKLMNO", true, true, 10},            // 2 + 8
      {"ABCDEFGHIJKLMNOPQRSTUVWXY", true, true, 9},   // 1 + 8
      {"ABCDE", false, true, 0},
      {"ABCDE", true, false, 0},                      // a spark of frames only makes none
  };
  std::unique_ptr<OClip> frameSpark = Looks(1, 3, 6, 6);
  for (const Case& c : cases) {
    // A screen of its own for each case keeps the stars of one from being counted in the next. It
    // is declared before the label, so the label is destroyed first.
    OEngine s(&env.window, 0, 0, 800, 600);
    animationOn = true;
    AClipString label(font.get(), &s, 100, 100, c.text, 0, false, c.sparkHasSequences ? spark.get() : frameSpark.get(), 0);
    animationOn = c.animations;
    label.Explode();
    int stars = 0;
    for (const OClip* clip : s.clips) {
      const auto* star = dynamic_cast<const AStar*>(clip);
      // The letters are on the screen as well and are passed over.
      if (star == nullptr) continue;
      ++stars;
      EXPECT_EQ(star->z, -100000);
      EXPECT_EQ(star->transparency, 70);
      EXPECT_EQ(star->alphaStep, -15);
      EXPECT_TRUE(star->randomFrame);
      EXPECT_TRUE(star->vx == 0.5 || star->vx == 0 || star->vx == -0.5) << star->vx;
      EXPECT_TRUE(star->vy == 0.5 || star->vy == 0 || star->vy == -0.5) << star->vy;
    }
    EXPECT_EQ(stars, c.perLetter * static_cast<int>(label.letters.size())) << c.text;

    int ticks = 0;
    while (label.shown && ticks < 50) {
      label.Tick();
      ++ticks;
    }
    // Twelve ticks bring alpha from 0 to 240; the thirteenth would give 260, is held at 255 and
    // ends the label.
    EXPECT_EQ(ticks, 13) << "20 per tick up to 255";
    EXPECT_EQ(label.alpha, 255);
    EXPECT_TRUE(label.IsGone());
  }
}

TEST_F(ClipStringTest, HidingFliesAwayOrVanishes) {
  AClipString flying(font.get(), &screen, 300, 300, "BYE", 0, true, spark.get(), 0);
  // The letters would still be at their fly-in starts, which may lie off the screen. Placing them
  // at (300, 300) without a path makes the flight away begin in view.
  for (OClip* letter : flying.letters) {
    letter->path.clear();
    letter->x = 300;
    letter->y = 300;
  }
  flying.Hide();
  EXPECT_TRUE(flying.flyingIn);
  EXPECT_FALSE(flying.hoverJitter);
  for (const OClip* letter : flying.letters) {
    EXPECT_GE(std::fabs(letter->vx), 30);
    EXPECT_LE(std::fabs(letter->vx), 39);
    EXPECT_GE(std::fabs(letter->vy), 30);
    EXPECT_LE(std::fabs(letter->vy), 39);
  }
  EXPECT_FALSE(flying.IsGone());
  int ticks = 0;
  // Only the screen is ticked: IsGone is answered from where the letters are and needs no tick of
  // the label.
  while (!flying.IsGone() && ticks < 100) {
    screen.Tick(30);
    ++ticks;
  }
  EXPECT_TRUE(flying.IsGone());
  EXPECT_LT(ticks, 20);

  AClipString vanishing(font.get(), &screen, 100, 100, "NOW", 0, true, spark.get(), 0);
  // Switched off only now, so the label was still built with a fly-in and Hide alone meets the
  // switch: it hides the letters at once, with no flight or fade.
  animationOn = false;
  vanishing.Hide();
  EXPECT_FALSE(vanishing.shown);
  for (const OClip* letter : vanishing.letters) EXPECT_FALSE(letter->visible);
  EXPECT_TRUE(vanishing.IsGone());

  vanishing.Show();
  EXPECT_TRUE(vanishing.shown);
  EXPECT_EQ(vanishing.alpha, 0);
  for (const OClip* letter : vanishing.letters) EXPECT_TRUE(letter->visible);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(ShowsGlyph(vanishing.letters[i], AClipString::GlyphOf("NOW"[i]))) << "shown again, letter " << i;
  }

  // The letters of the first label are still in the list, so the difference is checked, not an
  // empty screen.
  const std::size_t before = screen.clips.size();
  vanishing.Clear();
  EXPECT_EQ(screen.clips.size(), before - 3);
}

// The letters of a hidden text fly off and, once they have left the screen for good, stop there
// hidden and rest: the screen presents nothing more and walks them no longer. The text stays gone
// and takes no click; shown again, its letters show.
TEST_F(ClipStringTest, AHiddenTextsLettersStopOnceGoneAndRest) {
  // In this mode a tick with nothing changed should present nothing, which the count of presents
  // below relies on.
  screen.redrawMode = kRedrawDirty;
  screen.Show(nullptr);
  screen.RedrawAll();
  AClipString banner(font.get(), &screen, 300, 300, "GONE", 0, true, spark.get(), 0);
  banner.clickable = true;
  for (int tick = 0; tick < 200 && banner.flyingIn; ++tick) {
    banner.Tick();
    screen.Tick(30);
  }
  ASSERT_FALSE(banner.flyingIn);
  banner.Hide();
  int ticks = 0;
  const auto stopped = [&] {
    return std::all_of(banner.letters.begin(), banner.letters.end(),
                       [](const OClip* l) { return l->vx == 0 && l->vy == 0 && !l->visible; });
  };
  for (; ticks < 100 && !stopped(); ++ticks) {
    banner.Tick();
    screen.Tick(30);
  }
  ASSERT_TRUE(stopped()) << "the letters fly on";
  EXPECT_TRUE(banner.IsGone());
  // One more tick lets the hiding of the last letters reach the display before the presents are
  // counted.
  screen.Tick(30);
  const int presents = env.host.PresentCount();
  for (int tick = 0; tick < 20; ++tick) {
    banner.Tick();
    screen.Tick(30);
  }
  EXPECT_EQ(env.host.PresentCount(), presents);
  for (const OClip* letter : banner.letters) {
    // Resting letters are no longer walked by the screen, and drawnVisible tells that the last
    // drawing already left them out.
    EXPECT_NE(letter->resting, 0);
    EXPECT_FALSE(letter->drawnVisible);
  }
  EXPECT_TRUE(banner.IsGone());
  EXPECT_TRUE(banner.flyingIn) << "stopped letters are not settled";
  EXPECT_FALSE(banner.HitTest(banner.boxX + 5, banner.boxY + 5));

  banner.Show();
  // The label's tick has to come before the screen's: it puts the letters home and ends the
  // flight, which lets the hit test succeed, and the screen then draws them there.
  banner.Tick();  // the pointer is away: the letters go home
  screen.Tick(30);
  for (const OClip* letter : banner.letters) {
    EXPECT_TRUE(letter->visible);
    EXPECT_TRUE(letter->drawnVisible);
  }
  EXPECT_TRUE(banner.HitTest(banner.boxX + 5, banner.boxY + 5));
}

}  // namespace
