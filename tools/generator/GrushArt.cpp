// The rotating-rows pictures (quarter triangles per picture set, the cell cursor) and the spark clip.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "tools/generator/ClipBuilders.h"
#include "tools/generator/GameArt.h"
#include "tools/generator/PieceArt.h"

namespace tilebox::generator {

namespace {

using namespace pieces;

constexpr int kCell = 42;
constexpr int kHalf = 22;
constexpr std::uint32_t kQuarterKey = palette::kKeyMagenta;
// Picture set s of the quarters is tinted like spark sequence kQuarterSpark[s].
constexpr std::array<int, 8> kQuarterSpark = {0, 1, 2, 5, 4, 3, 6, 7};
// The colour of each picture set. Any four of them may share the field, so they stand apart in
// lightness where hue fails (red, green, orange and yellow with the red-green deficiencies; blue
// against violet), each near the spark tint of its set.
constexpr std::array<Rgb, 8> kQuarterColour = {Hex(0x861A1A), Hex(0x2A882A), Hex(0x2150B5), Hex(0x1FB2BE),
                                               Hex(0xB874E6), Hex(0xFFE85A), Hex(0xF89530), Hex(0xF2F4FF)};

// Quarter q (0 top, 1 right, 2 bottom, 3 left): the triangle between the cell's side q and its centre.
bool InQuarter(int q, double px, double py) {
  const double c = kCell;
  switch (q) {
    case 0: return py <= px && py <= c - px;
    case 1: return c - px <= py && c - px <= c - py;
    case 2: return c - py <= px && c - py <= c - px;
    default: return px <= py && px <= c - py;
  }
}

// The cell of picture set `set` with all four quarters of its colour, lit from the top left like
// a low pyramid: gently, so that a colour stays itself whichever way its triangle faces.
Image QuarterCell(int quarter, int set) {
  const double c = kCell;
  const double corners[4][4] = {{0, 0, c, 0}, {c, 0, c, c}, {c, c, 0, c}, {0, c, 0, 0}};
  const double light[4] = {0.05, -0.02, -0.05, 0.02};  // towards white when positive
  const int colour = kQuarterSpark[static_cast<std::size_t>(set)];
  Rgb base = kQuarterColour[static_cast<std::size_t>(set)];
  auto lit = [&](double amount) { return amount > 0 ? Mix(base, {1, 1, 1}, amount) : Shade(base, 1 + amount); };
  Canvas s(kCell, kCell);
  cairo_t* cr = s.Cr();
  const double* e = corners[quarter];
  double midX = (e[0] + e[2]) / 2;
  double midY = (e[1] + e[3]) / 2;
  // A slightly larger triangle so the cut edges are fully covered.
  double grow = 1.5;
  double dx = midX - c / 2;
  double dy = midY - c / 2;
  double len = std::hypot(dx, dy);
  cairo_move_to(cr, e[0] + dx / len * grow, e[1] + dy / len * grow);
  cairo_line_to(cr, e[2] + dx / len * grow, e[3] + dy / len * grow);
  cairo_line_to(cr, c / 2 - dx / len * grow, c / 2 - dy / len * grow);
  cairo_close_path(cr);
  cairo_pattern_t* p = cairo_pattern_create_linear(midX, midY, c / 2, c / 2);
  Rgb outer = lit(light[quarter] + 0.05);
  Rgb inner = lit(light[quarter] - 0.06);
  cairo_pattern_add_color_stop_rgb(p, 0, outer.r, outer.g, outer.b);
  cairo_pattern_add_color_stop_rgb(p, 1, inner.r, inner.g, inner.b);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  // Bright lip along the outer side, dark seams along the diagonals.
  double inX = -dx / len;
  double inY = -dy / len;
  cairo_move_to(cr, e[0] + inX * 1.5, e[1] + inY * 1.5);
  cairo_line_to(cr, e[2] + inX * 1.5, e[3] + inY * 1.5);
  cairo_set_line_width(cr, 1.6);
  Rgb lip = lit(light[quarter] + 0.45);
  cairo_set_source_rgba(cr, lip.r, lip.g, lip.b, 0.9);
  cairo_stroke(cr);
  cairo_move_to(cr, e[0], e[1]);
  cairo_line_to(cr, c / 2, c / 2);
  cairo_line_to(cr, e[2], e[3]);
  cairo_set_line_width(cr, 1.4);
  Rgb seam = Shade(base, 0.4);
  cairo_set_source_rgba(cr, seam.r, seam.g, seam.b, 0.9);
  cairo_stroke(cr);
  // The colour's emblem, upright, at the triangle's centroid.
  double gx = (e[0] + e[2] + c / 2) / 3;
  double gy = (e[1] + e[3] + c / 2) / 3;
  cairo_save(cr);
  cairo_translate(cr, gx, gy);
  cairo_scale(cr, 4.6, 4.6);
  EmblemPath(cr, colour);
  cairo_restore(cr);
  Rgb mark = Mix(base, {1, 1, 1}, 0.8);
  cairo_set_source_rgba(cr, mark.r, mark.g, mark.b, 0.9);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 0.8);
  cairo_set_source_rgba(cr, seam.r, seam.g, seam.b, 0.5);
  cairo_stroke(cr);
  return s.ToImage();
}

// The part of the cell picture a quarter clip holds, keyed outside the triangle.
Image CutQuarter(const Image& cell, int quarter) {
  const int x0 = quarter == 1 ? kCell - kHalf : 0;
  const int y0 = quarter == 2 ? kCell - kHalf : 0;
  const int w = quarter % 2 == 0 ? kCell : kHalf;
  const int h = quarter % 2 == 0 ? kHalf : kCell;
  Image opaque = OverColour(cell, palette::kInk);
  Image out;
  out.width = w;
  out.height = h;
  out.argb.resize(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int cx = x + x0;
      int cy = y + y0;
      bool inside = InQuarter(quarter, cx + 0.5, cy + 0.5);
      out.argb[static_cast<std::size_t>(y) * w + x] =
          inside ? opaque.argb[static_cast<std::size_t>(cy) * kCell + cx] : 0xFF000000u | kQuarterKey;
    }
  }
  return out;
}

Image CursorPicture() {
  constexpr int kSize = 52;
  Canvas s(kSize, kSize);
  cairo_t* cr = s.Cr();
  // Soft outer glow, then the gold frame with a bright inner line.
  for (int i = 3; i >= 1; --i) {
    s.RoundedRect(2.5, 2.5, kSize - 5, kSize - 5, 8);
    cairo_set_line_width(cr, 3.0 + 2.0 * i);
    cairo_set_source_rgba(cr, 1.0, 0.85, 0.4, 0.12);
    cairo_stroke(cr);
  }
  s.RoundedRect(3, 3, kSize - 6, kSize - 6, 7);
  cairo_set_line_width(cr, 3.5);
  UseGold(cr, 0, 0, kSize, kSize);
  cairo_stroke(cr);
  s.RoundedRect(3.5, 3.5, kSize - 7, kSize - 7, 6.5);
  cairo_set_line_width(cr, 1.0);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.75);
  cairo_stroke(cr);
  return s.ToImage();
}

}  // namespace

std::vector<ClipSpec> GrushClips() {
  std::vector<ClipSpec> clips;
  for (int quarter = 0; quarter < 4; ++quarter) {
    char path[32];
    std::snprintf(path, sizeof path, "clp/GRush/bg%d.clp", quarter + 7);
    std::vector<Image> sets;
    for (int set = 0; set < int(kQuarterSpark.size()); ++set) sets.push_back(CutQuarter(QuarterCell(quarter, set), quarter));
    clips.push_back(SequencePerImageClip(path, std::move(sets), Encoding::Raw, static_cast<int>(kQuarterKey)));
  }
  clips.push_back(SingleFrameClip("clp/GRush/cursor.clp", CursorPicture(), Encoding::RawMasked, kKeyNone));
  return clips;
}

std::vector<ClipSpec> SparkClip() {
  constexpr int kSize = 13;
  constexpr std::array<double, 6> kScale = {0.45, 0.75, 1.0, 0.85, 0.62, 0.4};
  ClipSpec clip;
  clip.path = "clp/FacetRun/gst.clp";
  for (int colour = 0; colour < kSparkColours; ++colour) {
    Rgb tint = SparkColour(colour);
    std::vector<FrameSpec> frames;
    for (std::size_t f = 0; f < kScale.size(); ++f) {
      Canvas s(kSize, kSize);
      cairo_t* cr = s.Cr();
      double c = kSize / 2.0;
      double r = c * kScale[f];
      cairo_pattern_t* glow = cairo_pattern_create_radial(c, c, 0, c, c, r);
      cairo_pattern_add_color_stop_rgba(glow, 0, tint.r, tint.g, tint.b, 0.8);
      cairo_pattern_add_color_stop_rgba(glow, 1, tint.r, tint.g, tint.b, 0);
      cairo_set_source(cr, glow);
      cairo_paint(cr);
      cairo_pattern_destroy(glow);
      double turn = -std::numbers::pi / 2 + static_cast<double>(f) * std::numbers::pi / 16;
      cairo_new_path(cr);
      for (int i = 0; i < 8; ++i) {
        double a = turn + std::numbers::pi * i / 4;
        double rr = i % 2 == 0 ? r : r * 0.28;
        if (i == 0)
          cairo_move_to(cr, c + rr * std::cos(a), c + rr * std::sin(a));
        else
          cairo_line_to(cr, c + rr * std::cos(a), c + rr * std::sin(a));
      }
      cairo_close_path(cr);
      Rgb arm = Mix(tint, {1, 1, 1}, 0.35);
      cairo_set_source_rgb(cr, arm.r, arm.g, arm.b);
      cairo_fill(cr);
      cairo_arc(cr, c, c, std::max(0.8, r * 0.22), 0, 2 * std::numbers::pi);
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_fill(cr);
      FrameSpec frame;
      frame.image = static_cast<int>(clip.images.size());
      frames.push_back(frame);
      clip.images.push_back({s.ToImage(), Encoding::RawMasked});
    }
    clip.sequences.push_back(std::move(frames));
  }
  return {std::move(clip)};
}

}  // namespace tilebox::generator
