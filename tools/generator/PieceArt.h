// Drawing of the block pictures: the six block colours, the six skins, emblems, bonus icons.
#pragma once

#include <cairo.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "tools/generator/ClipSpec.h"

namespace tilebox::generator::pieces {

inline constexpr int kBlockColours = 6;  // tile-collapse colours 0-5 (file digit 1-6)
inline constexpr int kSkins = 6;         // skins / picture sets 0-5
inline constexpr int kSparkColours = 8;  // the six block colours, pearl and rose
inline constexpr int kPictureSize = 64;  // edge of every block and bonus picture
inline constexpr int kBonusKinds = 13;   // b0-b7, then cb0-cb4

// A colour with channels 0..1 (sRGB).
struct Rgb {
  double r = 0;
  double g = 0;
  double b = 0;
};

Rgb Mix(Rgb a, Rgb b, double t);    // a + (b - a) * t
Rgb Shade(Rgb c, double factor);     // channels scaled, kept away from pure black
Rgb FromHex(std::uint32_t rgb);
std::uint32_t ToHex(Rgb c);

// Spark colour k (0-7): k < 6 is block colour k, then pearl and rose.
Rgb SparkColour(int k);
inline Rgb BlockColour(int colour) { return SparkColour(colour); }

// The colour of the classic colour-clearing bonus cb`index` (cb0 -> 2, cb1 -> 0, cb2 -> 1, ...).
int ColourClearedBy(int index);

// An ARGB32 Cairo surface with its context; frees both.
class Surface {
 public:
  Surface(int width, int height);
  ~Surface();
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  cairo_t* cr() const { return cr_; }
  cairo_surface_t* surface() const { return surface_; }
  int width() const { return width_; }
  int height() const { return height_; }
  Image ToImage();  // flushes and copies the premultiplied pixels

 private:
  int width_;
  int height_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

// Premultiplied picture composited over an opaque colour (alpha 255 everywhere).
Image OverColour(const Image& picture, std::uint32_t rgb);
// Picture made opaque for a key-colour clip: pixels at least half covered are composited over
// `edge`, the rest become the key colour.
Image KeyedOver(const Image& picture, std::uint32_t edge, std::uint32_t key);

// A clip of one sequence holding frame 0 = picture over black and frame 1 = over white.
ClipSpec FramePairClip(const std::string& path, const Image& picture);

// Shapes, drawn as a path into the unit box [-1, 1] x [-1, 1] under the current transform.
void EmblemPath(cairo_t* cr, int colour);  // colour 0-7: heart, star, triangle, diamond, crescent, disc, plus, sparkle
void RoundedRectPath(cairo_t* cr, double x, double y, double w, double h, double r);

// Draws the block of `colour` in `skin` filling the box (x, y, w, h); boxes need not be square.
void DrawBlock(cairo_t* cr, int skin, int colour, double x, double y, double w, double h);

// Pictures at `size` x `size` with a transparent margin, premultiplied ARGB.
Image BlockPicture(int skin, int colour, int size = kPictureSize);
Image BonusPicture(int kind, int size = kPictureSize);  // kind 0-7 = b0-b7, 8-12 = cb0-cb4
Image EmblemMask(int colour, int size);                 // the emblem alone, white on clear

}  // namespace tilebox::generator::pieces
