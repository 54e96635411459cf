// The dialogs' pictures: button skins, cover tiles, the help window's frame and tabs, the more-games screen.
#include <cmath>
#include <string>

#include "tools/generator/Canvas.h"
#include "tools/generator/ClipBuilders.h"
#include "tools/generator/Emblems.h"
#include "tools/generator/InterfaceArt.h"

namespace tilebox::generator {

namespace {

// The colour the dialogs stand on: the edges of keyed pictures blend into it.
constexpr Rgb kDialogMatte = palette::kNight;

Rgb Hovered(Rgb c, ButtonLook look) {
  if (look == ButtonLook::Hover) return Lighter(c, 0.22);
  if (look == ButtonLook::Pressed) return Darker(c, 0.22);
  return c;
}

std::vector<Image> Looks(const std::function<Image(ButtonLook)>& draw) {
  std::vector<Image> looks;
  for (ButtonLook look : kButtonLooks) looks.push_back(draw(look));
  return looks;
}

// bt0: the name field of the game-over dialog; the program writes yellow text into it.
Image EditField(ButtonLook look) {
  Canvas c(300, 32);
  Look rim{Hovered(palette::kGold, look)};
  rim.shadow = 0.5;
  rim.shadowBlur = 2;
  rim.shadowOffset = 2;
  rim.gloss = 0.25;
  c.LitPanel(1, 1, 296, 29, 9, rim);
  Look field{look == ButtonLook::Pressed ? Hex(0x0C1838) : palette::kInk};
  field.sunken = true;
  field.rim = 1.5;
  c.LitPanel(4, 4, 290, 23, 7, field);
  if (look != ButtonLook::Normal) {
    cairo_t* cr = c.Cr();
    c.RoundedRect(5, 5, 288, 21, 6);
    c.SetColor(palette::kGoldLight, look == ButtonLook::Hover ? 0.25 : 0.45);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  }
  return c.ToImage();
}

// bt1: a lamp in a gold bezel, dark or lit (check box, level bar, radio box).
Image Lamp(bool lit, ButtonLook look) {
  Canvas c(33, 33);
  Look bezel{Hovered(palette::kGold, look)};
  bezel.shadow = look == ButtonLook::Pressed ? 0.2 : 0.55;
  bezel.shadowBlur = 2;
  bezel.shadowOffset = 2;
  bezel.gloss = 0.3;
  c.LitPanel(2, 2, 28, 28, 8, bezel);
  Look glass{lit ? Hovered(Hex(0xFFB42E), look) : Hovered(palette::kDusk, look)};
  glass.shadow = 0;
  glass.sunken = !lit;
  glass.gloss = lit ? 0.55 : 0;
  glass.rim = 1.2;
  c.LitPanel(6, 6, 20, 20, 5, glass);
  cairo_t* cr = c.Cr();
  if (lit) {
    // The glow of a lit lamp.
    cairo_pattern_t* g = cairo_pattern_create_radial(15, 15, 1, 16, 16, 11);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 0.85, 0.85);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.8, 0.3, 0.0);
    cairo_set_source(cr, g);
    c.RoundedRect(6, 6, 20, 20, 5);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
  } else {
    // A faint glint on the dark glass.
    c.Ellipse(12, 11, 4, 2.5);
    c.SetColor(palette::kMist, 0.35);
    cairo_fill(cr);
  }
  return c.ToImage();
}

// A small round-cornered button of the scroll bar with an arrow up or down.
Image ArrowButton(bool up, ButtonLook look) {
  Canvas c(22, 22);
  Look body{Hovered(palette::kSlate, look)};
  body.shadow = look == ButtonLook::Pressed ? 0 : 0.5;
  body.shadowBlur = 1;
  body.shadowOffset = 1.5;
  body.gloss = 0.4;
  body.rim = 1;
  c.LitPanel(1, 1, 19, 19, 5, body);
  cairo_t* cr = c.Cr();
  const double s = look == ButtonLook::Pressed ? 1 : 0;
  const double tip = up ? 6 : 15, foot = up ? 14 : 7;
  for (int pass = 0; pass < 2; ++pass) {
    double o = pass == 0 ? 1 : 0;
    cairo_move_to(cr, 10.5 + s + o, tip + s + o);
    cairo_line_to(cr, 16 + s + o, foot + s + o);
    cairo_line_to(cr, 5 + s + o, foot + s + o);
    cairo_close_path(cr);
    c.SetColor(pass == 0 ? palette::kInk : Hovered(palette::kGoldLight, look), pass == 0 ? 0.6 : 1.0);
    cairo_fill(cr);
  }
  return c.ToImage();
}

// bt4: the scroll thumb, a gold bar with grip lines.
Image Thumb(ButtonLook look) {
  Canvas c(22, 30);
  Look body{Hovered(palette::kGold, look)};
  body.shadow = look == ButtonLook::Pressed ? 0 : 0.5;
  body.shadowBlur = 1;
  body.shadowOffset = 1.5;
  body.gloss = 0.4;
  c.LitPanel(2, 1, 17, 27, 6, body);
  cairo_t* cr = c.Cr();
  for (int i = 0; i < 3; ++i) {
    double y = 10.5 + i * 4;
    cairo_rectangle(cr, 6, y, 9, 1);
    c.SetColor(palette::kGoldDeep, 0.9);
    cairo_fill(cr);
    cairo_rectangle(cr, 6, y + 1, 9, 1);
    c.SetColor(palette::kCream, 0.7);
    cairo_fill(cr);
  }
  return c.ToImage();
}

// bt5: the scroll track, the same all along so that it can be stretched. No pure white: the
// program's stretched copy keys on white.
Image Track() {
  Canvas c(22, 64);
  cairo_t* cr = c.Cr();
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 22, 0);
  const Rgb stops[] = {Darker(palette::kInk, 0.3), palette::kInk, palette::kDusk, palette::kInk,
                       Mix(palette::kSteel, palette::kInk, 0.5)};
  for (int i = 0; i < 5; ++i) cairo_pattern_add_color_stop_rgb(g, i / 4.0, stops[i].r, stops[i].g, stops[i].b);
  cairo_rectangle(cr, 0, 0, 22, 64);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_rectangle(cr, 0, 0, 1, 64);
  c.SetColor(palette::kGoldDeep);
  cairo_fill(cr);
  cairo_rectangle(cr, 21, 0, 1, 64);
  c.SetColor(Mix(palette::kGold, palette::kGoldDeep, 0.5));
  cairo_fill(cr);
  return c.ToImage();
}

// lc: the cover tiles, opaque glossy night tiles with a few emblem variants. The picker, the menu,
// the options, the top 10 and every dialog letter their words over them, so the tiles stay calm:
// dark bases close to each other, a soft gloss, the studs and emblems only faintly pressed in.
std::vector<Image> CoverTiles() {
  std::vector<Image> tiles;
  const Rgb night = Mix(palette::kDusk, palette::kInk, 0.25);
  const Rgb bases[] = {night,
                       Mix(night, palette::kSlate, 0.25),
                       Mix(night, palette::kSlate, 0.12),
                       Mix(night, palette::kGyreRush, 0.10),
                       Mix(night, palette::kFacetRun, 0.10),
                       Mix(night, palette::kTumbletile, 0.10),
                       night,
                       Mix(night, palette::kSlate, 0.25)};
  for (int i = 0; i < 8; ++i) {
    Canvas c(60, 58);
    c.FillAll(palette::kInk);
    Look tile{bases[i]};
    tile.relief = 0.14;
    tile.shadow = 0.6;
    tile.shadowBlur = 2;
    tile.shadowOffset = 2;
    tile.gloss = 0.12;
    tile.rim = 1.2;
    c.LitPanel(2, 2, 55, 53, 9, tile);
    Canvas mark(60, 58);
    if (i >= 3 && i <= 5) {
      DrawEmblem(mark, Family(i - 3), 29.5, 28.5, 24);
    } else {
      // A small embossed stud in the middle.
      Look stud{Mix(palette::kGoldDeep, bases[i], 0.4)};
      stud.shadowBlur = 1;
      stud.shadowOffset = 1.5;
      stud.gloss = 0.2;
      stud.rim = 1;
      double r = i == 1 || i == 7 ? 4 : 3;
      mark.LitShape([&](cairo_t* k) {
        if (i % 2 == 0) {
          cairo_arc(k, 29.5, 28.5, r, 0, 2 * M_PI);
        } else {
          cairo_move_to(k, 29.5, 28.5 - r * 1.4);
          cairo_line_to(k, 29.5 + r * 1.4, 28.5);
          cairo_line_to(k, 29.5, 28.5 + r * 1.4);
          cairo_line_to(k, 29.5 - r * 1.4, 28.5);
          cairo_close_path(k);
        }
      }, stud);
    }
    c.DrawImage(mark.ToImage(), 0, 0, i >= 3 && i <= 5 ? 0.22 : 0.45);
    tiles.push_back(OverColour(c.ToImage(), palette::kInk));
  }
  return tiles;
}

// hlp5: the help text's frame: a gold rim round a dark interior the yellow text reads on.
Image HelpFrame() {
  Canvas c(740, 390);
  Look rim{Mix(palette::kGold, palette::kGoldDeep, 0.3)};
  rim.shadow = 0.6;
  rim.shadowBlur = 4;
  rim.shadowOffset = 3;
  rim.gloss = 0.2;
  c.LitPanel(1, 1, 735, 385, 16, rim);
  Look inside{Hex(0x0A1232)};
  inside.sunken = true;
  inside.rim = 2;
  c.LitPanel(7, 7, 723, 373, 11, inside);
  cairo_t* cr = c.Cr();
  cairo_pattern_t* glow = cairo_pattern_create_radial(300, 120, 0, 300, 120, 520);
  cairo_pattern_add_color_stop_rgba(glow, 0, 0.25, 0.35, 0.65, 0.22);
  cairo_pattern_add_color_stop_rgba(glow, 1, 0.25, 0.35, 0.65, 0.0);
  c.RoundedRect(8, 8, 721, 371, 10);
  cairo_set_source(cr, glow);
  cairo_fill(cr);
  cairo_pattern_destroy(glow);
  return c.ToImage();
}

// hlp6: a little gold plaque under the right end of the help frame.
Image HelpCorner() {
  Canvas c(100, 30);
  Look plaque{palette::kGold};
  plaque.shadowBlur = 2;
  plaque.shadowOffset = 2;
  plaque.gloss = 0.35;
  c.LitShape([&](cairo_t* cr) {
    cairo_move_to(cr, 2, 0);
    cairo_line_to(cr, 96, 0);
    cairo_line_to(cr, 96, 14);
    cairo_curve_to(cr, 96, 24, 90, 26, 80, 26);
    cairo_line_to(cr, 20, 26);
    cairo_curve_to(cr, 10, 26, 2, 24, 2, 14);
    cairo_close_path(cr);
  }, plaque);
  for (int i = 0; i < 3; ++i) DrawEmblem(c, Family(i), 31 + i * 19, 12, 13);
  return c.ToImage();
}

// The outline of a tab hanging under the help frame: a parallelogram leaning right, so that
// neighbours overlapping by 20 pixels meet along one slanted edge and never cover each other.
void TabPath(cairo_t* cr, double w, double h) {
  const double slant = 20, r = 6;
  cairo_move_to(cr, slant, 0);
  cairo_line_to(cr, w, 0);
  cairo_line_to(cr, w - slant + r * 0.45, h - r);
  cairo_curve_to(cr, w - slant, h, w - slant - r * 0.5, h, w - slant - r, h);
  cairo_line_to(cr, r, h);
  cairo_curve_to(cr, r * 0.4, h, -r * 0.2, h - r * 0.3, r * 0.3, h - r * 0.9);
  cairo_close_path(cr);
}

Image Tab(const char* caption, Rgb accent, bool selected, ButtonLook look) {
  Canvas c(170, 50);
  Look body{selected ? Mix(accent, palette::kSlate, 0.25) : Mix(palette::kDusk, accent, 0.18)};
  body.base = Hovered(body.base, look);
  body.shadow = 0.55;
  body.shadowBlur = 2;
  body.shadowOffset = 2;
  body.gloss = selected ? 0.4 : 0.18;
  c.LitShape([&](cairo_t* cr) { TabPath(cr, 169, 46); }, body);
  cairo_t* cr = c.Cr();
  // The rim: gold on the selected tab.
  TabPath(cr, 169, 46);
  c.SetColor(selected ? palette::kGold : Mix(palette::kMist, palette::kDusk, 0.4), selected ? 1.0 : 0.7);
  cairo_set_line_width(cr, selected ? 2 : 1.2);
  cairo_stroke(cr);
  LetterStyle text;
  text.outline = 1.4;
  text.shadow = 0.6;
  text.shadowOffset = 1.5;
  text.shadowBlur = 1;
  text.shine = selected ? 0.25 : 0;
  if (!selected) {
    text.top = palette::kFrost;
    text.bottom = palette::kMist;
  }
  c.LetteringCentred(94, 22, caption, Face::SansBold, 16, text);
  return c.ToImage();
}

// hlp0-hlp3: one selectable tab per page, keyed so that only the tab itself takes clicks.
ClipSpec TabClip(const std::string& path, const char* caption, Rgb accent) {
  std::vector<Image> looks;
  for (bool selected : {false, true})
    looks.push_back(KeyedOn(Tab(caption, accent, selected, ButtonLook::Normal), kDialogMatte,
                            palette::kKeyMagenta));
  return SequencePerImageClip(path, std::move(looks), Encoding::Raw, int(palette::kKeyMagenta));
}

// A small pill button with a caption (the more-games screen).
Image Pill(int w, int h, const char* caption, Rgb base, ButtonLook look) {
  Canvas c(w, h);
  Look body{Hovered(base, look)};
  body.shadow = 0;
  body.gloss = 0.45;
  body.rim = 1;
  body.outline = 1;
  c.LitPanel(0.5, 0.5, w - 1, h - 1, h / 2.0, body);
  LetterStyle text;
  text.top = Hex(0xFFFFFF);
  text.bottom = palette::kCream;
  text.outline = 1.2;
  text.outlineColor = Darker(base, 0.6);
  text.shadow = 0;
  text.shine = 0;
  const double shift = look == ButtonLook::Pressed ? 0.5 : 0;
  c.LetteringCentred(w / 2.0 + shift, h / 2.0 + shift, caption, Face::SansBold, h * 0.74, text);
  return c.ToImage();
}

// The four other games on the more-games screen, each a scene of its own.
void DrawMarbles(Canvas& c, double x, double y, double w, double h) {
  for (int i = 0; i < 13; ++i) {
    double t = i / 12.0;
    double px = x + 30 + t * (w - 60), py = y + h * 0.55 + std::sin(t * 5.5) * h * 0.22;
    double r = 15 + 4 * std::sin(t * 3);
    Look m{palette::kPieces[(i * 5) % 6]};
    m.gloss = 0.6;
    m.shadowBlur = 3;
    m.shadowOffset = 3;
    c.LitShape([&](cairo_t* cr) { cairo_arc(cr, px, py, r, 0, 2 * M_PI); }, m);
  }
}

void DrawLanterns(Canvas& c, double x, double y, double w, double /*h*/) {
  cairo_t* cr = c.Cr();
  // The festival string sags between its two ends; each lantern hangs from it on a short cord.
  auto stringY = [&](double px) {
    double t = (px - (x + 10)) / (w - 20);
    return y + 30 + 40 * (1 - std::pow(2 * t - 1, 2));
  };
  cairo_move_to(cr, x + 10, stringY(x + 10));
  for (double px = x + 10; px <= x + w - 10; px += 4) cairo_line_to(cr, px, stringY(px));
  c.SetColor(palette::kGoldDeep);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  for (int i = 0; i < 6; ++i) {
    double t = (i + 0.5) / 6.0;
    double px = x + 10 + t * (w - 20);
    double top = stringY(px);
    double py = top + 42 + (i % 2) * 26;
    Rgb col = palette::kPieces[(i * 2 + 1) % 6];
    cairo_move_to(cr, px, top);
    cairo_line_to(cr, px, py - 24);
    c.SetColor(palette::kGoldDeep);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    cairo_pattern_t* glow = cairo_pattern_create_radial(px, py, 4, px, py, 46);
    cairo_pattern_add_color_stop_rgba(glow, 0, col.r, col.g, col.b, 0.45);
    cairo_pattern_add_color_stop_rgba(glow, 1, col.r, col.g, col.b, 0.0);
    cairo_set_source(cr, glow);
    cairo_arc(cr, px, py, 46, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    Look l{col};
    l.gloss = 0.5;
    c.LitShape([&](cairo_t* k) {
      cairo_save(k);
      cairo_translate(k, px, py);
      cairo_scale(k, 16, 21);
      cairo_arc(k, 0, 0, 1, 0, 2 * M_PI);
      cairo_restore(k);
    }, l);
    // Ribs of the paper shade.
    for (int k = -1; k <= 1; ++k) {
      cairo_move_to(cr, px + k * 7, py - 20);
      cairo_curve_to(cr, px + k * 12, py - 8, px + k * 12, py + 8, px + k * 7, py + 20);
    }
    c.SetColor(Darker(col, 0.4), 0.35);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    Look cap{palette::kGold};
    cap.shadow = 0;
    c.LitPanel(px - 8, py - 25, 16, 6, 2, cap);
    c.LitPanel(px - 8, py + 19, 16, 6, 2, cap);
  }
}

void DrawCrystals(Canvas& c, double x, double y, double w, double h) {
  // A keep of slate towers with battlements, a gem set in each, more gems floating above.
  for (int i = 0; i < 4; ++i) {
    double tw = 56, th = 90 + (i % 2) * 40;
    double tx = x + 40 + i * (w - 80 - tw) / 3.0, ty = y + h - th - 8;
    Look tower{Mix(palette::kSlate, palette::kMist, 0.15 * (i % 2))};
    tower.gloss = 0.15;
    c.LitShape([&](cairo_t* cr) {
      const double merlon = tw / 5;
      cairo_move_to(cr, tx, ty + th);
      cairo_line_to(cr, tx, ty);
      for (int m = 0; m < 5; ++m) {
        double mx = tx + m * merlon;
        double top = m % 2 == 0 ? ty : ty + 9;
        cairo_line_to(cr, mx, top);
        cairo_line_to(cr, mx + merlon, top);
      }
      cairo_line_to(cr, tx + tw, ty + th);
      cairo_close_path(cr);
    }, tower);
    DrawEmblem(c, Family::FacetRun, tx + tw / 2, ty + 38, 30);
  }
  for (int i = 0; i < 5; ++i) {
    Look gem{palette::kPieces[(i + 2) % 6]};
    gem.gloss = 0.5;
    double gx = x + 60 + i * (w - 120) / 4.0, gy = y + 38 + (i % 2) * 14;
    c.LitShape([&](cairo_t* cr) {
      cairo_move_to(cr, gx, gy - 16);
      cairo_line_to(cr, gx + 12, gy);
      cairo_line_to(cr, gx, gy + 16);
      cairo_line_to(cr, gx - 12, gy);
      cairo_close_path(cr);
    }, gem);
  }
}

void DrawComets(Canvas& c, double x, double y, double w, double h) {
  cairo_t* cr = c.Cr();
  std::uint32_t state = 7;
  for (int i = 0; i < 60; ++i) {
    state = state * 1103515245u + 12345u;
    double sx = x + double((state >> 8) % 1000) / 1000.0 * w;
    state = state * 1103515245u + 12345u;
    double sy = y + double((state >> 8) % 1000) / 1000.0 * h;
    c.SetColor(palette::kFrost, 0.3 + (i % 5) * 0.12);
    cairo_arc(cr, sx, sy, 0.8 + (i % 3) * 0.5, 0, 2 * M_PI);
    cairo_fill(cr);
  }
  // The comet and its tail.
  double hx = x + w * 0.72, hy = y + h * 0.3;
  cairo_pattern_t* tail = cairo_pattern_create_linear(hx, hy, x + 20, y + h * 0.75);
  cairo_pattern_add_color_stop_rgba(tail, 0, 1, 0.95, 0.7, 0.8);
  cairo_pattern_add_color_stop_rgba(tail, 1, 0.4, 0.6, 1, 0.0);
  cairo_move_to(cr, hx, hy - 12);
  cairo_line_to(cr, x + 20, y + h * 0.75);
  cairo_line_to(cr, hx + 8, hy + 10);
  cairo_close_path(cr);
  cairo_set_source(cr, tail);
  cairo_fill(cr);
  cairo_pattern_destroy(tail);
  Look head{palette::kGoldLight};
  head.gloss = 0.6;
  c.LitShape([&](cairo_t* k) { cairo_arc(k, hx, hy, 13, 0, 2 * M_PI); }, head);
  // Planets like seeds in the garden.
  const double planets[3][3] = {{0.2, 0.3, 22}, {0.45, 0.72, 30}, {0.88, 0.75, 18}};
  for (int i = 0; i < 3; ++i) {
    Look p{palette::kPieces[(i * 2 + 1) % 6]};
    p.gloss = 0.45;
    double px = x + planets[i][0] * w, py = y + planets[i][1] * h, r = planets[i][2];
    c.LitShape([&](cairo_t* k) { cairo_arc(k, px, py, r, 0, 2 * M_PI); }, p);
    if (i == 1) {
      cairo_save(cr);
      cairo_translate(cr, px, py);
      cairo_rotate(cr, -0.35);
      cairo_scale(cr, r * 1.7, r * 0.45);
      cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
      cairo_restore(cr);
      c.SetColor(palette::kGoldLight, 0.8);
      cairo_set_line_width(cr, 2.5);
      cairo_stroke(cr);
    }
  }
}

// The more-games picture: 780 wide, and tall enough that the lower cards hold the buttons the
// screen puts at y 563 and 564 with their frames below them; centred in the window at (10, 4).
constexpr int kMoreGamesWidth = 780;
constexpr int kMoreGamesHeight = 592;

Image MoreGamesPicture() {
  Canvas c(kMoreGamesWidth, kMoreGamesHeight);
  cairo_rectangle(c.Cr(), 0, 0, kMoreGamesWidth, kMoreGamesHeight);
  c.FillVertical(palette::kDusk, palette::kInk, 0, kMoreGamesHeight);
  c.DrawImage(Silhouette(Clouds(kMoreGamesWidth, kMoreGamesHeight, 51, 80), palette::kSlate, 0.3), 0, 0);
  struct Game {
    const char* name;
    const char* line;
    Rgb accent;
    void (*scene)(Canvas&, double, double, double, double);
  };
  const Game games[4] = {
      {"Marble Tide", "Roll the chain before it reaches the shore", palette::kPieces[2], DrawMarbles},
      {"Lantern Lane", "Light every lantern along the festival road", palette::kTumbletile, DrawLanterns},
      {"Crystal Keep", "Cut the gems that guard the old towers", palette::kFacetRun, DrawCrystals},
      {"Comet Garden", "Grow the stars, catch the falling comets", palette::kGyreRush, DrawComets},
  };
  for (int i = 0; i < 4; ++i) {
    const int col = i % 2, row = i / 2;
    // The screen puts each game's two buttons at y 263 and 563 (13 high) and the Back button at
    // (730, 563): each card holds its buttons with room below them inside its rim, and all four
    // end inside the picture.
    const double x = 4 + col * 388, y = row == 0 ? 4 : 294, w = 384, h = row == 0 ? 284 : 294;
    Look card{Mix(palette::kDusk, games[i].accent, 0.12)};
    card.gloss = 0.1;
    card.shadowBlur = 5;
    card.shadowOffset = 4;
    Look rim{palette::kGold};
    rim.shadowBlur = 5;
    rim.shadowOffset = 4;
    c.LitPanel(x, y, w, h, 16, rim);
    card.shadow = 0;
    c.LitPanel(x + 4, y + 4, w - 8, h - 8, 13, card);
    // The scene, in a window of its own.
    Look window{Mix(palette::kInk, games[i].accent, 0.15)};
    window.sunken = true;
    c.LitPanel(x + 14, y + 50, w - 28, 170, 10, window);
    cairo_save(c.Cr());
    c.RoundedRect(x + 15, y + 51, w - 30, 168, 9);
    cairo_clip(c.Cr());
    games[i].scene(c, x + 15, y + 51, w - 30, 168);
    cairo_restore(c.Cr());
    LetterStyle title;
    title.outline = 2;
    title.shadowOffset = 2.5;
    c.LetteringCentred(x + w / 2, y + 28, games[i].name, Face::SansBold, 26, title);
    LetterStyle line;
    line.top = palette::kFrost;
    line.bottom = palette::kMist;
    line.outline = 1;
    line.shadow = 0.5;
    line.shadowOffset = 1;
    line.shine = 0;
    c.LetteringCentred(x + w / 2, y + 236, games[i].line, Face::SerifBoldItalic, 14, line);
  }
  return OverColour(c.ToImage(), palette::kInk);
}

}  // namespace

std::vector<ClipSpec> UiClips() {
  std::vector<ClipSpec> clips;
  clips.push_back(SequencePerImageClip("clp/bt0.clp", Looks(EditField), Encoding::RawMasked, kKeyNone));
  // Check-box looks: unchecked, checked, pressed (unchecked, checked), hover (unchecked, checked).
  std::vector<Image> lamps;
  for (ButtonLook look : kButtonLooks)
    for (bool lit : {false, true}) lamps.push_back(Lamp(lit, look));
  clips.push_back(SequencePerImageClip("clp/bt1.clp", std::move(lamps), Encoding::RawMasked, kKeyNone));
  clips.push_back(SequencePerImageClip(
      "clp/bt2.clp", Looks([](ButtonLook l) { return ArrowButton(true, l); }), Encoding::RawMasked, kKeyNone));
  clips.push_back(SequencePerImageClip(
      "clp/bt3.clp", Looks([](ButtonLook l) { return ArrowButton(false, l); }), Encoding::RawMasked, kKeyNone));
  clips.push_back(SequencePerImageClip("clp/bt4.clp", Looks(Thumb), Encoding::RawMasked, kKeyNone));
  clips.push_back(SingleFrameClip("clp/bt5.clp", Track(), Encoding::Raw, kKeyNone));
  clips.push_back(FramesClip("clp/lc.clp", CoverTiles(), Encoding::Jpeg, kKeyNone));

  clips.push_back(SingleFrameClip("clp/hlp5.clp", HelpFrame(), Encoding::JpegMasked, kKeyNone));
  clips.push_back(SingleFrameClip("clp/hlp6.clp", HelpCorner(), Encoding::RawMasked, kKeyNone));
  clips.push_back(TabClip("clp/hlp0.clp", "General", palette::kSteel));
  clips.push_back(TabClip("clp/hlp1.clp", FamilyName(Family::FacetRun), FamilyColour(Family::FacetRun)));
  clips.push_back(TabClip("clp/hlp2.clp", FamilyName(Family::Tumbletile), FamilyColour(Family::Tumbletile)));
  clips.push_back(TabClip("clp/hlp3.clp", FamilyName(Family::GyreRush), FamilyColour(Family::GyreRush)));
  clips.push_back(SequencePerImageClip(
      "clp/hlp4.clp", Looks([](ButtonLook l) { return Tab("More games", palette::kGold, l != ButtonLook::Normal, l); }),
      Encoding::RawMasked, kKeyNone));

  clips.push_back(SingleFrameClip("clp/bck.clp", MoreGamesPicture(), Encoding::Jpeg, kKeyNone));
  clips.push_back(SequencePerImageClip(
      "clp/bd.clp", Looks([](ButtonLook l) { return Pill(110, 13, "Download", Hex(0x2E9E4F), l); }),
      Encoding::RawMasked, kKeyNone));
  clips.push_back(SequencePerImageClip(
      "clp/ba.clp", Looks([](ButtonLook l) { return Pill(110, 13, "More info", palette::kSteel, l); }),
      Encoding::RawMasked, kKeyNone));
  clips.push_back(SequencePerImageClip(
      "clp/bc.clp", Looks([](ButtonLook l) { return Pill(36, 14, "Back", Hex(0xB5452F), l); }),
      Encoding::RawMasked, kKeyNone));
  return clips;
}

}  // namespace tilebox::generator
