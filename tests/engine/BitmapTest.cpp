// Tests of OBitmap: section layout, blits, fills, key colours, sharing, scaled copies and masks.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "engine/Bitmap.h"

namespace {

// A picture of w x h in its own section whose pixel (x, y) has a colour made from its position.
std::unique_ptr<OBitmap> Pattern(int w, int h) {
  auto b = std::make_unique<OBitmap>(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) b->SetPixel(x, y, (x << 16) | (y << 8) | 0x40);
  }
  return b;
}

TEST(BitmapTest, SectionLayoutIsBottomUpWithPaddedRowsAndOneSpareRow) {
  for (int w : {1, 2, 3, 4, 5, 10, 801}) {
    DibSection s;
    ASSERT_TRUE(s.Create(w, 7));
    EXPECT_EQ(s.stride, ((w * 24 + 31) & ~31) / 8) << w;
    EXPECT_EQ(s.stride % 4, 0);
  }

  OBitmap b(5, 3, nullptr);
  ASSERT_TRUE(b.HasPixels());
  const DibSection* s = b.data->section;
  EXPECT_EQ(s->width, 5);
  EXPECT_EQ(s->height, 3);
  EXPECT_EQ(s->stride, 16);
  EXPECT_EQ(b.RowStep(), -16);
  // Picture row y sits at memory row h - 1 - y; the section has a fourth row that stays clear.
  b.SetPixel(1, 0, 0x112233);
  const std::uint8_t* top = s->bits + 2 * 16 + 3;
  EXPECT_EQ(top[0], 0x33);
  EXPECT_EQ(top[1], 0x22);
  EXPECT_EQ(top[2], 0x11);
  b.SetPixel(4, 2, 0xABCDEF);
  EXPECT_EQ(s->bits[12], 0xEF);
  EXPECT_EQ(b.GetBits(), s->bits);
  for (int i = 0; i < s->stride; ++i) EXPECT_EQ(s->bits[3 * 16 + i], 0) << i;
  EXPECT_EQ(b.GetPixel(2, 1), 0xFFFFFF);  // created filled with the fill colour
}

TEST(BitmapTest, PicturesShareASectionSideBySide) {
  auto* section = new DibSection;
  ASSERT_TRUE(section->Create(10, 4));
  auto a = std::make_unique<OBitmap>(4, 4, section);
  auto b = std::make_unique<OBitmap>(6, 2, section);
  EXPECT_EQ(a->data->sectionX, 0);
  EXPECT_EQ(b->data->sectionX, 4);
  EXPECT_EQ(section->nextX, 10);
  EXPECT_EQ(section->users, 2);
  b->SetPixel(0, 1, 0x010203);  // bottom row of the shorter picture: memory row 0
  EXPECT_EQ(section->bits[12], 0x03);
  EXPECT_EQ(b->GetBits(), section->bits + 12);

  // No room left: refused, the section untouched.
  OBitmap c(1, 1, section);
  EXPECT_TRUE(c.failed);
  EXPECT_EQ(section->users, 2);

  a.reset();
  EXPECT_EQ(section->users, 1);
  b.reset();  // the last picture takes the section with it (checked by the sanitizer builds)
}

TEST(BitmapTest, BadSizesAreRefusedWithoutMemory) {
  struct Case {
    int w, h;
  } cases[] = {{0, 5},     {5, 0},     {-1, 5},        {5, -3},
               {16385, 1}, {1, 16385}, {16384, 16384}, {-2147483647 - 1, 1}};
  for (const Case& c : cases) {
    OBitmap b(c.w, c.h, nullptr);
    EXPECT_TRUE(b.failed) << c.w << "x" << c.h;
    EXPECT_FALSE(b.HasPixels());
    EXPECT_EQ(b.data->section, nullptr);
    DibSection s;
    EXPECT_FALSE(s.Create(c.w, c.h));
    EXPECT_EQ(s.bits, nullptr);
  }
  OBitmap ok(16384, 4, nullptr);
  EXPECT_FALSE(ok.failed);
  // Creating again after a failure works and clears the flag.
  OBitmap b(0, 0, nullptr);
  EXPECT_TRUE(b.Create(3, 3, 0x123456));
  EXPECT_FALSE(b.failed);
  EXPECT_EQ(b.GetPixel(2, 2), 0x123456);
  EXPECT_EQ(b.fillColor, 0x123456);
}

TEST(BitmapTest, DrawAtNegativePositionClipsToTheOverlap) {
  OBitmap target(100, 100, nullptr);
  target.fillColor = 0x000000;
  target.Fill();
  auto source = Pattern(10, 10);
  target.Draw(source.get(), -5, -5);
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) {
      const int want = x < 5 && y < 5 ? source->GetPixel(x + 5, y + 5) : 0;
      ASSERT_EQ(target.GetPixel(x, y), want) << x << "," << y;
    }
  }
}

TEST(BitmapTest, DrawWithSourceRectPlacesTheSourceOriginAtThePosition) {
  OBitmap target(20, 20, nullptr);
  target.fillColor = 0;
  target.Fill();
  auto source = Pattern(10, 10);
  const RECT part{2, 3, 20, 5};  // clipped to right 10
  target.Draw(source.get(), 4, 6, &part);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      const int sx = x - 4, sy = y - 6;
      const bool inside = sx >= 2 && sx < 10 && sy >= 3 && sy < 5;
      ASSERT_EQ(target.GetPixel(x, y), inside ? source->GetPixel(sx, sy) : 0) << x << "," << y;
    }
  }
  // Nothing for positions at or past the right or bottom edge, empty parts or a null source.
  OBitmap before(20, 20, nullptr);
  before.Draw(&target, 0, 0);
  const RECT empty{5, 5, 5, 9};
  target.Draw(source.get(), 20, 0);
  target.Draw(source.get(), 0, 20);
  target.Draw(source.get(), 0, 0, &empty);
  target.Draw(nullptr, 0, 0);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) ASSERT_EQ(target.GetPixel(x, y), before.GetPixel(x, y));
  }
}

// Blends one source pixel of colour `src` over `dst` and returns the result.
int BlendOnce(int src, int dst, int maskValue, int level, int key = -1) {
  OBitmap target(1, 1, nullptr);
  target.SetPixel(0, 0, dst);
  OBitmap source(1, 1, nullptr);
  source.SetPixel(0, 0, src);
  if (maskValue >= 0) *source.CreateMask() = static_cast<std::uint8_t>(maskValue);
  source.level = level;
  source.keyColor = key;
  target.Draw(&source, 0, 0);
  return target.GetPixel(0, 0);
}

TEST(BitmapTest, BlendFollowsTheArithmeticShiftFormula) {
  struct Case {
    int mask, level, src, dst, want;
  } cases[] = {
      {128, 0, 0xC8C8C8, 0x000000, 0x646464},    // 200 + ((128 x -200) >> 8) = 100
      {128, 127, 0xC8C8C8, 0x000000, 0x000000},  // t = 255: unchanged
      {128, 126, 0xC8C8C8, 0x000000, 0x010101},  // 200 + ((254 x -200) >> 8) = 1
      {0, 0, 0x123456, 0xABCDEF, 0x123456},      // t = 0: plain copy
      {255, 0, 0x123456, 0xABCDEF, 0xABCDEF},    // invisible
      {200, 100, 0x123456, 0xABCDEF, 0xABCDEF},  // above 255: unchanged
      {1, 0, 0x00FF00, 0x0000FF, 0x00FE00},     // 255 + ((1 x -255) >> 8) = 254; 0 + (255 >> 8) = 0
      {-1, 64, 0xC8C8C8, 0x000000, 0x969696},   // no mask, level 64: 200 + (-12800 >> 8) = 150
      {-1, 255, 0xC8C8C8, 0x000000, 0x000000},  // 200 + ((255 x -200) >> 8) = 0
      {-1, 1, 0x00C800, 0x640000, 0x00C700},    // 200 + (-200 >> 8) = 199; 0 + (100 >> 8) = 0
      {-1, 300, 0x123456, 0xABCDEF, 0xABCDEF},  // levels above 255 leave it alone
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BlendOnce(c.src, c.dst, c.mask, c.level), c.want)
        << "mask " << c.mask << " level " << c.level << std::hex << " src " << c.src;
  }
}

TEST(BitmapTest, KeyColourIsSkippedWithoutMaskOnly) {
  const int k = 0xFF00FF;
  EXPECT_EQ(BlendOnce(k, 0x111111, -1, 0, k), 0x111111);
  EXPECT_EQ(BlendOnce(0x222222, 0x111111, -1, 0, k), 0x222222);
  EXPECT_EQ(BlendOnce(k, 0x000000, -1, 128, k), 0x000000);  // blended pictures skip it too
  EXPECT_EQ(BlendOnce(k, 0x000000, 0, 0, k), k);            // a mask decides alone
  // A key of -1 matches nothing, not even white.
  EXPECT_EQ(BlendOnce(0xFFFFFF, 0x111111, -1, 0, -1), 0xFFFFFF);
  EXPECT_EQ(BlendOnce(0xFFFFFF, 0x000000, -1, 128, -1), 0x7F7F7F);

  auto p = Pattern(4, 4);
  p->SetKeyColor(-1);
  EXPECT_EQ(p->keyColor, 0x000040);  // the top-left pixel
  p->SetKeyColor(0x123456);
  EXPECT_EQ(p->keyColor, 0x123456);
}

// Rows of many pixels: runs of copied, skipped and blended pixels, long and short, at every level,
// give what the rule gives pixel by pixel (t = mask + level: copy at t <= 0, leave at t >= 255,
// blend between; without a mask the key colour is left and levels of 1..255 blend).
TEST(BitmapTest, LongRowsGiveThePixelByPixelResult) {
  constexpr int kW = 53, kH = 4;
  const int key = 0x00FF00;
  // Mask rows: long runs of 0 and 255 (whole words and odd ends), edges between, and noise.
  std::vector<std::uint8_t> mask(kW * kH);
  for (int i = 0; i < kW * kH; ++i) {
    const int x = i % kW, y = i / kW;
    mask[i] = static_cast<std::uint8_t>(y == 0 ? (x < 19 ? 0 : x < 21 ? 128 : x < 40 ? 255 : x % 3 == 0 ? 0 : 255)
            : y == 1 ? (x * 37) & 255
            : y == 2 ? (x < 9 || x > 30 ? 255 : x == 9 || x == 30 ? 64 : 0)
                     // Long blended runs (the soft edges of letters) with a copied and a left pixel
                     // inside, one ending at the row's end and one at whole words of 0 and 255.
                     : (x < 25 ? (x == 7 ? 0 : x == 13 ? 255 : 1 + x * 10) : x < 33 ? 0 : x < 41 ? 255 : 200 - x));
  }
  for (bool masked : {true, false}) {
    for (int level : {-300, -255, -10, 0, 1, 100, 254, 255, 300}) {
      OBitmap source(kW, kH, nullptr);
      for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
          // Key-coloured runs of several lengths in the picture itself.
          const bool keyed = (x > 4 && x < 12) || x == 20 || (x > 33 && x < 50 && y != 1);
          source.SetPixel(x, y, keyed ? key : (x * 4) << 16 | (y * 70) << 8 | (200 - x));
        }
      }
      if (masked) std::copy(mask.begin(), mask.end(), source.CreateMask());
      source.level = level;
      source.keyColor = key;
      OBitmap target(kW + 4, kH, nullptr), want(kW + 4, kH, nullptr);
      for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW + 4; ++x) {
          target.SetPixel(x, y, (x * 3) << 8 | (250 - x * 2) << 16 | 17 * y);
          want.SetPixel(x, y, target.GetPixel(x, y));
        }
      }
      for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
          const int s = source.GetPixel(x, y), d = want.GetPixel(x + 2, y);
          int t = -1;  // -1: copy, 256: leave, else the weight
          if (masked) {
            const int m = mask[(kH - 1 - y) * kW + x] + level;  // the mask is stored bottom-up
            t = m <= 0 ? -1 : m >= 255 ? 256 : m;
          } else {
            t = s == key || level < 0 || level > 255 ? 256 : level == 0 ? -1 : level;
          }
          if (t == 256) continue;
          int out = s;
          if (t >= 0) {
            out = 0;
            for (int c = 0; c < 24; c += 8) {
              const int sc = (s >> c) & 255, dc = (d >> c) & 255;
              out |= ((sc + ((t * (dc - sc)) >> 8)) & 255) << c;
            }
          }
          want.SetPixel(x + 2, y, out);
        }
      }
      target.Draw(&source, 2, 0);
      for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW + 4; ++x) {
          ASSERT_EQ(target.GetPixel(x, y), want.GetPixel(x, y))
              << (masked ? "mask" : "key") << " level " << level << " at " << x << "," << y;
        }
      }
    }
  }
}

TEST(BitmapTest, FillIsClippedToThePicture) {
  OBitmap b(10, 8, nullptr);
  b.fillColor = 0x0000FF;
  const RECT part{-3, 6, 4, 50};
  b.Fill(&part);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 10; ++x) {
      ASSERT_EQ(b.GetPixel(x, y), x < 4 && y >= 6 ? 0x0000FF : 0xFFFFFF) << x << "," << y;
    }
  }
  b.fillColor = 0x00FF00;
  for (const RECT& r : {RECT{5, 0, 5, 8}, RECT{6, 0, 2, 8}, RECT{0, 4, 10, 4}, RECT{10, 0, 20, 8},
                        RECT{-9, -9, 0, 0}}) {
    b.Fill(&r);
  }
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 10; ++x) ASSERT_NE(b.GetPixel(x, y), 0x00FF00);
  }
  b.Fill();
  EXPECT_EQ(b.GetPixel(0, 0), 0x00FF00);
  EXPECT_EQ(b.GetPixel(9, 7), 0x00FF00);
}

TEST(BitmapTest, SharedRecordsAreReleasedByTheLastOwner) {
  auto* original = new OBitmap(4, 4, nullptr);
  original->level = 7;
  original->keyColor = 0x010101;
  original->offsetX = 3;
  original->offsetY = 5;
  original->fillColor = 0x222222;
  original->CreateMask();
  OBitmapData* record = original->data;
  DibSection* section = record->section;

  auto* copy = new OBitmap(*original);
  OBitmap third;
  EXPECT_TRUE(third.ShareFrom(copy));
  EXPECT_FALSE(third.ShareFrom(nullptr));
  EXPECT_EQ(third.data, record);
  EXPECT_EQ(record->shareCount, 2);
  EXPECT_EQ(third.level, 7);
  EXPECT_EQ(third.keyColor, 0x010101);
  EXPECT_EQ(third.offsetX, 3);
  EXPECT_EQ(third.offsetY, 5);
  EXPECT_EQ(third.fillColor, 0xFFFFFF);  // not shared

  delete original;  // the first owner may go first
  EXPECT_EQ(record->shareCount, 1);
  EXPECT_EQ(section->users, 1);
  copy->SetPixel(1, 1, 0x445566);
  EXPECT_EQ(third.GetPixel(1, 1), 0x445566);
  delete copy;
  EXPECT_EQ(record->shareCount, 0);
  // Sharing a record with itself changes nothing.
  EXPECT_TRUE(third.ShareFrom(&third));
  EXPECT_EQ(record->shareCount, 0);
  // Re-creating drops the shared record (freed here: the sanitizer builds check no leak).
  EXPECT_TRUE(third.Create(2, 2));
  EXPECT_EQ(third.data->shareCount, 0);
}

TEST(BitmapTest, CopyFromCopiesPixelsMaskAndSkipsTheKey) {
  auto source = Pattern(6, 5);
  source->keyColor = source->GetPixel(2, 2);
  *source->CreateMask() = 17;
  OBitmap copy;
  copy.fillColor = 0x0000AA;
  copy.CopyFrom(source.get());
  ASSERT_EQ(copy.Width(), 6);
  ASSERT_EQ(copy.Height(), 5);
  EXPECT_NE(copy.data->section, source->data->section);
  EXPECT_NE(copy.data->mask, source->data->mask);
  EXPECT_EQ(copy.data->mask[0], 17);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 6; ++x) {
      EXPECT_EQ(copy.GetPixel(x, y), x == 2 && y == 2 ? 0x0000AA : source->GetPixel(x, y));
    }
  }
  source->level = 10;
  OBitmap blank;
  blank.fillColor = 0x0000AA;
  blank.CopyFrom(source.get());
  EXPECT_EQ(blank.GetPixel(3, 3), 0x0000AA);  // a blended picture gives only its size
}

TEST(BitmapTest, ScaledCopyHasABorderOfTheFillColourAsKey) {
  OBitmap source(32, 32, nullptr);
  source.fillColor = 0x102030;
  // 2 x 2 blocks of one colour each: halving gives each block's colour exactly.
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x)
      source.SetPixel(x, y, ((x / 2) * 16) << 16 | ((y / 2) * 16) << 8 | 0x80);
  }
  std::unique_ptr<OBitmap> copy(source.ScaledCopy(16, 16));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Width(), 18);
  EXPECT_EQ(copy->Height(), 18);
  EXPECT_EQ(copy->keyColor, 0x102030);
  for (int i = 0; i < 18; ++i) {
    EXPECT_EQ(copy->GetPixel(i, 0), 0x102030);
    EXPECT_EQ(copy->GetPixel(i, 17), 0x102030);
    EXPECT_EQ(copy->GetPixel(0, i), 0x102030);
    EXPECT_EQ(copy->GetPixel(17, i), 0x102030);
  }
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x)
      ASSERT_EQ(copy->GetPixel(x + 1, y + 1), (x * 16) << 16 | (y * 16) << 8 | 0x80);
  }
  EXPECT_EQ(source.ScaledCopy(0, 16), nullptr);
  EXPECT_EQ(source.ScaledCopy(16, 0), nullptr);
}

TEST(BitmapTest, ScaledCopyWeighsAreasWhenEnlargingAndReducing) {
  // 2 x 1 black and white: enlarged to 3 x 1 the middle pixel is half of each.
  OBitmap pair(2, 1, nullptr);
  pair.SetPixel(0, 0, 0x000000);
  pair.SetPixel(1, 0, 0xFFFFFF);
  std::unique_ptr<OBitmap> wide(pair.ScaledCopy(3, 1));
  EXPECT_EQ(wide->GetPixel(1, 1), 0x000000);
  EXPECT_EQ(wide->GetPixel(2, 1), 0x7F7F7F);  // 2048 x 4096 x 255 in the top 8 bits
  EXPECT_EQ(wide->GetPixel(3, 1), 0xFFFFFF);

  // 3 x 1 reduced to 2 x 1: each target takes one pixel and a half.
  OBitmap three(3, 1, nullptr);
  three.SetPixel(0, 0, 0x000000);
  three.SetPixel(1, 0, 0x0000FF);
  three.SetPixel(2, 0, 0x000000);
  std::unique_ptr<OBitmap> narrow(three.ScaledCopy(2, 1));
  EXPECT_EQ(narrow->GetPixel(1, 1), 0x000054);  // 255 / 3, rounded down
  EXPECT_EQ(narrow->GetPixel(2, 1), 0x000054);

  // A plain colour stays exactly that colour at any size, in a shared section too.
  OBitmap plain(7, 5, nullptr);
  plain.fillColor = 0xC0FFEE;
  plain.Fill();
  auto* section = new DibSection;
  ASSERT_TRUE(section->Create(45, 13));
  std::vector<std::unique_ptr<OBitmap>> copies;
  for (auto [w, h] : {std::pair{13, 3}, std::pair{3, 11}, std::pair{1, 1}, std::pair{20, 2}}) {
    copies.emplace_back(plain.ScaledCopy(w, h, section));
    const OBitmap* c = copies.back().get();
    ASSERT_NE(c, nullptr) << w << "x" << h;
    EXPECT_EQ(c->data->section, section);
    for (int y = 1; y <= h; ++y) {
      for (int x = 1; x <= w; ++x) ASSERT_EQ(c->GetPixel(x, y), 0xC0FFEE) << w << "x" << h;
    }
  }
  EXPECT_EQ(section->nextX, 45);
  EXPECT_EQ(plain.ScaledCopy(1, 1, section), nullptr);  // no room left
}

TEST(BitmapTest, MakeSmoothedAveragesTwoByTwo) {
  OBitmap source(3, 3, nullptr);
  source.fillColor = 0x0000FF;
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 3; ++x) source.SetPixel(x, y, (x + 3 * y) * 0x040404);
  }
  OBitmap smooth;
  smooth.MakeSmoothed(&source);
  ASSERT_EQ(smooth.Width(), 4);
  ASSERT_EQ(smooth.Height(), 4);
  // (1, 1) averages 0, 1, 3, 4 (x 4): 32 / 4 = 8 per channel; (2, 2): 4, 5, 7, 8 -> 24.
  EXPECT_EQ(smooth.GetPixel(1, 1), 0x080808);
  EXPECT_EQ(smooth.GetPixel(2, 2), 0x181818);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(smooth.GetPixel(0, i), 0x0000FF);
    EXPECT_EQ(smooth.GetPixel(3, i), 0x0000FF);
    EXPECT_EQ(smooth.GetPixel(i, 3), 0x0000FF);
  }
  // Smoothing a picture into itself works from its old pixels.
  source.MakeSmoothed(&source);
  EXPECT_EQ(source.Width(), 4);
  EXPECT_EQ(source.GetPixel(2, 2), 0x181818);
}

TEST(BitmapTest, MaskFromABlackAndWhitePair) {
  OBitmap overBlack(3, 1, nullptr), overWhite(3, 1, nullptr);
  overBlack.SetPixel(0, 0, 0x000000);  // nothing there
  overWhite.SetPixel(0, 0, 0xFFFFFF);
  overBlack.SetPixel(1, 0, 0x0A141E);  // solid
  overWhite.SetPixel(1, 0, 0x0A141E);
  overBlack.SetPixel(2, 0, 0x402010);  // half covered: 0x80 more over white
  overWhite.SetPixel(2, 0, 0xC0A090);
  auto* twin = new OBitmap(overWhite);
  ASSERT_TRUE(overBlack.MakeMaskFromPair(twin));
  delete twin;
  EXPECT_EQ(*overBlack.MaskAt(0, 0), 255);
  EXPECT_EQ(*overBlack.MaskAt(1, 0), 0);
  EXPECT_EQ(*overBlack.MaskAt(2, 0), 128);
  EXPECT_EQ(overBlack.GetPixel(0, 0), 0x000000);
  EXPECT_EQ(overBlack.GetPixel(1, 0), 0x0A141E);
  EXPECT_EQ(overBlack.GetPixel(2, 0),
            (0x40 * 255 / 127) << 16 | (0x20 * 255 / 127) << 8 | (0x10 * 255 / 127));
  // The mask lies bottom-up like the pixels, in a pre-filled buffer with a spare row.
  EXPECT_EQ(overBlack.data->mask[1], 0);
  EXPECT_EQ(overBlack.data->mask[3], 255);

  // A twin darker than the picture cannot carry a channel past white.
  OBitmap bright(1, 1, nullptr);
  bright.SetPixel(0, 0, 0xC8C8C8);
  auto* dark = new OBitmap(1, 1, nullptr);
  dark->SetPixel(0, 0, 0x646464);
  ASSERT_TRUE(bright.MakeMaskFromPair(dark));
  delete dark;
  EXPECT_EQ(bright.GetPixel(0, 0), 0xFFFFFF);

  // Different sizes: false, the twin deleted (the sanitizer builds check it), this unchanged.
  OBitmap other(2, 2, nullptr);
  EXPECT_FALSE(other.MakeMaskFromPair(new OBitmap(3, 2, nullptr)));
  EXPECT_EQ(other.data->mask, nullptr);
}

}  // namespace
