// The pack's recurring symbols: one emblem per family and the icons of the title-bar buttons.
#include "tools/generator/Emblems.h"

#include <cmath>

namespace tilebox::generator {

// Turns a family or icon value into vector drawing on a caller's Canvas. DrawEmblem takes its base
// colour from FamilyColour and builds a Look from it, then lets the canvas light panels and free
// shapes, adding facets by hand through the same cairo context. DrawIcon skips the lighting and
// strokes or fills flat shapes in one colour. Both measure from the centre in shares of half the
// size, so a picture scales as a whole. Nothing is remembered between calls.
Rgb FamilyColour(Family family) {
  switch (family) {
    case Family::FacetRun: return palette::kFacetRun;
    case Family::Tumbletile: return palette::kTumbletile;
    case Family::GyreRush: return palette::kGyreRush;
  }
  return palette::kSteel;
}

// The result points at a string literal, so callers may keep it and must not free it.
const char* FamilyName(Family family) {
  switch (family) {
    case Family::FacetRun: return "Facet Run";
    case Family::Tumbletile: return "Tumbletile";
    case Family::GyreRush: return "Gyre Rush";
  }
  return "";
}

void DrawEmblem(Canvas& canvas, Family family, double cx, double cy, double size) {
  const double h = size / 2;
  Look look{FamilyColour(family)};
  // The lower bounds keep the relief visible on small emblems: below size 18 the blur stays at 1,
  // and below 24 the shadow offset stays at 1.5.
  look.shadowBlur = std::max(1.0, size / 18);
  look.shadowOffset = std::max(1.5, size / 16);
  look.rim = std::max(1.0, size / 30);
  switch (family) {
    case Family::Tumbletile: {
      canvas.LitPanel(cx - h * 0.86, cy - h * 0.86, h * 1.72, h * 1.72, size * 0.2, look);
      // A smaller block inset, so the emblem reads as a tile.
      Look inner = look;
      inner.base = Lighter(look.base, 0.12);
      inner.shadow = 0;
      inner.outline = 0;
      inner.gloss = 0.15;
      canvas.LitPanel(cx - h * 0.5, cy - h * 0.5, h, h, size * 0.1, inner);
      break;
    }
    case Family::FacetRun: {
      // An octagonal cut gem: table in the middle, facets running to the girdle.
      const double r = h * 0.95, t = h * 0.45;
      // Starting at 22.5 degrees puts flat sides, not corners, at the top, bottom, left and right.
      // The facets below use the same angles, so their edges meet this outline.
      auto octagon = [&](cairo_t* cr, double rr) {
        for (int i = 0; i < 8; ++i) {
          double a = M_PI / 8 + i * M_PI / 4;
          double px = cx + rr * std::cos(a), py = cy + rr * std::sin(a);
          if (i == 0) cairo_move_to(cr, px, py); else cairo_line_to(cr, px, py);
        }
        cairo_close_path(cr);
      };
      canvas.LitShape([&](cairo_t* cr) { octagon(cr, r); }, look);
      cairo_t* cr = canvas.Cr();
      for (int i = 0; i < 8; ++i) {
        // Facet i is the four-sided strip between one side of the outer octagon and the matching
        // side of the table. Facet 0 is centred on 45 degrees, facet 4 opposite it on 225.
        double a0 = M_PI / 8 + i * M_PI / 4, a1 = a0 + M_PI / 4;
        cairo_move_to(cr, cx + r * std::cos(a0), cy + r * std::sin(a0));
        cairo_line_to(cr, cx + r * std::cos(a1), cy + r * std::sin(a1));
        cairo_line_to(cr, cx + t * std::cos(a1), cy + t * std::sin(a1));
        cairo_line_to(cr, cx + t * std::cos(a0), cy + t * std::sin(a0));
        cairo_close_path(cr);
        // Facets facing the light are brighter.
        double facing = -(std::cos((a0 + a1) / 2) * kLightX + std::sin((a0 + a1) / 2) * kLightY);
        canvas.SetColor(facing > 0 ? Rgb{1, 1, 1} : Rgb{0, 0, 0}, std::abs(facing) * 0.28);
        cairo_fill(cr);
      }
      // Drawn after the facets and only partly opaque, so the lit base shows through the table.
      octagon(cr, t);
      canvas.SetColor(Lighter(look.base, 0.35), 0.55);
      cairo_fill(cr);
      break;
    }
    case Family::GyreRush: {
      // Four triangles meeting in the middle, each of its own colour, on a dark plate in a
      // violet frame.
      const double s = h * 0.9;
      look.gloss = 0.3;
      canvas.LitPanel(cx - s, cy - s, 2 * s, 2 * s, size * 0.12, look);
      cairo_t* cr = canvas.Cr();
      const double inset = std::max(1.5, size * 0.07);
      Look plate{palette::kInk};
      plate.sunken = true;
      plate.rim = std::max(0.8, size / 50);
      canvas.LitPanel(cx - s + inset, cy - s + inset, 2 * (s - inset), 2 * (s - inset), size * 0.07, plate);
      const double g = std::max(0.8, size / 48);
      const Rgb shades[4] = {palette::kPieces[3], palette::kPieces[5], palette::kPieces[0], palette::kPieces[1]};
      // The first corner is repeated at the end so that side i can read corner i + 1 without
      // wrapping, even for i = 3.
      const double corners[5][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
      for (int i = 0; i < 4; ++i) {
        // The triangles are pushed out by g below, so k leaves room for that: their outer sides
        // end half of g inside the plate's edge. At size 100 the plate reaches 38 from the centre
        // and the triangles about 37.
        const double k = s - inset - g * 1.5;
        Look q{Mix(shades[i], look.base, 0.18)};
        q.shadow = 0;
        q.gloss = 0.3;
        q.rim = std::max(0.8, size / 45);
        q.outline = 0.6;
        q.relief = 0.2;
        canvas.LitShape(
            [&](cairo_t* c) {
              double mx = (corners[i][0] + corners[i + 1][0]) / 2, my = (corners[i][1] + corners[i + 1][1]) / 2;
              // Each triangle moves out along its own axis, leaving dark seams on the diagonals.
              cairo_move_to(c, cx + corners[i][0] * k + mx * g, cy + corners[i][1] * k + my * g);
              cairo_line_to(c, cx + corners[i + 1][0] * k + mx * g, cy + corners[i + 1][1] * k + my * g);
              cairo_line_to(c, cx + mx * g * 1.5, cy + my * g * 1.5);
              cairo_close_path(c);
            },
            q);
      }
      (void)cr;
      break;
    }
  }
}

void DrawIcon(Canvas& canvas, Icon icon, double cx, double cy, double size, Rgb colour) {
  cairo_t* cr = canvas.Cr();
  const double h = size / 2;
  const double line = std::max(1.6, size * 0.16);
  // Pairs with the restore at the end, so the caps, joins, line width, font and colour set here do
  // not leak into the caller's later drawing.
  cairo_save(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, line);
  canvas.SetColor(colour);
  switch (icon) {
    case Icon::Close:
      cairo_move_to(cr, cx - h * 0.62, cy - h * 0.62);
      cairo_line_to(cr, cx + h * 0.62, cy + h * 0.62);
      cairo_move_to(cr, cx + h * 0.62, cy - h * 0.62);
      cairo_line_to(cr, cx - h * 0.62, cy + h * 0.62);
      // One stroke covers both diagonals, so a translucent colour would not darken where they
      // cross.
      cairo_stroke(cr);
      break;
    case Icon::WindowMode: {
      // Two window frames, the front one with its title bar: switch between window and screen.
      cairo_set_line_width(cr, line * 0.7);
      canvas.RoundedRect(cx - h * 0.35, cy - h * 0.8, h * 1.15, h * 0.95, 1.2);
      cairo_stroke(cr);
      canvas.RoundedRect(cx - h * 0.8, cy - h * 0.25, h * 1.15, h * 1.0, 1.2);
      cairo_stroke_preserve(cr);
      cairo_rectangle(cr, cx - h * 0.8, cy - h * 0.25, h * 1.15, h * 0.3);
      cairo_fill(cr);
      break;
    }
    case Icon::Minimise:
      cairo_move_to(cr, cx - h * 0.6, cy + h * 0.45);
      cairo_line_to(cr, cx + h * 0.6, cy + h * 0.45);
      cairo_stroke(cr);
      break;
    case Icon::Help: {
      cairo_set_font_face(cr, FontFace(Face::SansBold));
      cairo_set_font_size(cr, size * 1.05);
      cairo_text_extents_t e;
      cairo_text_extents(cr, "?", &e);
      // Centres the ink, not the advance box: with width 10 and x_bearing 1 the pen starts at cx -
      // 6 and the ink spans cx - 5 to cx + 5.
      cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
      cairo_show_text(cr, "?");
      break;
    }
    case Icon::Options: {
      // A gear: eight teeth round a ring with a hole.
      const double outer = h * 0.86, inner = h * 0.62;
      for (int i = 0; i < 16; ++i) {
        double a0 = i * M_PI / 8 - M_PI / 16, a1 = a0 + M_PI / 8;
        // Even steps are teeth, odd ones gaps. Each step starts at the angle where the last one
        // ended, so the tooth sides run radially.
        double r = i % 2 == 0 ? outer : inner;
        if (i == 0) cairo_move_to(cr, cx + r * std::cos(a0), cy + r * std::sin(a0));
        else cairo_line_to(cr, cx + r * std::cos(a0), cy + r * std::sin(a0));
        cairo_line_to(cr, cx + r * std::cos(a1), cy + r * std::sin(a1));
      }
      cairo_close_path(cr);
      cairo_new_sub_path(cr);
      // Runs against the direction of the outline, so under cairo's default winding rule the two
      // cancel and the middle stays open.
      cairo_arc_negative(cr, cx, cy, h * 0.28, 2 * M_PI, 0);
      cairo_fill(cr);
      break;
    }
    case Icon::NewGame: {
      // A circular arrow: start again.
      cairo_set_line_width(cr, line * 0.9);
      const double r = h * 0.6;
      cairo_arc(cr, cx, cy, r, -M_PI * 0.25, M_PI * 1.45);
      cairo_stroke(cr);
      // Must equal the start angle of the arc above, since the arrowhead is placed round that end.
      double a = -M_PI * 0.25;
      double tx = cx + r * std::cos(a), ty = cy + r * std::sin(a);
      cairo_move_to(cr, tx + h * 0.42, ty - h * 0.05);
      cairo_line_to(cr, tx - h * 0.12, ty - h * 0.5);
      cairo_line_to(cr, tx - h * 0.12, ty + h * 0.25);
      cairo_close_path(cr);
      cairo_fill(cr);
      break;
    }
  }
  cairo_restore(cr);
}

}  // namespace tilebox::generator
