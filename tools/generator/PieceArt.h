// Drawing of the block pictures: the six block colours, the six skins, emblems, bonus icons.
#pragma once

#include <cairo.h>

#include <array>
#include <cstdint>

#include "tools/generator/Canvas.h"
#include "tools/generator/ClipSpec.h"
#include "tools/generator/Palette.h"

namespace tilebox::generator::pieces {

inline constexpr int kBlockColours = 6;  // tile-collapse colours 0-5 (file digit 1-6)
inline constexpr int kSkins = 6;         // skins / picture sets 0-5
inline constexpr int kSparkColours = 8;  // the six block colours, orange and silver
inline constexpr int kPictureSize = 64;  // edge of every block and bonus picture
inline constexpr int kBonusKinds = 13;   // b0-b7, then cb0-cb4

// Channels scaled by `factor`, kept away from pure black (the cell-size copies key on it).
Rgb Shade(Rgb c, double factor);

// Spark colour k (0-7): k < 6 is block colour k, then orange and silver.
Rgb SparkColour(int k);
inline Rgb BlockColour(int colour) { return SparkColour(colour); }

// The colour of the classic colour-clearing bonus cb`index` (cb0 -> 2, cb1 -> 0, cb2 -> 1, ...).
int ColourClearedBy(int index);

// Shapes, drawn as a path into the unit box [-1, 1] x [-1, 1] under the current transform.
void EmblemPath(cairo_t* cr, int colour);  // colour 0-7: heart, triangle, diamond,
                                           // star, crescent, disc, plus, sparkle

// Sets a gold gradient from (x0, y0) to (x1, y1) as the source: rims and frames.
void UseGold(cairo_t* cr, double x0, double y0, double x1, double y1);
// A steel plate with a gloss and a gold rim: the body of bonus pictures and launchers.
void SteelPlate(Canvas& canvas, double x, double y, double w, double h, double radius, double rim);

// Draws the block of `colour` in `skin` filling the box (x, y, w, h); boxes need not be square.
void DrawBlock(Canvas& canvas, int skin, int colour, double x, double y, double w, double h);

// Pictures at `size` x `size` with a transparent margin, premultiplied ARGB.
Image BlockPicture(int skin, int colour, int size = kPictureSize);
Image BonusPicture(int kind, int size = kPictureSize);  // kind 0-7 = b0-b7, 8-12 = cb0-cb4
Image EmblemMask(int colour, int size);                 // the emblem alone, white on clear

}  // namespace tilebox::generator::pieces
