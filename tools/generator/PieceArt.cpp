// The block pictures of all six skins, the bonus pictures and the row marker of the tile-collapse family.
#include "tools/generator/PieceArt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "tools/generator/ClipBuilders.h"
#include "tools/generator/FramePair.h"
#include "tools/generator/GameArt.h"

namespace tilebox::generator::pieces {

namespace {

// Draws blocks, bonus pictures and emblem shapes as cairo vector art and packs the blocks and
// bonuses into clips. A block goes from DrawBlock to one skin function, which paints its body and
// lights; a bonus is a steel plate with an icon drawn over it in units scaled to the picture. The
// helpers share the context's current path: shape helpers add to it, while filling or stroking
// without "preserve" empties it. The order of calls therefore decides what gets painted, and an
// outline needed again has to be rebuilt.
constexpr double kPi = std::numbers::pi;

const Rgb kWhite{1, 1, 1};

void Set(cairo_t* cr, Rgb c, double alpha = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

void Stop(cairo_pattern_t* p, double at, Rgb c, double alpha = 1.0) {
  cairo_pattern_add_color_stop_rgba(p, at, c.r, c.g, c.b, alpha);
}

// Owns a pattern and makes it the source.
class Pattern {
 public:
  explicit Pattern(cairo_pattern_t* p) : p_(p) {}
  ~Pattern() { cairo_pattern_destroy(p_); }
  // A second owner would destroy the same pattern twice. Linear and Radial can still return by
  // value, because the returned object is built in place.
  Pattern(const Pattern&) = delete;
  Pattern& operator=(const Pattern&) = delete;
  // Returning a reference lets stops be chained on a temporary, which lives until the end of the
  // full expression and so through a call it is passed to.
  Pattern& Add(double at, Rgb c, double alpha = 1.0) {
    Stop(p_, at, c, alpha);
    return *this;
  }
  // The context takes its own reference, so the Pattern may be destroyed right after this and the
  // source stays valid.
  void Use(cairo_t* cr) const { cairo_set_source(cr, p_); }

 private:
  cairo_pattern_t* p_;
};

Pattern Linear(double x0, double y0, double x1, double y1) {
  return Pattern(cairo_pattern_create_linear(x0, y0, x1, y1));
}
Pattern Radial(double cx0, double cy0, double r0, double cx1, double cy1, double r1) {
  return Pattern(cairo_pattern_create_radial(cx0, cy0, r0, cx1, cy1, r1));
}

// Small deterministic generator for the marble veins.
class Veins {
 public:
  // The multiplier spreads small neighbouring seeds apart. A state of 0 would stay 0 through the
  // shifts and xors in Next, giving nothing but zeros.
  explicit Veins(std::uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
  double Next() {  // 0..1
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The steps are 1/10000, so the largest result is 0.9999 and 1 is not reached.
    return static_cast<double>(state_ % 10000u) / 10000.0;
  }

 private:
  std::uint32_t state_;
};

void StrokeRim(cairo_t* cr, Rgb base, double size) {
  double px = 1;  // one device pixel in user units: the rim never gets thinner
  double py = 0;
  // The conversion follows the current scale and rotation. At 13.2 pixels per unit, a block 1.12
  // units wide would get a rim of 0.045 units, about 0.6 pixel, so the minimum of 0.076 units
  // applies.
  cairo_device_to_user_distance(cr, &px, &py);
  cairo_set_line_width(cr, std::max(std::hypot(px, py), size * 0.04));
  Set(cr, Shade(base, 0.38));
  cairo_stroke(cr);
}

// Takes x and y in alternation, so xy holds 2 * points values. The outline is added to the current
// path as its own closed part; several can be filled in one go.
void Polygon(cairo_t* cr, const double* xy, int points) {
  cairo_move_to(cr, xy[0], xy[1]);
  for (int i = 1; i < points; ++i) cairo_line_to(cr, xy[2 * i], xy[2 * i + 1]);
  cairo_close_path(cr);
}

// Walks 2 * points corners at equal angles, outer ones at even steps and inner ones at odd. Five
// points give ten corners 36 degrees apart. As y grows downwards, a turn of -kPi / 2 puts the
// first tip at the top.
void StarPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turn) {
  for (int i = 0; i < 2 * points; ++i) {
    double a = turn + kPi * i / points;
    double r = (i % 2 == 0) ? outer : inner;
    double px = cx + r * std::cos(a);
    double py = cy + r * std::sin(a);
    if (i == 0)
      cairo_move_to(cr, px, py);
    else
      cairo_line_to(cr, px, py);
  }
  cairo_close_path(cr);
}

// A small four-pointed glint.
void Glint(cairo_t* cr, double cx, double cy, double r, double alpha) {
  // The star joins whatever path is current, so the path must be empty here or the rest would be
  // filled white too.
  StarPath(cr, cx, cy, r, r * 0.22, 4, -kPi / 2);
  Set(cr, kWhite, alpha);
  cairo_fill(cr);
}

// Fills a rounded body with a gradient, saves the state and clips to the body (the
// outline stays the current path); the caller restores.
void FillAndClip(Canvas& cv, double x, double y, double w, double h, double radius, const Pattern& fill) {
  cairo_t* cr = cv.Cr();
  cv.RoundedRect(x, y, w, h, radius);
  fill.Use(cr);
  cairo_fill_preserve(cr);
  // Saved after the fill and before the clip, so the caller's restore lifts the clip. The path is
  // not part of the saved state, and a restore does not bring it back.
  cairo_save(cr);
  cairo_clip_preserve(cr);
}

// The gloss over the upper part of a body: a soft white pillow `height` (of h) tall, from
// `strong` opacity at its top to `faint` at its bottom.
void TopGloss(Canvas& cv, double x, double y, double w, double h, double height, double strong, double faint) {
  cairo_t* cr = cv.Cr();
  // Drops the outline left by FillAndClip; otherwise the white gradient would fill the whole body.
  // The path is empty again after the fill below.
  cairo_new_path(cr);
  cv.RoundedRect(x + w * 0.1, y + h * 0.06, w * 0.8, h * height, std::min(w, h) * 0.17);
  // The gradient ends just below the pillow. With h 40 and height 0.42 the pillow spans 2.4 to
  // 19.2 and the gradient 0 to 19.6, so its lower edge is almost at the faint value.
  Linear(0, y, 0, y + h * (height + 0.07)).Add(0, kWhite, strong).Add(1, kWhite, faint).Use(cr);
  cairo_fill(cr);
}

// Paints a soft round glow of `colour`, `alpha` at its centre fading out at `radius`.
void Glow(cairo_t* cr, double cx, double cy, double radius, Rgb colour, double alpha) {
  // Needs no path and leaves the current one alone: paint covers the whole clip, and beyond the
  // radius the last stop continues with opacity 0. Inside a skin the body's clip cuts the glow off
  // at the edge.
  Radial(cx, cy, 0, cx, cy, radius).Add(0, colour, alpha).Add(1, colour, 0).Use(cr);
  cairo_paint(cr);
}

// ---- skins ---------------------------------------------------------------------------------

void GlossyGem(Canvas& cv, Rgb base, double x, double y, double w, double h) {
  cairo_t* cr = cv.Cr();
  double s = std::min(w, h);
  // The axis runs from the top left corner to only 30% across the bottom, so the shading falls
  // mostly downwards with a slight lean to the right.
  FillAndClip(cv, x, y, w, h, s * 0.22,
              Linear(x, y, x + w * 0.3, y + h)
      .Add(0, Mix(base, kWhite, 0.35))
      .Add(0.55, base)
      .Add(1, Shade(base, 0.55)));
  // Light bouncing back inside the lower right.
  Glow(cr, x + w * 0.72, y + h * 0.85, s * 0.6, Mix(base, kWhite, 0.45), 0.55);
  TopGloss(cv, x, y, w, h, 0.42, 0.75, 0.06);
  cairo_restore(cr);
  StrokeRim(cr, base, s);
  Glint(cr, x + w * 0.26, y + h * 0.2, s * 0.1, 0.95);
}

// Paints the body, a bevel inside its clip and the rim, then the emblem twice: first a dark copy
// shifted right and down as a shadow, then the light one.
void FlatEmblem(Canvas& cv, int colour, Rgb base, double x, double y, double w, double h) {
  cairo_t* cr = cv.Cr();
  double s = std::min(w, h);
  const double radius = s * 0.18;
  FillAndClip(cv, x, y, w, h, radius, Linear(0, y, 0, y + h).Add(0, Mix(base, kWhite, 0.12)).Add(1, Shade(base, 0.88)));
  // Bevel: lit edge top-left, shaded edge bottom-right.
  cairo_set_line_width(cr, s * 0.16);
  // The middle stop has opacity 0, so the light and dark parts fade out before they meet. The clip
  // hides the outer half of the stroke, which leaves a bevel of 0.08 s.
  Linear(x, y, x + w, y + h)
      .Add(0, Mix(base, kWhite, 0.55), 0.95)
      .Add(0.5, base, 0)
      .Add(1, Shade(base, 0.55), 0.95)
      .Use(cr);
  cairo_stroke(cr);
  cairo_restore(cr);
  cairo_new_path(cr);
  // The bevel stroke used up the outline, and the rim has to be drawn after the restore so that
  // the clip does not halve it.
  cv.RoundedRect(x, y, w, h, radius);
  StrokeRim(cr, base, s);

  double cx = x + w / 2;
  double cy = y + h / 2;
  double e = s * 0.3;
  cairo_save(cr);
  // For s = 40 the shadow moves by 1.4 and 1.6 units, and the emblem's unit becomes 12 units of
  // the picture.
  cairo_translate(cr, cx + s * 0.035, cy + s * 0.04);
  cairo_scale(cr, e, e);
  EmblemPath(cr, colour);
  cairo_restore(cr);
  Set(cr, Shade(base, 0.4), 0.7);
  cairo_fill(cr);
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, e, e);
  EmblemPath(cr, colour);
  // Path points keep their place when the matrix is restored, so the shape stays scaled while the
  // gradient below is given in picture units.
  cairo_restore(cr);
  Linear(0, cy - e, 0, cy + e).Add(0, kWhite).Add(1, Mix(base, kWhite, 0.78)).Use(cr);
  cairo_fill(cr);
}

void Marble(Canvas& cv, int colour, Rgb base, double x, double y, double w, double h) {
  cairo_t* cr = cv.Cr();
  double s = std::min(w, h);
  FillAndClip(cv, x, y, w, h, s * 0.2,
              Radial(x + w * 0.25, y + h * 0.2, 0, x + w * 0.25, y + h * 0.2, s * 1.1)
      .Add(0, Mix(base, kWhite, 0.35))
      .Add(0.5, Mix(base, kWhite, 0.1))
      .Add(1, Shade(base, 0.62)));
  cairo_new_path(cr);
  // The seed depends on the colour alone, so a colour has the same pattern on every run and, in
  // proportion, at every size. The calls to Next form one sequence: adding or moving one changes
  // all the marks drawn after it.
  Veins rng(static_cast<std::uint32_t>(colour * 7 + 3));
  // Clouds in the stone.
  for (int blob = 0; blob < 6; ++blob) {
    double bx = x + w * rng.Next();
    double by = y + h * rng.Next();
    double br = s * (0.25 + 0.3 * rng.Next());
    // Blobs 0, 2 and 4 lighten the stone, 1, 3 and 5 darken it.
    bool light = blob % 2 == 0;
    Glow(cr, bx, by, br, light ? Mix(base, kWhite, 0.6) : Shade(base, 0.6), light ? 0.35 : 0.25);
  }
  // Veins: wandering lines, each a soft halo under a fine core.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (int v = 0; v < 5; ++v) {
    bool dark = v % 2 == 1;
    // Veins start 0.05 s left of the body and end as far beyond its right side, so the clip hides
    // their round ends.
    double px = x - s * 0.05;
    double py = y + h * (0.1 + 0.8 * rng.Next());
    double slope = (rng.Next() - 0.5) * 1.4;
    cairo_new_path(cr);
    cairo_move_to(cr, px, py);
    const int steps = 3;
    for (int k = 1; k <= steps; ++k) {
      double nx = x + w * (k / static_cast<double>(steps)) + s * 0.05;
      // Each joint follows the vein's slope, between -0.7 and 0.7, and strays from it by up to
      // 0.15 s either way.
      double ny = py + (nx - px) * slope + s * (rng.Next() - 0.5) * 0.3;
      // Control points along the previous direction keep the vein smooth through each joint.
      cairo_curve_to(cr, px + (nx - px) * 0.45, py + (ny - py) * 0.2, nx - (nx - px) * 0.45,
                     ny - (ny - py) * 0.2, nx, ny);
      px = nx;
      py = ny;
    }
    double width = s * (dark ? 0.012 : 0.018) * (1 + rng.Next());
    Rgb vein = dark ? Shade(base, 0.42) : Mix(base, kWhite, 0.85);
    cairo_set_line_width(cr, width * 3.5);
    Set(cr, vein, dark ? 0.12 : 0.2);
    // The path is preserved so that the fine core follows exactly the same curve as its halo.
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, width);
    Set(cr, vein, dark ? 0.6 : 0.8);
    cairo_stroke(cr);
  }
  // Polish: a soft sheen across the upper left.
  Glow(cr, x + w * 0.3, y + h * 0.22, s * 0.55, kWhite, 0.4);
  cairo_restore(cr);
  StrokeRim(cr, base, s);
  Glint(cr, x + w * 0.24, y + h * 0.2, s * 0.08, 0.9);
}

void GlassBubble(Canvas& cv, Rgb base, double x, double y, double w, double h) {
  cairo_t* cr = cv.Cr();
  double s = std::min(w, h);
  // A radius of s / 2 makes a square body a circle and a longer one a capsule. The gradient starts
  // off centre at the lower right, so the brightest spot lies opposite the window reflection.
  FillAndClip(cv, x, y, w, h, s / 2,
              Radial(x + w * 0.66, y + h * 0.72, 0, x + w * 0.5, y + h * 0.5, s * 0.62)
      .Add(0, Mix(base, kWhite, 0.55))
      .Add(0.55, base)
      .Add(1, Shade(base, 0.45)));
  // Strokes the outline kept by FillAndClip; the clip leaves the inner half, a pale band 0.07 s
  // wide.
  cairo_set_line_width(cr, s * 0.14);
  Set(cr, Mix(base, kWhite, 0.45), 0.35);
  cairo_stroke(cr);
  // The window reflection, top left.
  cairo_save(cr);
  cairo_translate(cr, x + w * 0.36, y + h * 0.29);
  cairo_rotate(cr, -kPi / 5);
  // Scaling a unit circle makes the tilted ellipse. The restore comes before the fill, so the
  // gradient runs straight down in picture units.
  cairo_scale(cr, s * 0.25, s * 0.13);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
  Linear(0, y + h * 0.15, 0, y + h * 0.45).Add(0, kWhite, 0.95).Add(1, kWhite, 0.2).Use(cr);
  cairo_fill(cr);
  // A thin caustic arc, bottom right.
  cairo_arc(cr, x + w / 2, y + h / 2, s * 0.36, kPi * 0.1, kPi * 0.4);
  cairo_set_line_width(cr, s * 0.05);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  Set(cr, kWhite, 0.5);
  cairo_stroke(cr);
  cairo_restore(cr);
  // The band's stroke used up the outline, so the rim needs a new one.
  cv.RoundedRect(x, y, w, h, s / 2);
  StrokeRim(cr, base, s);
}

void JewelFacets(Canvas& cv, Rgb base, double x, double y, double w, double h) {
  cairo_t* cr = cv.Cr();
  double s = std::min(w, h);
  // Writes eight corners clockwise, starting at the left end of the top edge. Both octagons use
  // this order, so corner i of one faces corner i of the other and the facets can be built by
  // index.
  auto octagon = [](double ox, double oy, double ow, double oh, double cut, double* xy) {
    const double pts[16] = {ox + cut, oy,       ox + ow - cut, oy,       ox + ow,  oy + cut,
                            ox + ow,  oy + oh - cut, ox + ow - cut, oy + oh, ox + cut, oy + oh,
                            ox,       oy + oh - cut, ox,            oy + cut};
    std::copy(pts, pts + 16, xy);
  };
  double outer[16];
  double inner[16];
  octagon(x, y, w, h, s * 0.27, outer);
  double t = s * 0.22;
  octagon(x + t, y + t, w - 2 * t, h - 2 * t, s * 0.15, inner);
  // Each facet is lit by how much its outward side faces the top-left.
  const double lx = -std::sqrt(0.5);
  const double ly = -std::sqrt(0.5);
  for (int i = 0; i < 8; ++i) {
    // The last facet joins corner 7 back to corner 0.
    int j = (i + 1) % 8;
    double ex = outer[2 * j] - outer[2 * i];
    double ey = outer[2 * j + 1] - outer[2 * i + 1];
    double len = std::hypot(ex, ey);
    double nx = ey / len;  // outward normal of a clockwise outline
    double ny = -ex / len;
    // Runs from 0, facing away, to 1, facing the light. The top edge has the normal (0, -1) and
    // gets 0.85; the bottom edge gets 0.15.
    double lit = 0.5 + 0.5 * (nx * lx + ny * ly);
    // The top facet is mixed 34% towards white and the bottom one is shaded to 0.61. At 0.5 both
    // branches give the base colour, so there is no jump between them.
    Rgb c = lit > 0.5 ? Mix(base, kWhite, (lit - 0.5) * 0.95) : Shade(base, 0.45 + lit * 1.1);
    const double quad[8] = {outer[2 * i], outer[2 * i + 1], outer[2 * j], outer[2 * j + 1],
                            inner[2 * j], inner[2 * j + 1], inner[2 * i], inner[2 * i + 1]};
    Polygon(cr, quad, 4);
    Set(cr, c);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, std::max(0.6, s * 0.012));
    Set(cr, Mix(base, kWhite, 0.6), 0.5);
    cairo_stroke(cr);
  }
  Polygon(cr, inner, 8);
  // Values 0 and 1 are the first corner and 8 and 9 the fifth, diagonally opposite, so the table
  // darkens from top left to bottom right.
  Linear(inner[0], inner[1], inner[8], inner[9])
      .Add(0, Mix(base, kWhite, 0.4))
      .Add(0.6, base)
      .Add(1, Shade(base, 0.75))
      .Use(cr);
  cairo_fill(cr);
  // Inner reflections of the table.
  cairo_save(cr);
  Polygon(cr, inner, 8);
  cairo_clip(cr);
  // The fourth point repeats the first, so this is a triangle over the upper left; the clip trims
  // it to the table's cut corners.
  const double sheen[8] = {x + t, y + t, x + w * 0.62, y + t, x + t, y + h * 0.62, x + t, y + t};
  Polygon(cr, sheen, 4);
  Set(cr, kWhite, 0.22);
  cairo_fill(cr);
  cairo_restore(cr);
  // The facets and the table have replaced the path, so the outer octagon is laid again for the
  // rim.
  Polygon(cr, outer, 8);
  StrokeRim(cr, base, s);
  Glint(cr, x + w * 0.32, y + h * 0.3, s * 0.13, 0.95);
}

void Candy(Canvas& cv, Rgb base, double x, double y, double w, double h) {
  cairo_t* cr = cv.Cr();
  double s = std::min(w, h);
  FillAndClip(cv, x, y, w, h, s * 0.32, Linear(0, y, 0, y + h).Add(0, Mix(base, kWhite, 0.25)).Add(1, Shade(base, 0.72)));
  // Without this the body's outline would be filled along with the stripes.
  cairo_new_path(cr);
  // Diagonal sugar stripes.
  cairo_save(cr);
  cairo_translate(cr, x + w / 2, y + h / 2);
  cairo_rotate(cr, -kPi / 4);
  double span = std::max(w, h);
  // The turned body reaches at most 0.71 span from its centre, so stripes from -span to span cover
  // its corners. A square body gets seven, each 0.13 s wide and 0.3 s apart. They share one path
  // and one fill.
  for (double u = -span; u < span; u += s * 0.3) cairo_rectangle(cr, u, -span, s * 0.13, 2 * span);
  cairo_restore(cr);
  Set(cr, Mix(base, kWhite, 0.6), 0.7);
  cairo_fill(cr);
  // Jelly glow from below and a pillow highlight on top.
  Glow(cr, x + w / 2, y + h * 1.05, s * 0.6, Mix(base, kWhite, 0.5), 0.6);
  TopGloss(cv, x, y, w, h, 0.36, 0.8, 0.05);
  cairo_restore(cr);
  // The stripes and the gloss have emptied the path, so the outline is built once more.
  cv.RoundedRect(x, y, w, h, s * 0.32);
  StrokeRim(cr, base, s);
  Glint(cr, x + w * 0.24, y + h * 0.22, s * 0.09, 0.95);
}

// ---- bonus icons ---------------------------------------------------------------------------

const Rgb kIcon = palette::kCream;
const Rgb kIconEdge = palette::kInk;
const Rgb kGold = palette::kGold;

// Fills the current path (icon units) in `fill` over a dark outline.
void IconFill(cairo_t* cr, Rgb fill = kIcon) {
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 0.22);
  Set(cr, kIconEdge, 0.85);
  // The outline goes first, and the fill then covers its inner half. That leaves 0.11 units of
  // dark edge around the shape, and the path is empty for the next one.
  cairo_stroke_preserve(cr);
  Set(cr, fill);
  cairo_fill(cr);
}

// Strokes the current path thick in the icon colour over a dark outline.
void IconLine(cairo_t* cr, double width) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // The extra 0.22 shows as 0.11 units of dark edge on either side of the line above it.
  cairo_set_line_width(cr, width + 0.22);
  Set(cr, kIconEdge, 0.85);
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, width);
  Set(cr, kIcon);
  cairo_stroke(cr);
}

void Square(Canvas& cv, double cx, double cy, double side) {
  cv.RoundedRect(cx - side / 2, cy - side / 2, side, side, side * 0.2);
}

void Arrowhead(cairo_t* cr, double tipX, double tipY, double dirX, double dirY, double size) {
  // (px, py) is the direction turned by a quarter, so (dirX, dirY) must have length 1 for the size
  // to hold. A tip at (1.08, 0) pointing right with size 0.36 has its back corners at (0.72,
  // 0.288) and (0.72, -0.288).
  double px = -dirY;
  double py = dirX;
  const double tri[6] = {tipX,
                         tipY,
                         tipX - dirX * size + px * size * 0.8,
                         tipY - dirY * size + py * size * 0.8,
                         tipX - dirX * size - px * size * 0.8,
                         tipY - dirY * size - py * size * 0.8};
  Polygon(cr, tri, 3);
}

// Draws spokes around the origin at equal angles, from one radius to the other. They form one path
// with a single stroke, and turn shifts them all, in radians.
void Rays(cairo_t* cr, int count, double from, double to, double width, double turn, Rgb c, double alpha) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, width);
  for (int i = 0; i < count; ++i) {
    double a = turn + 2 * kPi * i / count;
    cairo_move_to(cr, from * std::cos(a), from * std::sin(a));
    cairo_line_to(cr, to * std::cos(a), to * std::sin(a));
  }
  Set(cr, c, alpha);
  cairo_stroke(cr);
}

// Row (b0) and column (b1): three blocks with arrows out of both ends.
void IconLineClear(Canvas& cv) {
  cairo_t* cr = cv.Cr();
  for (int i = -1; i <= 1; ++i) Square(cv, i * 0.46, 0, 0.38);
  IconFill(cr);
  // The heads reach back to 0.72 and the outer blocks end at 0.65, so they stay apart.
  Arrowhead(cr, -1.08, 0, -1, 0, 0.36);
  Arrowhead(cr, 1.08, 0, 1, 0, 0.36);
  IconFill(cr, kGold);
}

void IconBomb(Canvas& cv) {
  cairo_t* cr = cv.Cr();
  // Fuse.
  cairo_move_to(cr, 0.32, -0.42);
  cairo_curve_to(cr, 0.45, -0.75, 0.7, -0.7, 0.72, -0.9);
  IconLine(cr, 0.1);
  // Body.
  cairo_arc(cr, -0.12, 0.16, 0.7, 0, 2 * kPi);
  Radial(-0.35, -0.1, 0, -0.12, 0.16, 0.75)
      .Add(0, Hex(0x5A6478))
      .Add(0.6, Hex(0x2A303E))
      .Add(1, Hex(0x181C26))
      .Use(cr);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 0.1);
  Set(cr, kIcon);
  cairo_stroke(cr);
  // Collar.
  cairo_save(cr);
  // Drawn after the fuse and the body because it covers the place where they meet.
  cairo_translate(cr, 0.3, -0.38);
  cairo_rotate(cr, kPi / 4);
  cairo_rectangle(cr, -0.17, -0.12, 0.34, 0.24);
  cairo_restore(cr);
  IconFill(cr, Hex(0xB9C0CF));
  cairo_arc(cr, -0.38, -0.1, 0.14, 0, 2 * kPi);
  Set(cr, kWhite, 0.8);
  cairo_fill(cr);
  // Spark.
  StarPath(cr, 0.74, -0.92, 0.34, 0.12, 6, 0);
  Set(cr, Hex(0xFFD23C));
  cairo_fill(cr);
  StarPath(cr, 0.74, -0.92, 0.16, 0.07, 6, 0.3);
  Set(cr, kWhite);
  cairo_fill(cr);
}

void IconTurnOver(Canvas& cv) {
  cairo_t* cr = cv.Cr();
  for (int half = 0; half < 2; ++half) {
    // The two arcs start half a turn apart and each sweeps 0.72 of a half turn, which leaves gaps
    // for the arrowheads.
    double a0 = kPi * (half == 0 ? 1.12 : 0.12);
    double a1 = a0 + kPi * 0.72;
    cairo_arc(cr, 0, 0, 0.74, a0, a1);
    IconLine(cr, 0.2);
    double tx = 0.74 * std::cos(a1);
    double ty = 0.74 * std::sin(a1);
    // (-sin, cos) is the direction of travel at the arc's end. The tip is set 0.12 beyond that
    // end, so the head, 0.34 long, covers the line's round cap.
    Arrowhead(cr, tx - 0.12 * std::sin(a1), ty + 0.12 * std::cos(a1), -std::sin(a1), std::cos(a1), 0.34);
    IconFill(cr, kGold);
  }
  cairo_save(cr);
  cairo_rotate(cr, kPi / 4);
  Square(cv, 0, 0, 0.42);
  cairo_restore(cr);
  IconFill(cr);
}

void IconLone(Canvas& cv) {
  cairo_t* cr = cv.Cr();
  // The wide dark rays go under the narrow gold ones and leave 0.09 units of edge on both sides.
  Rays(cr, 8, 0.5, 0.95, 0.3, kPi / 8, kIconEdge, 0.85);
  Rays(cr, 8, 0.5, 0.95, 0.12, kPi / 8, kGold, 1);
  Square(cv, 0, 0, 0.56);
  IconFill(cr);
}

void IconNeighbours(Canvas& cv) {
  cairo_t* cr = cv.Cr();
  for (int d = 0; d < 4; ++d) {
    double a = kPi / 2 * d;
    // The four outer squares gather in one path and are filled together; the centre waits for its
    // own gold fill.
    Square(cv, 0.6 * std::cos(a), 0.6 * std::sin(a), 0.38);
  }
  IconFill(cr);
  Square(cv, 0, 0, 0.42);
  IconFill(cr, kGold);
  Rays(cr, 4, 0.58, 0.96, 0.1, kPi / 4, kGold, 1);
}

void IconAllGroups(Canvas& cv) {
  cairo_t* cr = cv.Cr();
  // A board of three groups, all bursting at once.
  Glow(cr, 0, 0, 1.25, palette::kGoldLight, 0.5);
  Rays(cr, 12, 0.95, 1.25, 0.14, kPi / 12, palette::kGoldLight, 1);
  // Colour indices by row and column. The touching cells of 0, 1 and 2 are the groups, and the
  // single 3 in the corner stands alone.
  constexpr int kGroups[3][3] = {{0, 0, 2}, {1, 2, 2}, {1, 1, 3}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      Square(cv, (c - 1) * 0.56, (r - 1) * 0.56, 0.44);
      IconFill(cr, Lighter(BlockColour(kGroups[r][c]), 0.15));
    }
}

void IconRecolour(Canvas& cv) {
  cairo_t* cr = cv.Cr();
  // This shift is not undone here: the caller must save the state before and restore it after, as
  // BonusPicture does.
  cairo_translate(cr, 0, 0.12);  // room for the arrow above
  for (int k = 0; k < kBlockColours; ++k) {
    double a0 = -kPi / 2 + 2 * kPi * k / kBlockColours;
    // Starting at the centre makes the arc begin with a straight side, and closing the path adds
    // the other, so each colour gets a full slice.
    cairo_move_to(cr, 0, 0);
    cairo_arc(cr, 0, 0, 0.82, a0, a0 + 2 * kPi / kBlockColours);
    cairo_close_path(cr);
    Set(cr, BlockColour(k));
    cairo_fill(cr);
  }
  cairo_arc(cr, 0, 0, 0.82, 0, 2 * kPi);
  cairo_set_line_width(cr, 0.14);
  Set(cr, kIcon);
  cairo_stroke(cr);
  cairo_arc(cr, 0, 0, 0.28, 0, 2 * kPi);
  Radial(-0.08, -0.08, 0, 0, 0, 0.3).Add(0, kWhite).Add(1, Hex(0xD8DCE6)).Use(cr);
  cairo_fill(cr);
  // A turning arrow over the top: one colour becomes another.
  const double a0 = kPi * 1.1;
  const double a1 = kPi * 1.78;
  const double r = 1.06;
  // With y downwards 1.5 kPi is the top, so the arc passes over the wheel, outside its rim.
  cairo_arc(cr, 0, 0, r, a0, a1);
  IconLine(cr, 0.14);
  Arrowhead(cr, r * std::cos(a1) - 0.16 * std::sin(a1), r * std::sin(a1) + 0.16 * std::cos(a1), -std::sin(a1),
            std::cos(a1), 0.3);
  IconFill(cr, kGold);
}

void IconColourClear(Canvas& cv, int colour) {
  cairo_t* cr = cv.Cr();
  Rgb c = BlockColour(colour);
  // The rays start at 0.55, inside the block's half width of 0.56, so the block drawn next hides
  // their inner ends.
  Rays(cr, 12, 0.55, 1.0, 0.16, 0, Mix(c, kWhite, 0.45), 1);
  // The block in the emblem skin: its colour and its shape.
  FlatEmblem(cv, colour, c, -0.56, -0.56, 1.12, 1.12);
}

}  // namespace

// Leaves the gold gradient as the context's source for the caller's next fill or stroke; the
// points give its light and dark ends.
void UseGold(cairo_t* cr, double x0, double y0, double x1, double y1) {
  Linear(x0, y0, x1, y1).Add(0, palette::kGoldLight).Add(0.5, palette::kGold).Add(1, palette::kGoldDeep).Use(cr);
}

// The gloss is drawn inside a clip of its own. The rim is stroked after that clip is gone, so half
// of it falls outside the given rectangle and the caller must leave that much margin.
void SteelPlate(Canvas& cv, double x, double y, double w, double h, double radius, double rim) {
  cairo_t* cr = cv.Cr();
  cairo_save(cr);
  cairo_new_path(cr);
  cv.RoundedRect(x, y, w, h, radius);
  Linear(0, y, 0, y + h).Add(0, Hex(0x7C8498)).Add(0.5, Hex(0x3C4254)).Add(1, Hex(0x262A36)).Use(cr);
  cairo_fill_preserve(cr);
  cairo_save(cr);
  cairo_clip_preserve(cr);
  TopGloss(cv, x, y, w, h, 0.38, 0.35, 0.02);
  cairo_restore(cr);
  cv.RoundedRect(x, y, w, h, radius);
  cairo_set_line_width(cr, rim);
  UseGold(cr, x, y, x + w, y + h);
  cairo_stroke(cr);
  cairo_restore(cr);
}

Rgb Shade(Rgb c, double factor) {
  // The floor of 0.04 keeps a channel from going fully black, so a 0 rises to 0.04 whatever the
  // factor. Factors above 1 brighten, up to the limit of 1.
  auto ch = [factor](double v) { return std::clamp(v * factor, 0.04, 1.0); };
  return {ch(c.r), ch(c.g), ch(c.b)};
}

Rgb SparkColour(int k) {
  // The palette's colours in the tones the blocks use: red, green and blue a shade deeper and the
  // violet lighter, so that the pairs colour blindness brings together (red / green with the
  // red-green kinds, blue / violet and green / yellow) still differ in lightness.
  constexpr double kTone[kSparkColours] = {-0.2, -0.15, -0.3, 0, 0.1, 0, 0, 0};
  k = std::clamp(k, 0, kSparkColours - 1);
  Rgb c = palette::kPieces[k];
  return kTone[k] < 0 ? Darker(c, -kTone[k]) : Lighter(c, kTone[k]);
}

int ColourClearedBy(int index) {
  // Maps the position of a colour-clearing bonus to a block colour: the first clears colour 2, the
  // second 0, the third 1. Indices outside 0 to 4 use the nearest end.
  constexpr int kCleared[5] = {2, 0, 1, 3, 4};
  return kCleared[std::clamp(index, 0, 4)];
}

// ---- shapes --------------------------------------------------------------------------------

void EmblemPath(cairo_t* cr, int colour) {
  // Forgets the current point, so that the arcs below are not joined by a line to an earlier
  // shape. It does not empty the path; the caller has to do that.
  cairo_new_sub_path(cr);
  switch (colour) {
    case 0:  // heart
      cairo_move_to(cr, 0, 0.92);
      cairo_curve_to(cr, -0.4, 0.55, -1.0, 0.12, -1.0, -0.36);
      cairo_curve_to(cr, -1.0, -0.86, -0.38, -1.06, 0, -0.56);
      cairo_curve_to(cr, 0.38, -1.06, 1.0, -0.86, 1.0, -0.36);
      cairo_curve_to(cr, 1.0, 0.12, 0.4, 0.55, 0, 0.92);
      cairo_close_path(cr);
      break;
    case 3:  // five-pointed star
      StarPath(cr, 0, 0.08, 1.05, 0.46, 5, -kPi / 2);
      break;
    case 1: {  // triangle
      const double tri[6] = {0, -0.95, 0.98, 0.8, -0.98, 0.8};
      Polygon(cr, tri, 3);
      break;
    }
    case 2: {  // diamond
      const double dia[8] = {0, -1.02, 0.78, 0, 0, 1.02, -0.78, 0};
      Polygon(cr, dia, 4);
      break;
    }
    case 4: {  // crescent: the outer circle less a second one shifted up-right
      const double r1 = 0.95;
      const double cx2 = 0.42;
      const double cy2 = -0.3;
      const double r2 = 0.78;
      double d = std::hypot(cx2, cy2);
      // Distance from the first centre, along the line between the centres, to the chord through
      // the two crossing points; hh is half that chord. Here d is about 0.52, a 0.54 and hh 0.78.
      double a = (r1 * r1 - r2 * r2 + d * d) / (2 * d);
      double hh = std::sqrt(r1 * r1 - a * a);
      double mx = a * cx2 / d;
      double my = a * cy2 / d;
      double p1x = mx + hh * cy2 / d;
      double p1y = my - hh * cx2 / d;
      double p2x = mx - hh * cy2 / d;
      double p2y = my + hh * cx2 / d;
      double a1 = std::atan2(p1y, p1x);
      double a2 = std::atan2(p2y, p2x);
      // The crossings are near (-0.01, -0.95) and (0.90, 0.32). Adding a full turn makes the outer
      // arc take the long way, through the bottom and the left.
      cairo_arc(cr, 0, 0, r1, a2, a1 + (a1 < a2 ? 2 * kPi : 0));
      // Runs back from the first crossing to the second in the opposite sense, along the left of
      // the shifted circle, which cuts the hollow.
      cairo_arc_negative(cr, cx2, cy2, r2, std::atan2(p1y - cy2, p1x - cx2), std::atan2(p2y - cy2, p2x - cx2));
      cairo_close_path(cr);
      break;
    }
    case 5:  // disc
      cairo_arc(cr, 0, 0, 0.82, 0, 2 * kPi);
      cairo_close_path(cr);
      break;
    case 6: {  // plus
      const double plus[24] = {-0.3, -0.9, 0.3, -0.9, 0.3, -0.3, 0.9, -0.3, 0.9, 0.3, 0.3, 0.3,
                               0.3,  0.9,  -0.3, 0.9, -0.3, 0.3, -0.9, 0.3, -0.9, -0.3, -0.3, -0.3};
      Polygon(cr, plus, 12);
      break;
    }
    default:  // four-pointed sparkle
      StarPath(cr, 0, 0, 1.05, 0.34, 4, -kPi / 2);
      break;
  }
}

// ---- pictures ------------------------------------------------------------------------------

void DrawBlock(Canvas& cv, int skin, int colour, double x, double y, double w, double h) {
  cairo_t* cr = cv.Cr();
  Rgb base = BlockColour(colour);
  cairo_save(cr);
  // A path left over from earlier drawing would otherwise be filled together with the block's
  // body.
  cairo_new_path(cr);
  switch (skin) {
    case 0: GlossyGem(cv, base, x, y, w, h); break;
    case 1: FlatEmblem(cv, colour, base, x, y, w, h); break;
    case 2: Marble(cv, colour, base, x, y, w, h); break;
    case 3: GlassBubble(cv, base, x, y, w, h); break;
    case 4: JewelFacets(cv, base, x, y, w, h); break;
    // Skin 5 and any number not listed above are drawn as candy.
    default: Candy(cv, base, x, y, w, h); break;
  }
  cairo_restore(cr);
}

// Blocks fill their picture to a hair, so neighbours on the board nearly touch: a highlighted group,
// drawn 4 pixels smaller, stands apart from them by a visible seam of the board behind.
Image BlockPicture(int skin, int colour, int size) {
  Canvas cv(size, size);
  const double m = 1.5;
  DrawBlock(cv, skin, colour, m, m, size - 2 * m, size - 2 * m);
  return cv.ToImage();
}

Image BonusPicture(int kind, int size) {
  Canvas cv(size, size);
  cairo_t* cr = cv.Cr();
  // The margin holds the outer half of the plate's rim: at size 50 it is 1.5, and the rim of 2.82
  // reaches 1.41 outwards.
  double m = std::max(1.0, size * 0.03);
  SteelPlate(cv, m, m, size - 2 * m, size - 2 * m, (size - 2 * m) * 0.24, (size - 2 * m) * 0.06);
  cairo_save(cr);
  cairo_translate(cr, size / 2.0, size / 2.0 + size * 0.01);
  // One icon unit is a third of the picture, so the longest rays, at 1.25 units, end about 0.41 of
  // the size from the centre.
  cairo_scale(cr, size * 0.33, size * 0.33);
  switch (kind) {
    case 0: IconLineClear(cv); break;
    case 1:
      // A quarter turn makes the row icon, arrows included, the column icon.
      cairo_rotate(cr, kPi / 2);
      IconLineClear(cv);
      break;
    case 2: IconLone(cv); break;
    case 3: IconTurnOver(cv); break;
    case 4: IconBomb(cv); break;
    case 5: IconNeighbours(cv); break;
    case 6: IconAllGroups(cv); break;
    case 7: IconRecolour(cv); break;
    default: IconColourClear(cv, ColourClearedBy(kind - 8)); break;
  }
  cairo_restore(cr);
  return cv.ToImage();
}

Image EmblemMask(int colour, int size) {
  Canvas cv(size, size);
  cairo_translate(cv.Cr(), size / 2.0, size / 2.0);
  // Maps the emblem's unit to half the picture, so that the shape fills it from edge to edge.
  cairo_scale(cv.Cr(), size / 2.0, size / 2.0);
  EmblemPath(cv.Cr(), colour);
  cairo_set_source_rgb(cv.Cr(), 1, 1, 1);
  cairo_fill(cv.Cr());
  return cv.ToImage();
}

}  // namespace tilebox::generator::pieces

namespace tilebox::generator {

std::vector<ClipSpec> PieceClips() {
  using namespace pieces;
  std::vector<ClipSpec> clips;
  for (int skin = 0; skin < kSkins; ++skin) {
    for (int colour = 0; colour < kBlockColours; ++colour) {
      char path[40];
      // The first digit is the skin and the second the colour plus one: skin 2 with colour 0 is
      // "21.clp".
      std::snprintf(path, sizeof path, "clp/tumbletile/%d%d.clp", skin, colour + 1);
      clips.push_back(FramePairClip(path, BlockPicture(skin, colour)));
    }
  }
  // The row marker: a thin gold rule fading out at both ends.
  constexpr int kMarkerWidth = 580;
  constexpr int kMarkerHeight = 5;
  Canvas marker(kMarkerWidth, kMarkerHeight);
  cairo_t* cr = marker.Cr();
  cairo_rectangle(cr, 0, 0, kMarkerWidth, kMarkerHeight);
  Pattern across(cairo_pattern_create_linear(0, 0, kMarkerWidth, 0));
  Rgb gold = palette::kGold;
  // The fades take 8% of the width, about 46 pixels at either end.
  across.Add(0, gold, 0).Add(0.08, gold, 0.95).Add(0.92, gold, 0.95).Add(1, gold, 0).Use(cr);
  cairo_fill(cr);
  // A brighter line, 1.5 pixels high, lies inside the 5-pixel rule; its longer fades keep the
  // shine towards the middle.
  cairo_rectangle(cr, 0, 1.5, kMarkerWidth, 1.5);
  Pattern shine(cairo_pattern_create_linear(0, 0, kMarkerWidth, 0));
  shine.Add(0, kWhite, 0).Add(0.3, kWhite, 0.8).Add(0.7, kWhite, 0.8).Add(1, kWhite, 0).Use(cr);
  cairo_fill(cr);
  clips.push_back(SingleFrameClip("clp/tumbletile/p1.clp", marker.ToImage(), Encoding::RawMasked, kKeyNone));
  return clips;
}

std::vector<ClipSpec> BonusClips() {
  using namespace pieces;
  std::vector<ClipSpec> clips;
  for (int kind = 0; kind < kBonusKinds; ++kind) {
    char path[40];
    // Kinds from 8 up clear a colour and are numbered from 0 again: kind 10 is "cb2.clp" and shows
    // colour 1, as ColourClearedBy maps it.
    if (kind < 8)
      std::snprintf(path, sizeof path, "clp/tumbletile/b%d.clp", kind);
    else
      std::snprintf(path, sizeof path, "clp/tumbletile/cb%d.clp", kind - 8);
    clips.push_back(FramePairClip(path, BonusPicture(kind)));
  }
  return clips;
}

}  // namespace tilebox::generator
