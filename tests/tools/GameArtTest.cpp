// The game pictures: clip structure, sizes and keys as the families read them, and colours that stay apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Clip.h"
#include "tools/generator/Build.h"
#include "tools/generator/ColourVision.h"
#include "tools/generator/GameArt.h"
#include "tools/generator/PieceArt.h"

namespace tilebox::generator {
namespace {

using pieces::kBlockColours;
using pieces::kSkins;

// Takes the list by value so each clip can be moved into the map. A duplicate path fails the test
// but does not stop it: emplace refuses the second entry and the map keeps the first clip.
std::map<std::string, ClipSpec> ByPath(std::vector<ClipSpec> clips) {
  std::map<std::string, ClipSpec> out;
  for (auto& clip : clips) {
    // The path is copied before the clip is moved, because both the key and the failure message
    // need it afterwards.
    std::string path = clip.path;
    EXPECT_TRUE(out.emplace(path, std::move(clip)).second) << "twice: " << path;
  }
  return out;
}

// The file number is the skin digit followed by the colour counted from 1: skin 1, colour 0 gives
// 11.clp, and skin 0, colour 5 gives 06.clp. Names stay unambiguous only while colour + 1 is a
// single digit.
std::string PiecePath(int skin, int colour) {
  char path[40];
  std::snprintf(path, sizeof path, "clp/tumbletile/%d%d.clp", skin, colour + 1);
  return path;
}

// Index 0 is the highest of the three colour bytes, 2 the lowest. For 0xFF8040 and i = 1 the shift
// is 8, which gives 0x80. Any i above 2 would make the shift negative.
std::uint32_t Channel(std::uint32_t p, int i) { return (p >> (16 - 8 * i)) & 0xFF; }

// Mean colour of a frame pair's fully opaque pixels (equal in both frames).
std::uint32_t MeanOpaque(const ClipSpec& clip) {
  const Image& black = clip.images[0].image;
  const Image& white = clip.images[1].image;
  double sum[3] = {0, 0, 0};
  int count = 0;
  for (std::size_t i = 0; i < black.argb.size(); ++i) {
    // A pixel that looks the same over black and over white lets no background through, so
    // equality stands for full opacity. Soft edges are left out and cannot darken the mean.
    if ((black.argb[i] & 0xFFFFFF) != (white.argb[i] & 0xFFFFFF)) continue;
    for (int c = 0; c < 3; ++c) sum[c] += Channel(black.argb[i], c);
    ++count;
  }
  std::uint32_t out = 0;
  // Channels are packed from the highest byte down: means of 200, 100 and 50 give 0xC86432. With
  // no opaque pixel, max(count, 1) avoids dividing by zero and the result is black.
  for (int c = 0; c < 3; ++c) out = out << 8 | static_cast<std::uint32_t>(std::lround(sum[c] / std::max(count, 1)));
  return out;
}

// Mean colour of the pixels of an opaque keyed image that are not the key.
std::uint32_t MeanUnkeyed(const Image& image, std::uint32_t key) {
  double sum[3] = {0, 0, 0};
  int count = 0;
  for (std::uint32_t p : image.argb) {
    // The pixel is cut to 24 bits before comparing, so a key of 0x1000000 can never match. Callers
    // pass that value to average every pixel.
    if ((p & 0xFFFFFF) == key) continue;
    for (int c = 0; c < 3; ++c) sum[c] += Channel(p, c);
    ++count;
  }
  std::uint32_t out = 0;
  for (int c = 0; c < 3; ++c) out = out << 8 | static_cast<std::uint32_t>(std::lround(sum[c] / std::max(count, 1)));
  return out;
}

// Index of the palette colour (0 .. count-1) nearest to `rgb`.
int NearestColour(std::uint32_t rgb, int count) {
  // Stays -1 when count is 0. The strict comparison below means that on a tie the lower index
  // wins.
  int best = -1;
  double bestDistance = 1e9;
  for (int k = 0; k < count; ++k) {
    double d = DeltaE(ToLab(rgb), ToLab(ToHex(pieces::SparkColour(k))));
    if (d < bestDistance) {
      bestDistance = d;
      best = k;
    }
  }
  return best;
}

// Checks one picture stored as two renderings, frame 0 over black and frame 1 over white. An
// ASSERT in here only leaves this helper, so the calling test carries on with its next statement.
void ExpectFramePair(const ClipSpec& clip, int size) {
  SCOPED_TRACE(clip.path);
  ASSERT_EQ(clip.images.size(), 2u);
  EXPECT_TRUE(clip.sequences.empty());
  const Image& black = clip.images[0].image;
  const Image& white = clip.images[1].image;
  // Both frames are walked with one index below, so their sizes must agree before the pixel loop
  // starts.
  ASSERT_EQ(black.width, size);
  ASSERT_EQ(black.height, size);
  ASSERT_EQ(white.width, size);
  ASSERT_EQ(white.height, size);
  int opaque = 0;
  for (std::size_t i = 0; i < black.argb.size(); ++i) {
    // One transparency for all three channels: white - black = 255 x (1 - alpha).
    int diff[3];
    // Over black a pixel is alpha x c, over white it is that plus 255 x (1 - alpha). With alpha
    // 0.5 and c = 200 the values are 100 and about 228, a difference of 128 whatever c is.
    for (int c = 0; c < 3; ++c) diff[c] = int(Channel(white.argb[i], c)) - int(Channel(black.argb[i], c));
    ASSERT_GE(std::min({diff[0], diff[1], diff[2]}), 0) << "pixel " << i;
    // A spread of 1 is allowed because each channel is rounded to a whole number on its own.
    ASSERT_LE(std::max({diff[0], diff[1], diff[2]}) - std::min({diff[0], diff[1], diff[2]}), 1) << "pixel " << i;
    if (diff[0] == 0) {
      ++opaque;
      // The cell-size copy keys on pure black: the art itself never is.
      ASSERT_NE(black.argb[i] & 0xFFFFFF, 0u) << "pure black inside the picture at pixel " << i;
    }
  }
  // Clear corners (the key of the cell-size copy), a solid body.
  EXPECT_EQ(black.argb[0] & 0xFFFFFF, 0u);
  EXPECT_EQ(white.argb[0] & 0xFFFFFF, 0xFFFFFFu);
  // More than half of the square must be fully opaque, so a faint or nearly empty picture fails
  // even if its pair is consistent.
  EXPECT_GT(opaque, size * size / 2);
}

TEST(PieceArt, ThirtySixFramePairsOfOneSquareSizeAndTheRowMarker) {
  auto clips = ByPath(PieceClips());
  // 36 skin and colour pairs plus the row marker. Together with the lookups below, the exact count
  // also rules out stray extra clips.
  EXPECT_EQ(clips.size(), 37u);
  for (int skin = 0; skin < kSkins; ++skin)
    for (int colour = 0; colour < kBlockColours; ++colour) {
      // Using find rather than at lets a missing picture be reported by its path instead of by an
      // exception.
      auto it = clips.find(PiecePath(skin, colour));
      ASSERT_NE(it, clips.end()) << PiecePath(skin, colour);
      ExpectFramePair(it->second, pieces::kPictureSize);
    }
  // The marker is no frame pair: it has a sequence holding a single frame, so ExpectFramePair,
  // which demands no sequences, would reject it.
  const ClipSpec& marker = clips.at("clp/tumbletile/p1.clp");
  ASSERT_EQ(marker.sequences.size(), 1u);
  ASSERT_EQ(marker.sequences[0].size(), 1u);
  const Image& strip = marker.images[0].image;
  EXPECT_EQ(strip.width, 580);
  EXPECT_LE(strip.height, 8);
}

TEST(PieceArt, BonusPicturesAreFramePairsThatDifferFromEachOther) {
  auto clips = ByPath(BonusClips());
  std::vector<std::string> paths;
  for (int k = 0; k < 8; ++k) paths.push_back("clp/tumbletile/b" + std::to_string(k) + ".clp");
  for (int k = 0; k < 5; ++k) paths.push_back("clp/tumbletile/cb" + std::to_string(k) + ".clp");
  // Equal counts here and the presence check for each path below mean the set is exactly these 13
  // files, with none left over.
  ASSERT_EQ(clips.size(), paths.size());
  for (const auto& path : paths) {
    ASSERT_TRUE(clips.count(path)) << path;
    ExpectFramePair(clips.at(path), pieces::kPictureSize);
  }
  // Every icon is its own picture: no two bonuses nearly alike.
  for (std::size_t a = 0; a < paths.size(); ++a)
    for (std::size_t b = a + 1; b < paths.size(); ++b) {
      const Image& x = clips.at(paths[a]).images[0].image;
      const Image& y = clips.at(paths[b]).images[0].image;
      double diff = 0;
      for (std::size_t i = 0; i < x.argb.size(); ++i)
        for (int c = 0; c < 3; ++c) diff += std::abs(int(Channel(x.argb[i], c)) - int(Channel(y.argb[i], c)));
      // The sum is divided by pixels x 3 channels, so the limit is an average step of 8 out of 255
      // per channel. Areas clear in both pictures add nothing and pull the average down.
      EXPECT_GT(diff / (3.0 * static_cast<double>(x.argb.size())), 8.0) << paths[a] << " vs " << paths[b];
    }
}

TEST(PieceArt, ColourClearingBonusesShowTheColourTheyClear) {
  auto clips = ByPath(BonusClips());
  // Indexed by the number in the file name, and not in palette order: cb0 clears colour 2, cb1
  // colour 0, cb2 colour 1, while cb3 and cb4 match their own number.
  const int cleared[5] = {2, 0, 1, 3, 4};
  for (int k = 0; k < 5; ++k) {
    const Image& black = clips.at("clp/tumbletile/cb" + std::to_string(k) + ".clp").images[0].image;
    // The middle of the token holds the colour's block.
    Image middle;
    // Cuts out columns and rows 24 to 39, 256 pixels pushed row by row, so the token's rim does
    // not affect the mean.
    middle.width = middle.height = 16;
    for (int y = 24; y < 40; ++y)
      for (int x = 24; x < 40; ++x) middle.argb.push_back(black.argb[static_cast<std::size_t>(y) * black.width + x]);
    EXPECT_EQ(NearestColour(MeanUnkeyed(middle, 0x1000000), kBlockColours), cleared[k]) << "cb" << k;
  }
}

TEST(PieceArt, EveryColourIsRecognisableAndDistinctAcrossAnySkinMix) {
  auto clips = ByPath(PieceClips());
  // Means are computed once per picture, because the pairwise loop below reads each of them many
  // times.
  std::uint32_t mean[kSkins][kBlockColours];
  for (int s = 0; s < kSkins; ++s)
    for (int c = 0; c < kBlockColours; ++c) mean[s][c] = MeanOpaque(clips.at(PiecePath(s, c)));
  for (int s = 0; s < kSkins; ++s)
    for (int c = 0; c < kBlockColours; ++c)
      EXPECT_EQ(NearestColour(mean[s][c], kBlockColours), c) << "skin " << s << " colour " << c;
  // A board may mix skins (one picture set per colour): any two colours stay far apart.
  double closest = 1e9;
  // s and t run over all skins, equal ones included, so the check covers boards of one skin as
  // well as mixed ones. Each pair is met twice, which does not change the minimum.
  for (int s = 0; s < kSkins; ++s)
    for (int t = 0; t < kSkins; ++t)
      for (int a = 0; a < kBlockColours; ++a)
        for (int b = 0; b < kBlockColours; ++b)
          if (a != b) {
            closest = std::min(closest, DeltaE(ToLab(mean[s][a]), ToLab(mean[t][b])));
          }
  EXPECT_GT(closest, 15.0);  // blue and violet are the closest pair, near 17
}

TEST(PieceArt, EmblemSkinGivesEveryColourItsOwnShape) {
  // With red-green colour blindness some colours come close: their emblems must not.
  constexpr int kSize = 48;
  for (int a = 0; a < pieces::kSparkColours; ++a)
    for (int b = a + 1; b < pieces::kSparkColours; ++b) {
      Image x = pieces::EmblemMask(a, kSize);
      Image y = pieces::EmblemMask(b, kSize);
      double both = 0;
      double either = 0;
      for (std::size_t i = 0; i < x.argb.size(); ++i) {
        double p = (x.argb[i] >> 24) / 255.0;
        double q = (y.argb[i] >> 24) / 255.0;
        // Soft overlap: the shared coverage divided by the combined coverage. A pixel covered 1.0
        // by one emblem and 0.25 by the other adds 0.25 here and 1.0 to the total. Identical
        // shapes give 1, shapes that never touch give 0.
        both += std::min(p, q);
        either += std::max(p, q);
      }
      EXPECT_LT(both / either, 0.8) << "emblems " << a << " and " << b;
    }
  // The emblem reads in the picture: inside it the emblem skin is much lighter than its body.
  auto clips = ByPath(PieceClips());
  for (int c = 0; c < kBlockColours; ++c) {
    // Skin 1 is the emblem skin; the launcher test relies on the same number.
    const Image& black = clips.at(PiecePath(1, c)).images[0].image;
    constexpr int kEmblem = 30;  // a little inside the drawn emblem
    // Centres the mask on the picture: a width of 64 would give an offset of 17. The same offset
    // serves rows and columns, so the picture must be square.
    const int at = (black.width - kEmblem) / 2;
    Image mask = pieces::EmblemMask(c, kEmblem);
    double inside = 0;
    int count = 0;
    for (int y = 0; y < kEmblem; ++y)
      for (int x = 0; x < kEmblem; ++x)
        if ((mask.argb[static_cast<std::size_t>(y) * kEmblem + x] >> 24) == 255) {
          inside += ToLab(black.argb[static_cast<std::size_t>(y + at) * black.width + x + at] & 0xFFFFFF).l;
          ++count;
        }
    // One pixel near the top, at row 6 and column 32, stands for the body. If the drawn emblem
    // grows to reach that row, the comparison loses its meaning.
    double body = ToLab(black.argb[static_cast<std::size_t>(6) * black.width + 32] & 0xFFFFFF).l;
    // If no mask pixel were fully covered, 0 / 0 would give NaN, and the comparison would fail
    // rather than pass unnoticed.
    EXPECT_GT(inside / count - body, 12.0) << "colour " << c;
  }
}

TEST(PieceArt, ColoursStayApartUnderSimulatedColourBlindness) {
  auto clips = ByPath(PieceClips());
  for (Vision vision : {Vision::Deuteranopia, Vision::Protanopia}) {
    for (int s = 0; s < kSkins; ++s) {
      // The minimum restarts for each skin, so colours are compared only within one skin here,
      // unlike the normal-vision test that also mixes skins. The limit is lower too, 7 against 15.
      double closest = 1e9;
      for (int a = 0; a < kBlockColours; ++a)
        for (int b = a + 1; b < kBlockColours; ++b) {
          std::uint32_t x = SimulateVision(MeanOpaque(clips.at(PiecePath(s, a))), vision);
          std::uint32_t y = SimulateVision(MeanOpaque(clips.at(PiecePath(s, b))), vision);
          closest = std::min(closest, DeltaE(ToLab(x), ToLab(y)));
        }
      EXPECT_GT(closest, 7.0) << "skin " << s << " vision " << static_cast<int>(vision);
    }
  }
}

TEST(LauncherArt, SeventyTwoKeyedLaunchersOfTheCubePitchMatchingTheirCube) {
  auto clips = ByPath(LauncherClips());
  auto pieces = ByPath(PieceClips());
  ASSERT_EQ(clips.size(), 72u);
  for (int colour = 0; colour < kBlockColours; ++colour)
    for (int set = 0; set < kSkins; ++set)
      for (bool horizontal : {true, false}) {
        char path[48];
        // The colour comes first, counted from 0, then the set: horizontal, colour 3, set 1 gives
        // gbh3_1.clp. The cube files put the skin first and count colours from 1.
        std::snprintf(path, sizeof path, "clp/FacetRun/gb%c%d_%d.clp", horizontal ? 'h' : 'v', colour, set);
        SCOPED_TRACE(path);
        ASSERT_TRUE(clips.count(path));
        const ClipSpec& clip = clips.at(path);
        ASSERT_EQ(clip.images.size(), 1u);
        ASSERT_EQ(clip.sequences.size(), 1u);
        ASSERT_EQ(clip.sequences[0].size(), 1u);
        const int key = clip.sequences[0][0].keyColor;
        ASSERT_GE(key, 0);  // pixel-tested: key-colour transparency
        const Image& image = clip.images[0].image;
        // The vertical launcher has the horizontal one's width and height swapped.
        EXPECT_EQ(image.width, horizontal ? 38 : 31);
        EXPECT_EQ(image.height, horizontal ? 31 : 38);
        EXPECT_EQ(image.argb[0] & 0xFFFFFF, static_cast<std::uint32_t>(key));  // corners are clear
        std::size_t centre = static_cast<std::size_t>(image.height / 2) * image.width + image.width / 2;
        EXPECT_NE(image.argb[centre] & 0xFFFFFF, static_cast<std::uint32_t>(key));
        // Transparency is carried by the key colour alone, so even the keyed pixels must have full
        // alpha.
        for (std::uint32_t p : image.argb) ASSERT_EQ(p >> 24, 0xFFu);
        // The lens is nearest to cube file "set colour+1" among the cubes of its set (the emblem
        // skin sampled left of the emblem).
        const int x0 = set == 1 ? 7 : 6;
        // The emblem set uses only columns 7 to 10. The others use all but a 6-pixel border:
        // columns 6 to 31 at width 38, 6 to 24 at width 31.
        const int x1 = set == 1 ? 11 : image.width - 6;
        Image lens;
        for (int y = 6; y < image.height - 6; ++y)
          for (int x = x0; x < x1; ++x)
            lens.argb.push_back(image.argb[static_cast<std::size_t>(y) * image.width + x]);
        // The lens has pixels but no width or height set, which is enough because MeanUnkeyed
        // reads only the pixel list.
        std::uint32_t shown = MeanUnkeyed(lens, static_cast<std::uint32_t>(key));
        int nearest = -1;
        double nearestDistance = 1e9;
        for (int c = 0; c < kBlockColours; ++c) {
          // Measured against the drawn cubes of the same set, not the palette as in NearestColour,
          // so a set whose shading shifts its colours still has to match its own cubes.
          double d = DeltaE(ToLab(shown), ToLab(MeanOpaque(pieces.at(PiecePath(set, c)))));
          if (d < nearestDistance) {
            nearestDistance = d;
            nearest = c;
          }
        }
        EXPECT_EQ(nearest, colour);
      }
}

TEST(GrushArt, QuartersShareTheirSetsAndTileTheCell) {
  auto clips = ByPath(GrushClips());
  const char* names[4] = {"clp/GRush/bg7.clp", "clp/GRush/bg8.clp", "clp/GRush/bg9.clp", "clp/GRush/bg10.clp"};
  // Width and height of each quarter, in the order of names. With the offsets below they form a 42
  // x 42 cell: top at (0,0), right at (20,0), bottom at (0,20), left at (0,0), and 20 + 22 = 42 on
  // both axes.
  const int sizes[4][2] = {{42, 22}, {22, 42}, {42, 22}, {22, 42}};
  const int offsets[4][2] = {{0, 0}, {20, 0}, {0, 20}, {0, 0}};
  // Sets and spark colours share their numbering except that 3 and 5 are swapped.
  const int sparkOfSet[8] = {0, 1, 2, 5, 4, 3, 6, 7};
  std::size_t sets = clips.at(names[0]).sequences.size();
  EXPECT_GE(sets, 8u);
  EXPECT_LE(sets, 9u);
  for (std::size_t s = 0; s < sets; ++s) {
    int covered[42][42] = {};
    Image cell;  // the drawn pixels of all four quarters
    for (int q = 0; q < 4; ++q) {
      const ClipSpec& clip = clips.at(names[q]);
      ASSERT_EQ(clip.sequences.size(), sets);
      const FrameSpec& frame = clip.sequences[s][0];
      ASSERT_GE(frame.keyColor, 0);
      const Image& image = clip.images[static_cast<std::size_t>(frame.image)].image;
      // These size checks also keep the writes to covered in bounds: the largest index is 21 + 20
      // = 41.
      ASSERT_EQ(image.width, sizes[q][0]);
      ASSERT_EQ(image.height, sizes[q][1]);
      for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
          if ((image.argb[static_cast<std::size_t>(y) * image.width + x] & 0xFFFFFF) !=
              static_cast<std::uint32_t>(frame.keyColor))
            ++covered[y + offsets[q][1]][x + offsets[q][0]];
      for (std::uint32_t p : image.argb)
        if ((p & 0xFFFFFF) != static_cast<std::uint32_t>(frame.keyColor)) cell.argb.push_back(p);
    }
    // Each set is tinted like the spark sequence it maps to.
    if (s < 8) {
      // Keyed pixels were already dropped while filling cell, so the key that never matches
      // averages everything left.
      EXPECT_EQ(NearestColour(MeanUnkeyed(cell, 0x1000000), pieces::kSparkColours), sparkOfSet[s]) << "set " << s;
    }
    int holes = 0;
    int overlaps = 0;
    for (auto& row : covered)
      for (int n : row) {
        holes += n == 0;
        // Counts cell pixels drawn by two or more quarters, each once however many quarters meet
        // there.
        overlaps += n > 1;
      }
    EXPECT_EQ(holes, 0) << "set " << s;
    // Two diagonals of 42 pixels make 84, so neighbouring quarters may share their seam but not a
    // wider band.
    EXPECT_LE(overlaps, 84) << "set " << s;  // at most the two diagonals
  }
  const ClipSpec& cursor = clips.at("clp/GRush/cursor.clp");
  const Image& frame = cursor.images[0].image;
  EXPECT_EQ(frame.width, 52);
  EXPECT_EQ(frame.height, 52);
  EXPECT_EQ(cursor.images[0].encoding, Encoding::RawMasked);
  // The index is row x width + column: the cell's middle at row 26, column 26, then a point on the
  // left edge at column 4 of the same row.
  EXPECT_EQ(frame.argb[26 * 52 + 26] >> 24, 0u);   // the cell shows through
  EXPECT_GT(frame.argb[26 * 52 + 4] >> 24, 200u);  // the frame
}

// A quarter's colour as the player sees it is its mean over the triangle. The four directions
// are shaded differently, but never so much that a colour in one direction comes nearer to
// another colour than to itself in another direction: with normal vision and with the common
// red-green deficiencies, the smallest distance between two colour sets (any directions) is
// larger than the largest distance within one set across its directions.
TEST(GrushArt, EachColourStaysItselfAcrossDirectionsAndApartFromTheOthers) {
  auto clips = ByPath(GrushClips());
  const char* names[4] = {"clp/GRush/bg7.clp", "clp/GRush/bg8.clp", "clp/GRush/bg9.clp", "clp/GRush/bg10.clp"};
  const std::size_t sets = clips.at(names[0]).sequences.size();
  std::vector<std::array<std::uint32_t, 4>> mean(sets);
  for (std::size_t set = 0; set < sets; ++set) {
    for (int q = 0; q < 4; ++q) {
      const ClipSpec& clip = clips.at(names[q]);
      const FrameSpec& frame = clip.sequences[set][0];
      // Each frame is averaged with its own key, since the keyed corners of a quarter would
      // otherwise swamp its colour.
      mean[set][static_cast<std::size_t>(q)] =
          MeanUnkeyed(clip.images[static_cast<std::size_t>(frame.image)].image, static_cast<std::uint32_t>(frame.keyColor));
    }
  }
  const struct {
    Vision vision;
    const char* name;
  } visions[] = {{Vision::Normal, "normal vision"}, {Vision::Deuteranopia, "deuteranopia"}, {Vision::Protanopia, "protanopia"}};
  for (const auto& v : visions) {
    SCOPED_TRACE(v.name);
    // The deficiency is simulated on the finished mean, not pixel by pixel.
    auto seen = [&](std::size_t set, int q) { return ToLab(SimulateVision(mean[set][static_cast<std::size_t>(q)], v.vision)); };
    double within = 0;
    double between = 1e9;
    std::size_t closeA = 0, closeB = 0;
    // b starts at a, so one pass yields both figures: equal sets feed the largest distance within
    // a colour, different sets the smallest distance between two. A direction compared with itself
    // gives 0 and cannot raise the maximum.
    for (std::size_t a = 0; a < sets; ++a)
      for (std::size_t b = a; b < sets; ++b)
        for (int qa = 0; qa < 4; ++qa)
          for (int qb = 0; qb < 4; ++qb) {
            const double d = DeltaE(seen(a, qa), seen(b, qb));
            if (a == b) {
              within = std::max(within, d);
            } else if (d < between) {
              between = d;
              closeA = a;
              closeB = b;
            }
          }
    // Printed on success too, so the remaining margin shows before a colour change uses it up. The
    // set numbers name the pair to move apart.
    std::cout << v.name << ": largest distance of one colour across directions " << within
              << ", smallest distance between two colours " << between << " (sets " << closeA << " and " << closeB
              << ")\n";
    EXPECT_GT(between, within);
  }
}

TEST(GrushArt, SparkHasATwinklingStarPerColour) {
  auto clips = SparkClip();
  ASSERT_EQ(clips.size(), 1u);
  const ClipSpec& spark = clips[0];
  EXPECT_EQ(spark.path, "clp/FacetRun/gst.clp");
  ASSERT_GE(spark.sequences.size(), 8u);
  for (std::size_t k = 0; k < spark.sequences.size(); ++k) {
    const auto& frames = spark.sequences[k];
    ASSERT_GE(frames.size(), 3u);
    // Holds the total alpha of each frame. Two frames with equal totals count as one even if their
    // shapes differ, so three distinct totals are needed to pass.
    std::set<std::uint32_t> shapes;
    double sum[3] = {0, 0, 0};
    double weight = 0;
    for (const FrameSpec& f : frames) {
      const Image& image = spark.images[static_cast<std::size_t>(f.image)].image;
      EXPECT_EQ(image.width, spark.images[0].image.width);
      EXPECT_LE(image.width, 16);
      std::uint32_t cover = 0;
      for (std::uint32_t p : image.argb) {
        cover += p >> 24;
        double a = (p >> 24) / 255.0;
        if (a <= 0) continue;
        // Stored channels already contain alpha, so they are summed as they are and divided by the
        // summed alpha at the end. A lone pixel of alpha 0.5 storing 100 comes out as 200.
        for (int c = 0; c < 3; ++c) sum[c] += Channel(p, c);  // premultiplied: weighted by alpha
        weight += a;
      }
      shapes.insert(cover);
    }
    EXPECT_GE(shapes.size(), 3u) << "sequence " << k << " does not twinkle";
    std::uint32_t mean = 0;
    for (double v : sum) mean = mean << 8 | static_cast<std::uint32_t>(std::lround(v / weight));
    // Sequence k must match palette colour k directly; the swapped order applies only to the
    // quarter sets.
    EXPECT_EQ(NearestColour(mean, pieces::kSparkColours), static_cast<int>(k)) << "sequence " << k;
  }
}


// The clip as the program loads it from the written file.
std::unique_ptr<OClip> Loaded(const ClipSpec& spec) {
  std::vector<std::uint8_t> bytes = ClipFileBytes(spec);
  auto clip = std::make_unique<OClip>();
  std::string reason;
  // EXPECT is used because ASSERT cannot return from a function with a result. After a failed load
  // the clip is still returned, and callers check its frame or sequence count before using it.
  EXPECT_TRUE(clip->LoadFromMemory(bytes.data(), bytes.size(), &reason)) << spec.path << ": " << reason;
  return clip;
}

// Returns -1 for a frame without a mask, which no stored mask value can equal. The mask runs
// opposite to alpha: 255 is clear, 0 is solid.
int MaskAt(const OBitmap* frame, int x, int y) {
  return frame->data->mask == nullptr ? -1 : *frame->MaskAt(x, y);
}

TEST(GameArtFiles, PiecesAndBonusesScaleWithTheirMaskAndKeyOnBlackAtCellSize) {
  std::vector<ClipSpec> specs = PieceClips();
  std::vector<ClipSpec> bonuses = BonusClips();
  specs.insert(specs.end(), bonuses.begin(), bonuses.end());
  for (const ClipSpec& spec : specs) {
    // The row marker is a single-frame strip without a black and white pair, so the scaling checks
    // do not apply to it.
    if (spec.path == "clp/tumbletile/p1.clp") continue;
    SCOPED_TRACE(spec.path);
    auto clip = Loaded(spec);
    ASSERT_EQ(clip->frameCount, 2);
    // The cube and options pictures: 38 from the pair, mask clear at the corners, solid inside.
    std::unique_ptr<OClip> cube(clip->MakeScaled(38, 38, 1));
    ASSERT_EQ(cube->frameCount, 1);
    const OBitmap* frame = cube->frames[0];
    EXPECT_GE(MaskAt(frame, 2, 2), 250);
    EXPECT_EQ(MaskAt(frame, frame->Width() / 2, frame->Height() / 2), 0);
    // The board's cell-size copy of frame 0 keys on black (MakeScaled left its fill black).
    std::unique_ptr<OBitmap> cell(clip->frames[0]->ScaledCopy(20, 20, nullptr));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->keyColor, 0);
    // A corner pixel equal to the key is clear, while the inner 10 x 10 pixels must never hit it,
    // or the board would show holes in the piece.
    EXPECT_EQ(cell->GetPixel(1, 1), 0);
    for (int y = 6; y < 16; ++y)
      for (int x = 6; x < 16; ++x) ASSERT_NE(cell->GetPixel(x, y), 0) << x << "," << y;
  }
}

TEST(GameArtFiles, KeyedAndMaskedClipsLoadWithTheirKeysAndSequences) {
  for (const ClipSpec& spec : LauncherClips()) {
    SCOPED_TRACE(spec.path);
    auto clip = Loaded(spec);
    ASSERT_EQ(clip->frameCount, 1);
    const OBitmap* frame = clip->frames[0];
    EXPECT_EQ(frame->keyColor, static_cast<int>(palette::kKeyMagenta));
    // Repeats the corner and centre checks of the generator test on the loaded bitmap, so a colour
    // altered by writing or loading the file would show up here.
    EXPECT_EQ(frame->GetPixel(0, 0), frame->keyColor);
    EXPECT_NE(frame->GetPixel(frame->Width() / 2, frame->Height() / 2), frame->keyColor);
  }
  for (const ClipSpec& spec : GrushClips()) {
    SCOPED_TRACE(spec.path);
    auto clip = Loaded(spec);
    if (spec.path == "clp/GRush/cursor.clp") {
      ASSERT_EQ(clip->frameCount, 1);
      EXPECT_EQ(MaskAt(clip->frames[0], 26, 26), 255);
      // Matches the alpha above 200 required of the generated frame, as 255 - 200 = 55. A missing
      // mask would give -1 and pass this check alone; the one before it rules that out.
      EXPECT_LT(MaskAt(clip->frames[0], 4, 26), 60);
      continue;
    }
    // The loaded file must have exactly eight sequences, stricter than the generator test, which
    // also accepts nine.
    ASSERT_EQ(clip->sequenceCount, 8);
    for (const OClip* set : clip->sequences) {
      ASSERT_GE(set->frameCount, 1);
      EXPECT_EQ(set->frames[0]->keyColor, static_cast<int>(palette::kKeyMagenta));
    }
  }
  auto spark = Loaded(SparkClip()[0]);
  ASSERT_GE(spark->sequenceCount, 8);
  for (const OClip* colour : spark->sequences) {
    ASSERT_GE(colour->frameCount, 3);
    // Sparks carry soft edges in a mask, unlike the launchers and quarters, which rely on a key
    // colour.
    EXPECT_NE(colour->frames[0]->data->mask, nullptr);
  }
}

}  // namespace
}  // namespace tilebox::generator
