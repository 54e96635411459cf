// Drawing of laid-out mark-up lines: start lines and pixel offsets, alignments, pictures, tabs, shadows.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "screens/MarkupFixtures.h"

namespace {

using tilebox::testing::FixedPitchText;
using tilebox::testing::SolidPicture;

// Puts hand-built lines into a text object, renders them and compares single canvas pixels, so a
// wrong offset shows without any layout code taking part. PictureWord and LineOf make the lines,
// flat-coloured pictures entered in the table by name give them visible content, and Render draws
// from a start position. The shadow test instead runs mark-up through AScrollText and compares two
// finished canvases. The background colour here must match the one Render clears to, since a pixel
// of this colour counts as empty throughout.
constexpr int kBack = 0xFFFFFF;

// The word's text holds the picture's key in the table, not text to print. The width is set by
// hand because no layout runs, and it decides where the next word starts.
AScrollWord PictureWord(const std::string& name, int width) {
  AScrollWord w;
  w.isPicture = true;
  w.text = name;
  w.width = width;
  return w;
}

// The line width is separate from the widths of the words, so a test can make them disagree and
// see which one places the line. Vertical mode 0 leaves pictures at the top of the line.
AScrollString LineOf(std::vector<AScrollWord> words, int height, int alignment = 0, int width = 0) {
  AScrollString s;
  s.words = std::move(words);
  s.height = height;
  s.alignment = alignment;
  s.width = width;
  s.verticalMode = 0;
  return s;
}

bool AllBackground(const OBitmap& b) {
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) {
      if (b.GetPixel(x, y) != kBack) return false;
    }
  }
  return true;
}

TEST(MarkupDrawing, NothingToDrawStillClearsAndRepaints) {
  FixedPitchText t(60, 40);
  // Another colour first, so that a white canvas afterwards proves that Render cleared it.
  t.canvas->fillColor = 0x123456;
  t.canvas->Fill();
  t.drawnVisible = true;
  t.Render(0, false);
  EXPECT_TRUE(AllBackground(*t.canvas));
  EXPECT_FALSE(t.drawnVisible);
  EXPECT_EQ(t.canvas->keyColor, kBack);

  auto a = SolidPicture(10, 10, 0xFF0000);
  t.AddPicture("a", a.get());
  t.lines.push_back(LineOf({PictureWord("a", 10)}, 10));
  t.drawnVisible = true;
  t.Render(1, false);  // beyond the last line
  EXPECT_TRUE(AllBackground(*t.canvas));
  EXPECT_FALSE(t.drawnVisible);
  // The same line does draw from a valid start, so the blank canvas above came from the start
  // index and not from the picture.
  t.Render(0, false);
  EXPECT_EQ(t.canvas->GetPixel(0, 0), 0xFF0000);
}

TEST(MarkupDrawing, PixelOffsetsStartAtTheLineAboveThem) {
  FixedPitchText t(40, 40);
  auto a = SolidPicture(10, 20, 0xAA0000), b = SolidPicture(10, 20, 0x00BB00);
  t.AddPicture("a", a.get());
  t.AddPicture("b", b.get());
  t.lines.push_back(LineOf({PictureWord("a", 10)}, 20));
  t.lines.push_back(LineOf({PictureWord("b", 10)}, 20));
  // Lines at 0 and 22 (the spacing is 2); the top row of the canvas shows the offset's row.
  struct {
    int start;
    int row0;
    int row1;
  } cases[] = {{0, 0xAA0000, 0xAA0000},   {-5, 0xAA0000, 0xAA0000}, {10, 0xAA0000, 0xAA0000},
               {19, 0xAA0000, kBack},     {21, kBack, 0x00BB00},    {22, 0x00BB00, 0x00BB00},
               {30, 0x00BB00, 0x00BB00},  {500, kBack, kBack}};  // beyond: the last line, far above
  // With offset 19 the canvas shows rows 19 and 20: the last row of the first picture, then the
  // first spacing row. With 21 it shows the last spacing row and then row 22, where the second
  // picture begins. A negative offset draws like 0, and 500 puts the second line at 22 - 500 =
  // -478, above the canvas.
  for (const auto& c : cases) {
    t.Render(c.start, true);
    EXPECT_EQ(t.canvas->GetPixel(0, 0), c.row0) << c.start;
    EXPECT_EQ(t.canvas->GetPixel(0, 1), c.row1) << c.start;
  }
  t.Render(1, false);
  EXPECT_EQ(t.canvas->GetPixel(0, 0), 0x00BB00);
  EXPECT_EQ(t.canvas->GetPixel(0, 22), kBack);
}

TEST(MarkupDrawing, AlignmentsPlaceWideLines) {
  FixedPitchText t(100, 30);
  auto wide = SolidPicture(120, 10, 0x00FF00);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) wide->SetPixel(x, y, 0xFF0000);  // the left end is red
  }
  t.AddPicture("wide", wide.get());
  struct {
    int alignment;
    int indent;
    int x;
    int color;
  } cases[] = {
      {2, 0, 0, 0x00FF00},  // centred: starts 10 left of the edge, so the red end is cut off
      {2, 0, 99, 0x00FF00}, {0, 0, 0, 0xFF0000}, {4, 7, 7, 0xFF0000}, {4, 7, 6, kBack}, {5, 0, 0, 0xFF0000},
  };
  // Centring gives (100 - 120) / 2 = -10, so column 0 shows picture column 10, the first green
  // one. Alignment 4 would put the left end at 100 - 120 = -20 but the line is held at its indent:
  // red starts at 7 and column 6 stays empty.
  for (const auto& c : cases) {
    t.lines.clear();
    t.lines.push_back(LineOf({PictureWord("wide", 120)}, 10, c.alignment, 120));
    t.lines.back().indent = c.indent;
    t.Render(0, false);
    EXPECT_EQ(t.canvas->GetPixel(c.x, 0), c.color) << c.alignment << " at " << c.x;
  }
  // A narrow centred line: (100 - 40) / 2.
  auto narrow = SolidPicture(20, 10, 0x0000FF);
  t.AddPicture("n", narrow.get());
  t.lines.clear();
  // The line says 40 while its picture is 20 wide. Starting at 30 rather than 40 shows that the
  // line's width does the centring.
  t.lines.push_back(LineOf({PictureWord("n", 20)}, 10, 2, 40));
  t.Render(0, false);
  EXPECT_EQ(t.canvas->GetPixel(29, 0), kBack);
  EXPECT_EQ(t.canvas->GetPixel(30, 0), 0x0000FF);
}

TEST(MarkupDrawing, PicturesSitByTheLinesVerticalMode) {
  FixedPitchText t(50, 50);
  auto p = SolidPicture(10, 10, 0x0000FF);
  t.AddPicture("p", p.get());
  struct {
    bool lower;
    int mode;
    int top;
  } cases[] = {{true, 1, 30}, {true, 2, 15}, {true, 0, 0}, {false, 1, 0}, {false, 2, 0}};
  // A 10 high picture in a 40 high line has 30 rows to spare: mode 1 puts it at 30, mode 2 at 30 /
  // 2 = 15 and mode 0 at 0. Without pictureLower it stays at the top whatever the mode.
  for (const auto& c : cases) {
    t.lines.clear();
    t.lines.push_back(LineOf({PictureWord("p", 10)}, 40));
    t.lines.back().pictureLower = c.lower;
    t.lines.back().verticalMode = c.mode;
    t.Render(0, false);
    EXPECT_EQ(t.canvas->GetPixel(0, c.top), 0x0000FF) << c.mode;
    // A picture at row 0 has no row above it to check.
    if (c.top > 0) {
      EXPECT_EQ(t.canvas->GetPixel(0, c.top - 1), kBack) << c.mode;
    }
  }
}

TEST(MarkupDrawing, TabsAndGapsAdvanceTheWords) {
  FixedPitchText t(200, 20);
  auto p = SolidPicture(10, 10, 0x0000FF);
  t.AddPicture("p", p.get());
  AScrollWord tab;
  tab.text = "\t";
  tab.style = t.style;
  tab.width = 50;
  AScrollWord empty;
  empty.style = t.style;
  // A tab then an empty word: exactly five blanks (10 each), no gap after either.
  t.lines.push_back(LineOf({tab, empty, PictureWord("p", 10), PictureWord("p", 10)}, 10));
  // The tab covers columns 0 to 49, the first picture 50 to 59, the gap of 7 covers 60 to 66, and
  // the second picture starts at 67.
  t.lines.back().gap = 7;
  t.Render(0, false);
  EXPECT_EQ(t.canvas->GetPixel(49, 0), kBack);
  EXPECT_EQ(t.canvas->GetPixel(50, 0), 0x0000FF);
  EXPECT_EQ(t.canvas->GetPixel(59, 0), 0x0000FF);
  EXPECT_EQ(t.canvas->GetPixel(60, 0), kBack);  // then the picture's width and the gap
  EXPECT_EQ(t.canvas->GetPixel(67, 0), 0x0000FF);
  // A picture no longer in the table draws nothing.
  t.pictures.clear();
  // The line still holds its picture words; the names are looked up while drawing, so they now
  // lead to nothing.
  t.Render(0, false);
  EXPECT_TRUE(AllBackground(*t.canvas));
}

// Columns and rows of pixels that are not the background.
struct Extent {
  int right = -1;
  int bottom = -1;
  int shadowPixels = 0;
};

// Bounds are inclusive and take in any colour but the background, so blended glyph edges count
// too. The shadow count takes exact matches only. Both bounds stay at -1 on an empty canvas.
Extent Measure(const OBitmap& b, int shadow) {
  Extent e;
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) {
      const int c = b.GetPixel(x, y);
      if (c == kBack) continue;
      e.right = std::max(e.right, x);
      e.bottom = std::max(e.bottom, y);
      if (c == shadow) ++e.shadowPixels;
    }
  }
  return e;
}

TEST(MarkupDrawing, ShadowLiesOnePixelRightAndBelowUnderTheGlyphs) {
  TextStyle s = tilebox::DefaultMarkupStyle();
  s.size = 30;
  s.textColor = 0x0000C0;
  const int shadow = 0x303030;
  AScrollText plain(&s, 0, 0, 200, 60, "<left>IHI", 0, false, shadow);
  // Only the shadow switch differs between the two. Both get the shadow colour, so a count of 0 in
  // the plain one shows that the colour alone draws nothing.
  AScrollText shaded(&s, 0, 0, 200, 60, "<left>IHI", 0, true, shadow);
  const Extent a = Measure(*plain.canvas, shadow);
  const Extent b = Measure(*shaded.canvas, shadow);
  ASSERT_GT(a.right, 10);
  EXPECT_EQ(a.shadowPixels, 0);
  EXPECT_EQ(b.right, a.right + 1);
  EXPECT_EQ(b.bottom, a.bottom + 1);
  EXPECT_GT(b.shadowPixels, 10);
  // The glyphs lie over the shadow: where the plain text has its text colour, so has the shaded.
  int covered = 0, kept = 0;
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 200; ++x) {
      // Only pixels of the full text colour are compared; edge pixels blend with what lies below
      // them, which the shadow changes.
      if (plain.canvas->GetPixel(x, y) != s.textColor) continue;
      ++covered;
      if (shaded.canvas->GetPixel(x, y) == s.textColor) ++kept;
    }
  }
  // Keeps the next check from passing as 0 == 0 when no glyph was drawn.
  EXPECT_GT(covered, 20);
  EXPECT_EQ(kept, covered);
  EXPECT_EQ(shaded.canvas->keyColor, kBack);
}

TEST(MarkupDrawing, ClearCanvasTakesTheStylesBackground) {
  FixedPitchText t(20, 20);
  TextStyle s = t.style;
  s.backColor = 0x102030;
  t.SetStyle(s, 0);
  // Clears without drawing, so the colour must come from the style just set; the key colour is
  // checked after the Render that follows.
  t.ClearCanvas();
  EXPECT_EQ(t.canvas->GetPixel(5, 5), 0x102030);
  t.Render(0, false);
  EXPECT_EQ(t.canvas->keyColor, 0x102030);
}

}  // namespace
