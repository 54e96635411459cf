// The generator's drawing helpers: frame pairs that give back the mask, keyed sprites, font errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "tools/generator/Canvas.h"
#include "tools/generator/FramePair.h"

namespace tilebox::generator {
namespace {

// Checks pixel by pixel how a partly transparent picture becomes opaque frames, and how a missing
// font is reported. Both picture tests start from this disc, whose 0.8 fill leaves clear, partly
// covered and edge pixels to compare. The font test changes the shared font folder and must put it
// back.
Image SoftDisc() {
  Canvas c(24, 24);
  c.Ellipse(12, 12, 9, 9);
  c.SetColor(palette::kPieces[2], 0.8);
  cairo_fill(c.Cr());
  return c.ToImage();
}

TEST(FramePair, DifferenceOfTheTwoFramesIsTheMask) {
  Image picture = SoftDisc();
  ClipSpec clip = FramePairClip("clp/x.clp", picture);
  ASSERT_EQ(clip.images.size(), 2u);
  EXPECT_TRUE(clip.sequences.empty());
  const Image& black = clip.images[0].image;
  const Image& white = clip.images[1].image;
  for (std::size_t i = 0; i < picture.argb.size(); ++i) {
    int alpha = int(picture.argb[i] >> 24);
    int minDiff = 255;
    // Over white a channel gains what the picture lets through: alpha 204 should leave a
    // difference of 51 between the frames. The tolerance of 1 allows for rounding.
    for (int shift : {0, 8, 16}) {
      int b = int((black.argb[i] >> shift) & 0xFF), w = int((white.argb[i] >> shift) & 0xFF);
      minDiff = std::min(minDiff, w - b);
    }
    ASSERT_NEAR(minDiff, 255 - alpha, 1) << "pixel " << i;
    ASSERT_EQ(black.argb[i] >> 24, 0xFFu);
  }
}

TEST(KeyedOn, KeyExactlyWhereTransparentAndNowhereElse) {
  Image picture = SoftDisc();
  // Row 12, column 12 is inside the disc. Its alpha is full, so the result must differ from the
  // key or this pixel would count as transparent.
  picture.argb[12 * 24 + 12] = 0xFFFF00FF;  // art that happens to be the key colour
  Image keyed = KeyedOn(picture, palette::kDusk, palette::kKeyMagenta);
  for (std::size_t i = 0; i < picture.argb.size(); ++i) {
    // The cut is at alpha 110: 109 becomes the key, 110 stays art.
    bool transparent = (picture.argb[i] >> 24) < 110;
    EXPECT_EQ((keyed.argb[i] & 0xFFFFFF) == palette::kKeyMagenta, transparent) << "pixel " << i;
    EXPECT_EQ(keyed.argb[i] >> 24, 0xFFu);
  }
}

TEST(Fonts, MissingFontFileNamesTheFile) {
  std::string saved = FontFolder();
  SetFontFolder("/nonexistent-fonts");
  try {
    Canvas c(10, 10);
    c.Measure("A", Face::SerifBoldItalic, 12);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent-fonts/LiberationSerif-BoldItalic.ttf"),
              std::string::npos);
  }
  // Lettering below needs the real fonts again, and shows that the earlier failure does not stick.
  SetFontFolder(saved);
  Canvas c(60, 30);
  c.Lettering(4, 24, "Ag", Face::SansBold, 20, LetterStyle{});
  Image img = c.ToImage();
  EXPECT_TRUE(std::any_of(img.argb.begin(), img.argb.end(), [](std::uint32_t p) { return p >> 24 == 255; }));
}

}  // namespace
}  // namespace tilebox::generator
