// Tests of text drawing and measuring on pictures with the global text style.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "engine/Bitmap.h"
#include "platform/TextRasterizer.h"

namespace {

// Sets the global style for one test and puts the start values back afterwards.
class TextTest : public ::testing::Test {
 protected:
  void SetUp() override { textStyle = TextStyle{}; }
  void TearDown() override { textStyle = TextStyle{}; }

  static void Face(const char* name) {
    std::memset(textStyle.faceName, 0, sizeof textStyle.faceName);
    std::strncpy(textStyle.faceName, name, sizeof textStyle.faceName - 1);
  }

  static int Width(OBitmap& b, const char* text) {
    int w = -1, h = -1;
    EXPECT_TRUE(b.GetTextExtent(text, w, h)) << text;
    return w;
  }

  // The box of pixels that differ from `background`; false when none does.
  static bool InkBox(const OBitmap& b, int background, RECT& box) {
    box = RECT{b.Width(), b.Height(), -1, -1};
    for (int y = 0; y < b.Height(); ++y) {
      for (int x = 0; x < b.Width(); ++x) {
        if (b.GetPixel(x, y) == background) continue;
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x + 1);
        box.bottom = std::max(box.bottom, y + 1);
      }
    }
    return box.right > 0;
  }
};

TEST_F(TextTest, PixelHeightIsPointsAtNinetySixDotsPerInch) {
  struct Case {
    int points, pixels;
  } cases[] = {{10, 13}, {9, 12}, {12, 16}, {11, 15}, {14, 19}, {0, 0}, {-10, -13}};
  for (const Case& c : cases) EXPECT_EQ(platform::FontPixelHeight(c.points), c.pixels) << c.points;
}

TEST_F(TextTest, TextLandsInsideItsCellWithItsTopOneRowUp) {
  OBitmap canvas(200, 60, nullptr);
  canvas.fillColor = 0x808080;
  canvas.Fill();
  textStyle.textColor = 0x000000;
  textStyle.backColor = 0xFFFFFF;
  int w = 0, h = 0;
  ASSERT_TRUE(canvas.GetTextExtent("Hello", w, h));
  EXPECT_GT(w, 20);
  EXPECT_GE(h, 13);  // at least the em height of 10 points
  EXPECT_LT(h, 20);

  canvas.TextOut("Hello", 10, 20);
  // The cell is filled with the background colour: the changed pixels form exactly the cell,
  // one row higher than asked for.
  RECT cell;
  ASSERT_TRUE(InkBox(canvas, 0x808080, cell));
  EXPECT_EQ(cell.left, 10);
  EXPECT_EQ(cell.top, 19);
  EXPECT_EQ(cell.right, 10 + w);
  EXPECT_EQ(cell.bottom, 19 + h);
  // The glyphs themselves lie inside the cell, in the text colour and shades towards white.
  int dark = 0;
  for (int y = cell.top; y < cell.bottom; ++y) {
    for (int x = cell.left; x < cell.right; ++x) {
      const int p = canvas.GetPixel(x, y);
      const int r = p >> 16, g = (p >> 8) & 255, b = p & 255;
      ASSERT_TRUE(r == g && g == b) << std::hex << p;
      dark += r < 64;
    }
  }
  EXPECT_GT(dark, 20);

  // Drawn at y 0 the first row goes to the row above the picture, which belongs to none.
  OBitmap top(100, 30, nullptr);
  top.fillColor = 0x808080;
  top.Fill();
  top.TextOut("Hello", 0, 0);
  ASSERT_TRUE(InkBox(top, 0x808080, cell));
  EXPECT_EQ(cell.top, 0);
  EXPECT_EQ(cell.bottom, h - 1);
}

TEST_F(TextTest, TextIsClippedToThePicture) {
  OBitmap canvas(30, 12, nullptr);
  canvas.fillColor = 0x808080;
  canvas.Fill();
  textStyle.size = 20;
  canvas.TextOut("Clipped text", -7, -5);
  canvas.TextOut("More", 25, 10);
  canvas.TextOut("Gone", 500, -400);
  canvas.TextOut("", 0, 0);
  RECT box;
  ASSERT_TRUE(InkBox(canvas, 0x808080, box));
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.top, 0);
  // A neighbour in the same section is left alone.
  auto* section = new DibSection;
  ASSERT_TRUE(section->Create(60, 20));
  OBitmap left(30, 20, section), right(30, 20, section);
  right.fillColor = 0x123456;
  right.Fill();
  left.TextOut("A rather long line", 0, 5);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 30; ++x) ASSERT_EQ(right.GetPixel(x, y), 0x123456);
  }
}

TEST_F(TextTest, ExtentGrowsWithSizeAndWeight) {
  OBitmap canvas(10, 10, nullptr);
  int w10 = 0, h10 = 0, w20 = 0, h20 = 0;
  ASSERT_TRUE(canvas.GetTextExtent("Measure me", w10, h10));
  textStyle.size = 20;
  ASSERT_TRUE(canvas.GetTextExtent("Measure me", w20, h20));
  EXPECT_GT(w20, w10 * 3 / 2);
  EXPECT_GT(h20, h10 * 3 / 2);

  textStyle.size = 12;
  const int plain = Width(canvas, "Bold Words");
  textStyle.flags = 1;
  EXPECT_GT(Width(canvas, "Bold Words"), plain);
  textStyle.flags = 0;

  // An empty text has no width but the font's height.
  int w = -1, h = -1;
  ASSERT_TRUE(canvas.GetTextExtent("", w, h));
  EXPECT_EQ(w, 0);
  EXPECT_GT(h, 10);

  // Monospaced: every character as wide as the next.
  Face("Courier New");
  EXPECT_EQ(Width(canvas, "iiii"), Width(canvas, "MMMM"));
  Face("Times New Roman");
  EXPECT_NE(Width(canvas, "iiii"), Width(canvas, "MMMM"));
}

TEST_F(TextTest, UnknownFacesFallBackToSans) {
  OBitmap canvas(10, 10, nullptr);
  const int sans = Width(canvas, "Fallback text");
  for (const char* face : {"No Such Face", "", "../../etc/passwd", "arial"}) {
    Face(face);
    EXPECT_EQ(Width(canvas, "Fallback text"), sans) << face;
  }
  // A face name filling all 32 bytes without an end is read up to its size.
  std::memset(textStyle.faceName, 'x', sizeof textStyle.faceName);
  EXPECT_EQ(Width(canvas, "Fallback text"), sans);
}

TEST_F(TextTest, NoPixelsMeansNothingDrawnAndNoExtent) {
  OBitmap empty;
  int w = 7, h = 9;
  EXPECT_FALSE(empty.GetTextExtent("x", w, h));
  EXPECT_EQ(w, 7);
  EXPECT_EQ(h, 9);
  empty.TextOut("x", 0, 0);  // must not crash
  OBitmap canvas(10, 10, nullptr);
  EXPECT_FALSE(canvas.GetTextExtent(nullptr, w, h));
}

}  // namespace
