// The shell's pictures: family backgrounds, side panel, pause logo, panel picture, title-bar buttons, intro.
#include <cmath>
#include <string>

#include "shell/SidePanelLayout.h"
#include "tools/generator/Canvas.h"
#include "tools/generator/ClipBuilders.h"
#include "tools/generator/Emblems.h"
#include "tools/generator/InterfaceArt.h"
#include "tools/generator/ShellLayout.h"

namespace tilebox::generator {

namespace {

// The night sky every screen stands on, tinted with a family's accent.
void DrawGround(Canvas& c, Rgb accent, std::uint32_t seed) {
  cairo_rectangle(c.Cr(), 0, 0, c.Width(), c.Height());
  c.FillVertical(palette::kDusk, palette::kInk, 0, c.Height());
  c.DrawImage(Silhouette(Clouds(c.Width(), c.Height(), seed, 90), Mix(accent, palette::kSlate, 0.55), 0.22),
              0, 0);
  c.DrawImage(Silhouette(Clouds(c.Width(), c.Height(), seed + 7, 40), palette::kMist, 0.06), 0, 0);
}

// A recessed well framed by a gold rim: where a board or a field lies. Night blue inside, lit
// from the top left in the family's accent, with a soft texture and darker edges.
void DrawWell(Canvas& c, double x, double y, double w, double h, Rgb accent) {
  Look rim{Mix(palette::kGold, palette::kGoldDeep, 0.35)};
  rim.gloss = 0.25;
  rim.shadow = 0.6;
  rim.shadowBlur = 5;
  rim.shadowOffset = 4;
  c.LitPanel(x - 6, y - 6, w + 12, h + 12, 12, rim);
  Look well{Mix(palette::kInk, palette::kNight, 0.5)};
  const bool large = w > 100 && h > 100;
  well.sunken = true;
  well.rim = 2;
  well.outline = 1;
  c.LitPanel(x, y, w, h, 7, well);
  cairo_t* cr = c.Cr();
  cairo_save(cr);
  c.RoundedRect(x, y, w, h, 7);
  cairo_clip(cr);
  const Rgb g = Mix(accent, palette::kSlate, 0.45);
  cairo_pattern_t* glow = cairo_pattern_create_radial(x + w * 0.3, y + h * 0.25, 0, x + w * 0.3, y + h * 0.25,
                                                      std::max(w, h) * 0.9);
  cairo_pattern_add_color_stop_rgba(glow, 0, g.r, g.g, g.b, 0.30);
  cairo_pattern_add_color_stop_rgba(glow, 0.6, g.r, g.g, g.b, 0.08);
  cairo_pattern_add_color_stop_rgba(glow, 1, g.r, g.g, g.b, 0.0);
  cairo_set_source(cr, glow);
  cairo_paint(cr);
  cairo_pattern_destroy(glow);
  c.DrawImage(Silhouette(Clouds(c.Width(), c.Height(), std::uint32_t(x * 7 + y), 50), palette::kMist, 0.06), 0, 0);
  // Darker edges draw the eye to the middle.
  cairo_pattern_t* vignette = cairo_pattern_create_radial(x + w / 2, y + h / 2, std::min(w, h) * 0.35, x + w / 2,
                                                          y + h / 2, std::max(w, h) * 0.75);
  cairo_pattern_add_color_stop_rgba(vignette, 0, 0, 0, 0, 0.0);
  cairo_pattern_add_color_stop_rgba(vignette, 1, 0, 0, 0.02, 0.45);
  cairo_set_source(cr, vignette);
  cairo_paint(cr);
  cairo_pattern_destroy(vignette);
  cairo_restore(cr);
  // Gold studs hold the rim at its corners.
  if (large) {
    for (double sx : {x - 1.5, x + w + 1.5})
      for (double sy : {y - 1.5, y + h + 1.5}) {
        Look stud{palette::kGoldLight};
        stud.shadowBlur = 1;
        stud.shadowOffset = 1.5;
        stud.gloss = 0.6;
        stud.rim = 0.8;
        c.LitShape([&](cairo_t* k) { cairo_arc(k, sx, sy, 4.5, 0, 2 * M_PI); }, stud);
      }
  }
}

// A faint lattice of diagonal facets inside a rectangle.
void DrawLattice(Canvas& c, double x, double y, double w, double h, double pitch, Rgb colour, double alpha) {
  cairo_t* cr = c.Cr();
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  cairo_set_line_width(cr, 1);
  c.SetColor(colour, alpha);
  for (double d = -h; d < w + h; d += pitch) {
    cairo_move_to(cr, x + d, y);
    cairo_line_to(cr, x + d + h, y + h);
    cairo_move_to(cr, x + d + h, y);
    cairo_line_to(cr, x + d, y + h);
  }
  cairo_stroke(cr);
  cairo_restore(cr);
}

// The side panel from x = left to the screen's right edge, with the title bar the buttons sit in.
void DrawSidePanel(Canvas& c, double left, Rgb accent, Family family) {
  Look panel{Mix(palette::kDusk, accent, 0.06)};
  panel.gloss = 0;
  panel.relief = 0.16;
  panel.shadow = 0.7;
  panel.shadowBlur = 6;
  panel.shadowOffset = -5;  // the panel throws its shadow onto the board side
  c.LitPanel(left, -20, 800 - left + 20, 640, 18, panel);
  cairo_t* cr = c.Cr();
  cairo_save(cr);
  cairo_rectangle(cr, left + 2, 0, 800 - left, 600);
  cairo_clip(cr);
  c.DrawImage(Silhouette(Clouds(800, 600, 3, 60), palette::kMist, 0.07), 0, 0);
  cairo_restore(cr);
  // A thin line of the family's accent along the panel's left edge, fading at both ends.
  cairo_pattern_t* edge = cairo_pattern_create_linear(0, 0, 0, 600);
  cairo_pattern_add_color_stop_rgba(edge, 0, accent.r, accent.g, accent.b, 0.0);
  cairo_pattern_add_color_stop_rgba(edge, 0.5, accent.r, accent.g, accent.b, 0.7);
  cairo_pattern_add_color_stop_rgba(edge, 1, accent.r, accent.g, accent.b, 0.0);
  cairo_rectangle(cr, left + 2, 0, 1.5, 600);
  cairo_set_source(cr, edge);
  cairo_fill(cr);
  cairo_pattern_destroy(edge);
  // The title bar: a flat recess of one colour, which the keyed buttons' edges blend into.
  Look bar{kTitleBarColour};
  bar.sunken = true;
  bar.relief = 0.0;
  bar.rim = 1.2;
  c.LitPanel(kTitleBarLeft, 3, 800 - kTitleBarLeft - 4, kTitleBarBottom - 3, 10, bar);
  c.SetColor(kTitleBarColour);
  c.RoundedRect(kTitleBarLeft + 3, 6, 800 - kTitleBarLeft - 10, kTitleBarBottom - 9, 8);
  cairo_fill(cr);
  // The family's emblem, faint, in the open middle of the panel.
  {
    Canvas mark(800, 600);
    DrawEmblem(mark, family, left + (800 - left) / 2, 330, 150);
    c.DrawImage(mark.ToImage(), 0, 0, 0.07);
  }
  // Two shallow recesses: behind the family, kind and difficulty captions, and behind the
  // clickable labels at the bottom; the middle stays open for the panel picture and the score. The
  // labels start at the panel's left edge, so the recesses do too, and the upper one begins just
  // under the title bar, above the raised letters of the family's name.
  const double boxLeft = left - 2;
  // The game window places its lines below the upper one by the same measure.
  for (auto [top, height] : {std::pair{kTitleBarBottom + 2, kKindBoxBottom - kTitleBarBottom - 2},
                             std::pair{442.0, 152.0}}) {
    Look recess{Mix(palette::kDusk, palette::kInk, 0.35)};
    recess.sunken = true;
    recess.relief = 0.12;
    recess.rim = 1.2;
    recess.outline = 0.8;
    c.LitPanel(boxLeft, top, 796 - boxLeft, height, 10, recess);
    // A gold hairline along the recess's lower edge catches the light.
    cairo_pattern_t* rule = cairo_pattern_create_linear(left + 20, 0, 786, 0);
    cairo_pattern_add_color_stop_rgba(rule, 0, 1, 0.85, 0.4, 0.0);
    cairo_pattern_add_color_stop_rgba(rule, 0.5, 1, 0.85, 0.4, 0.5);
    cairo_pattern_add_color_stop_rgba(rule, 1, 1, 0.85, 0.4, 0.0);
    cairo_rectangle(cr, left + 20, top + height + 1.5, 786 - left - 20, 1);
    cairo_set_source(cr, rule);
    cairo_fill(cr);
    cairo_pattern_destroy(rule);
  }
}

Image TileCollapseBackground() {
  Canvas c(800, 600);
  DrawGround(c, palette::kTumbletile, 11);
  DrawWell(c, 10, 10, 580, 580, palette::kTumbletile);
  DrawSidePanel(c, 600, palette::kTumbletile, Family::Tumbletile);
  return c.ToImage();
}

Image GyreRushBackground() {
  Canvas c(800, 600);
  DrawGround(c, palette::kGyreRush, 23);
  DrawWell(c, 19, 19, 504, 504, palette::kGyreRush);
  DrawWell(c, 19, 539, 504, 42, palette::kGyreRush);
  // The net: a socket for every cell of the 12 x 12 field and of the next row.
  cairo_t* cr = c.Cr();
  auto sockets = [&](double y0, int rows) {
    for (int r = 0; r < rows; ++r) {
      for (int col = 0; col < 12; ++col) {
        double x = 19 + col * 42, y = y0 + r * 42;
        c.RoundedRect(x + 2, y + 2, 38, 38, 5);
        c.SetColor(palette::kInk, 0.35);
        cairo_fill(cr);
        c.RoundedRect(x + 2.5, y + 2.5, 37, 37, 5);
        c.SetColor(palette::kMist, 0.07);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
      }
    }
  };
  sockets(19, 12);
  sockets(539, 1);
  DrawSidePanel(c, 534, palette::kGyreRush, Family::GyreRush);
  return c.ToImage();
}

Image FacetRunBackground() {
  Canvas c(800, 600);
  DrawGround(c, palette::kFacetRun, 37);
  DrawWell(c, 12, 11, 578, 582, palette::kFacetRun);
  // The launcher rows along the four sides: lighter channels round the inner board.
  cairo_t* cr = c.Cr();
  c.SetColor(Mix(palette::kFacetRun, palette::kInk, 0.78), 0.6);
  c.RoundedRect(14, 13, 574, 578, 6);
  c.RoundedRect(43, 42, 516, 520, 4);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_fill(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  Look inner{Mix(palette::kInk, palette::kFacetRun, 0.1)};
  inner.sunken = true;
  inner.rim = 1.5;
  c.LitPanel(43, 42, 516, 520, 4, inner);
  DrawLattice(c, 43, 42, 516, 520, 38, palette::kFacetRun, 0.06);
  DrawSidePanel(c, 600, palette::kFacetRun, Family::FacetRun);
  return c.ToImage();
}

Image SidePanelBackdrop() {
  Canvas c(800, 600);
  DrawGround(c, palette::kTumbletile, 11);
  DrawSidePanel(c, 600, palette::kTumbletile, Family::Tumbletile);
  Image full = c.ToImage();
  Image panel{200, 600, {}};
  for (int y = 0; y < 600; ++y)
    for (int x = 600; x < 800; ++x) panel.argb.push_back(full.argb[std::size_t(y) * 800 + std::size_t(x)]);
  return panel;
}

Image PauseLogo() {
  Canvas c(220, 124);
  Look plaque{palette::kSlate};
  plaque.shadow = 0.6;
  plaque.shadowBlur = 4;
  plaque.shadowOffset = 4;
  Look rim{palette::kGold};
  rim.shadow = 0.55;
  rim.shadowBlur = 4;
  rim.shadowOffset = 4;
  c.LitPanel(4, 4, 208, 112, 26, rim);
  plaque.shadow = 0;
  c.LitPanel(9, 9, 198, 102, 22, plaque);
  // The pause sign: two upright gold bars in a ring.
  Look bar{palette::kGold};
  bar.shadowBlur = 2;
  bar.shadowOffset = 2.5;
  c.LitPanel(85, 30, 18, 60, 7, bar);
  c.LitPanel(117, 30, 18, 60, 7, bar);
  cairo_t* cr = c.Cr();
  cairo_arc(cr, 110, 60, 44, 0, 2 * M_PI);
  c.SetColor(palette::kGoldLight, 0.35);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  return c.ToImage();
}

Image PanelPicture() {
  Canvas c(140, 92);
  Look plaque{Mix(palette::kDusk, palette::kSlate, 0.4)};
  plaque.gloss = 0.2;
  plaque.shadowBlur = 3;
  Look rim{palette::kGold};
  rim.shadowBlur = 3;
  c.LitPanel(3, 10, 132, 72, 16, rim);
  plaque.shadow = 0;
  c.LitPanel(7, 14, 124, 64, 13, plaque);
  DrawEmblem(c, Family::FacetRun, 30, 46, 36);
  DrawEmblem(c, Family::Tumbletile, 69, 46, 40);
  DrawEmblem(c, Family::GyreRush, 108, 46, 36);
  return c.ToImage();
}

// The window's icon, `size` pixels square: the pack's three emblems on a dark plaque in a gold rim,
// as the side panel's picture has them; below 48 pixels only the middle one, which stays legible.
Image WindowIcon(int size) {
  Canvas c(size, size);
  const double s = size;
  Look rim{palette::kGold};
  rim.shadow = 0;
  Look plaque{Mix(palette::kDusk, palette::kSlate, 0.4)};
  plaque.gloss = 0.2;
  plaque.shadow = 0;
  c.LitPanel(0.5, 0.5, s - 1, s - 1, s * 0.18, rim);
  c.LitPanel(s * 0.06, s * 0.06, s * 0.88, s * 0.88, s * 0.14, plaque);
  if (size < 48) {
    DrawEmblem(c, Family::Tumbletile, s / 2, s / 2, s * 0.78);
  } else {
    DrawEmblem(c, Family::FacetRun, s * 0.29, s * 0.68, s * 0.38);
    DrawEmblem(c, Family::GyreRush, s * 0.71, s * 0.68, s * 0.38);
    DrawEmblem(c, Family::Tumbletile, s * 0.50, s * 0.34, s * 0.46);
  }
  return c.ToImage();
}

// The icons of the window class, in one clip: frame 0 the large icon, frame 1 the small one.
ClipSpec WindowIconClip() {
  ClipSpec clip;
  clip.path = "clp/icon.clp";
  clip.images = {{WindowIcon(kLargeIconSize), Encoding::RawMasked}, {WindowIcon(kSmallIconSize), Encoding::RawMasked}};
  clip.sequences = {{FrameSpec{0, 0, 0, kKeyNone, 1}, FrameSpec{1, 0, 0, kKeyNone, 1}}};
  return clip;
}

// A round glossy title-bar button in one of its looks.
Image TitleButton(Icon icon, ButtonLook look) {
  Canvas c(kTitleButtonWidth, kTitleButtonHeight);
  const bool exit = icon == Icon::Close;
  Rgb base = exit ? Hex(0xC8412F) : palette::kSteel;
  if (look == ButtonLook::Hover) base = Lighter(base, 0.2);
  if (look == ButtonLook::Pressed) base = Darker(base, 0.25);
  const double shift = look == ButtonLook::Pressed ? 1 : 0;
  const double cx = 13 + shift, cy = 13.5 + shift, r = 12;
  Look ring{look == ButtonLook::Hover ? palette::kGoldLight : palette::kGold};
  ring.shadow = look == ButtonLook::Pressed ? 0 : 0.7;
  ring.shadowBlur = 1;
  ring.shadowOffset = 1.5;
  ring.gloss = 0.2;
  c.LitShape([&](cairo_t* cr) { cairo_arc(cr, cx, cy, r, 0, 2 * M_PI); }, ring);
  Look body{base};
  body.shadow = 0;
  body.gloss = 0.45;
  body.rim = 1;
  c.LitShape([&](cairo_t* cr) { cairo_arc(cr, cx, cy, r - 2.2, 0, 2 * M_PI); }, body);
  Canvas shadow(kTitleButtonWidth, kTitleButtonHeight);
  const double iconSize = icon == Icon::Options ? 15 : 13;
  DrawIcon(shadow, icon, cx + 0.8, cy + 1, iconSize, palette::kInk);
  c.DrawImage(Blur(shadow.ToImage(), 1), 0, 0, 0.8);
  DrawIcon(c, icon, cx, cy, iconSize, look == ButtonLook::Hover ? Hex(0xFFFFFF) : palette::kCream);
  return KeyedOn(c.ToImage(), kTitleBarColour, palette::kKeyMagenta);
}

ClipSpec TitleButtonClip(const std::string& path, Icon icon) {
  std::vector<Image> looks;
  for (ButtonLook look : kButtonLooks) looks.push_back(TitleButton(icon, look));
  return SequencePerImageClip(path, std::move(looks), Encoding::Raw, int(palette::kKeyMagenta));
}

Image IntroPicture() {
  Canvas c(400, 400);
  c.FillAll(palette::kNight);
  DrawGround(c, palette::kGyreRush, 5);
  cairo_t* cr = c.Cr();
  // A halo behind the emblems.
  cairo_pattern_t* halo = cairo_pattern_create_radial(200, 150, 10, 200, 150, 190);
  cairo_pattern_add_color_stop_rgba(halo, 0, 1, 0.85, 0.45, 0.35);
  cairo_pattern_add_color_stop_rgba(halo, 1, 1, 0.85, 0.45, 0.0);
  cairo_set_source(cr, halo);
  cairo_paint(cr);
  cairo_pattern_destroy(halo);
  // Sparkles of the piece colours scattered round the halo.
  std::uint32_t state = 99;
  for (int i = 0; i < 40; ++i) {
    state = state * 1103515245u + 12345u;
    double a = double((state >> 8) % 6283) / 1000.0;
    state = state * 1103515245u + 12345u;
    double d = 110 + double((state >> 8) % 80);
    double x = 200 + d * std::cos(a) * 1.05, y = 150 + d * std::sin(a) * 0.62;
    Rgb col = palette::kPieces[i % 6];
    double s = 1.2 + (i % 4) * 0.7;
    cairo_pattern_t* star = cairo_pattern_create_radial(x, y, 0, x, y, s * 3);
    cairo_pattern_add_color_stop_rgba(star, 0, 1, 1, 1, 0.9);
    cairo_pattern_add_color_stop_rgba(star, 0.3, col.r, col.g, col.b, 0.6);
    cairo_pattern_add_color_stop_rgba(star, 1, col.r, col.g, col.b, 0.0);
    cairo_set_source(cr, star);
    cairo_arc(cr, x, y, s * 3, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(star);
  }
  DrawEmblem(c, Family::FacetRun, 112, 150, 84);
  DrawEmblem(c, Family::GyreRush, 288, 150, 84);
  DrawEmblem(c, Family::Tumbletile, 200, 132, 108);
  LetterStyle title;
  title.outline = 3;
  title.shadow = 0.75;
  title.shadowOffset = 4;
  title.shadowBlur = 3;
  c.LetteringCentred(200, 252, "TUMBLETILE", Face::SansBold, 50, title);
  LetterStyle sub;
  sub.top = palette::kFrost;
  sub.bottom = palette::kMist;
  sub.outline = 1.5;
  sub.shine = 0;
  c.LetteringCentred(200, 294, "Grand Collection", Face::SerifBoldItalic, 27, sub);
  LetterStyle names = sub;
  names.top = Hex(0xFFFFFF);
  names.bottom = palette::kGoldLight;
  names.outline = 1.2;
  names.shadow = 0.5;
  names.shadowOffset = 1.5;
  c.LetteringCentred(200, 328, "Facet Run  -  Tumbletile  -  Gyre Rush", Face::SansBold, 13, names);
  // The strip the program writes its version line into stays a calm dark band.
  Look strip{palette::kInk};
  strip.sunken = true;
  strip.relief = 0.1;
  c.LitPanel(6, 358, 388, 24, 8, strip);
  // A gold frame round the whole window.
  Look frame{palette::kGold};
  frame.shadow = 0;
  frame.gloss = 0.2;
  c.LitShape([&](cairo_t* k) {
    c.RoundedRect(1, 1, 398, 398, 10);
    c.RoundedRect(5, 5, 390, 390, 7);
    cairo_set_fill_rule(k, CAIRO_FILL_RULE_EVEN_ODD);
  }, frame);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  Image image = c.ToImage();
  // The program keys this picture on one dark green; no pixel of the art may have it.
  for (auto& p : image.argb)
    if ((p & 0xFFFFFF) == kIntroKey) p ^= 1;
  return image;
}

}  // namespace

std::vector<ClipSpec> ShellClips() {
  std::vector<ClipSpec> clips;
  clips.push_back(SingleFrameClip("clp/jp8.clp", TileCollapseBackground(), Encoding::Jpeg, kKeyNone));
  clips.push_back(SingleFrameClip("clp/grush/bgnet.clp", GyreRushBackground(), Encoding::Jpeg, kKeyNone));
  clips.push_back(SingleFrameClip("clp/facetrun/bg.clp", FacetRunBackground(), Encoding::Jpeg, kKeyNone));
  clips.push_back(SingleFrameClip("clp/jp9.clp", SidePanelBackdrop(), Encoding::Jpeg, kKeyNone));
  clips.push_back(SingleFrameClip("clp/clp0.clp", PauseLogo(), Encoding::RawMasked, kKeyNone));
  clips.push_back(SingleFrameClip("clp/clp1.clp", PanelPicture(), Encoding::RawMasked, kKeyNone));
  const std::pair<const char*, Icon> buttons[] = {
      {"clp/but7.clp", Icon::Close},      {"clp/but10.clp", Icon::WindowMode},
      {"clp/but8.clp", Icon::Minimise},   {"clp/but9.clp", Icon::Help},
      {"clp/but11.clp", Icon::Options},   {"clp/but12.clp", Icon::NewGame},
  };
  for (const auto& [path, icon] : buttons) clips.push_back(TitleButtonClip(path, icon));
  // Raw: JPEG noise could produce pixels of the key colour the program sets on this picture.
  clips.push_back(SingleFrameClip("clp/i1.clp", IntroPicture(), Encoding::Raw, kKeyNone));
  clips.push_back(WindowIconClip());
  return clips;
}

}  // namespace tilebox::generator
