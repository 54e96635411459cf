// tilebox-data pieces-preview OUT.png: a contact sheet of the game pictures as the families show them.
#include <cairo.h>

#include <cstdio>
#include <map>
#include <string>

#include "tools/datatool/Command.h"
#include "tools/generator/ColourVision.h"
#include "tools/generator/GameArt.h"
#include "tools/generator/PieceArt.h"

namespace tilebox::datatool {

namespace {

using generator::ClipSpec;
using generator::Encoding;
using generator::Image;
using generator::Vision;

// A premultiplied Cairo surface of one frame as the game would use it.
cairo_surface_t* ToSurface(const Image& image) {
  // The caller owns the returned surface and must destroy it.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height);
  auto* data = cairo_image_surface_get_data(s);
  // The stride is in bytes and may exceed width * 4, so rows are stepped on the byte pointer
  // before the cast to pixels.
  int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      reinterpret_cast<std::uint32_t*>(data + y * stride)[x] = image.argb[static_cast<std::size_t>(y) * image.width + x];
  // Cairo has to be told that pixels were changed behind its back.
  cairo_surface_mark_dirty(s);
  return s;
}

// The picture a frame pair stands for: the mask from the two backgrounds, the colour from black.
Image FromPair(const ClipSpec& clip) {
  // Image 0 is the picture on black and image 1 the same on white; both must have the same size,
  // as one index serves both.
  const Image& black = clip.images[0].image;
  const Image& white = clip.images[1].image;
  Image out = black;
  for (std::size_t i = 0; i < out.argb.size(); ++i) {
    // White shines through by 255 minus alpha, so 100 on black and 155 on white differ by 55 and
    // give alpha 200. The smallest difference of the three channels counts; a channel darker on
    // white wraps to a huge unsigned value and drops out of the minimum.
    std::uint32_t diff = 255;
    for (int shift = 0; shift <= 16; shift += 8)
      diff = std::min(diff, ((white.argb[i] >> shift) & 0xFF) - ((black.argb[i] >> shift) & 0xFF));
    // The colour seen on black is already multiplied by alpha, the form Cairo's ARGB32 expects.
    out.argb[i] = ((255 - diff) << 24) | (black.argb[i] & 0xFFFFFF);
  }
  return out;
}

// Alpha is ignored in the comparison, and a match is cleared entirely, since a transparent
// premultiplied pixel has no colour left.
Image Keyed(const Image& image, int key) {
  Image out = image;
  for (auto& p : out.argb)
    if (static_cast<int>(p & 0xFFFFFF) == key) p = 0;
  return out;
}

// The frame as drawn: pairs through their mask, keyed frames without their key colour.
Image Shown(const ClipSpec& clip, std::size_t sequence = 0, std::size_t frame = 0) {
  // Pairs must leave here: they have no sequences, so the lookup below would index an empty list.
  if (clip.images.size() == 2 && clip.sequences.empty()) return FromPair(clip);
  const auto& spec = clip.sequences[sequence][frame];
  const Image& image = clip.images[static_cast<std::size_t>(spec.image)].image;
  // Such an image carries its own alpha, so the frame's key colour is not applied.
  if (clip.images[static_cast<std::size_t>(spec.image)].encoding == Encoding::RawMasked) return image;
  return spec.keyColor >= 0 ? Keyed(image, spec.keyColor) : image;
}

// The cell-size copy of the tile-collapse board: frame 0 scaled, then keyed on pure black.
void DrawKeyedBlack(cairo_t* cr, const ClipSpec& clip, double x, double y, int size) {
  // Keying comes after scaling, so an edge pixel that smoothing lifted slightly above black stays
  // visible. It reads image 0 directly, without Shown.
  cairo_surface_t* scaled = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* sc = cairo_create(scaled);
  cairo_surface_t* src = ToSurface(clip.images[0].image);
  // A 64-pixel picture drawn at size 20 is scaled by 0.3125.
  cairo_scale(sc, static_cast<double>(size) / clip.images[0].image.width,
              static_cast<double>(size) / clip.images[0].image.height);
  cairo_set_source_surface(sc, src, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(sc), CAIRO_FILTER_GOOD);
  cairo_paint(sc);
  cairo_destroy(sc);
  cairo_surface_destroy(src);
  // Pending drawing must reach the memory before the pixels are read directly.
  cairo_surface_flush(scaled);
  auto* data = cairo_image_surface_get_data(scaled);
  int stride = cairo_image_surface_get_stride(scaled);
  for (int r = 0; r < size; ++r)
    for (int c = 0; c < size; ++c) {
      auto& p = reinterpret_cast<std::uint32_t*>(data + r * stride)[c];
      if ((p & 0xFFFFFF) == 0) p = 0;
    }
  cairo_surface_mark_dirty(scaled);
  cairo_set_source_surface(cr, scaled, x, y);
  cairo_paint(cr);
  cairo_surface_destroy(scaled);
}

// Stretches the image to w by h; save and restore keep the scaling from leaking into later
// drawing.
void Draw(cairo_t* cr, const Image& image, double x, double y, double w, double h) {
  cairo_surface_t* s = ToSurface(image);
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, w / image.width, h / image.height);
  cairo_set_source_surface(cr, s, 0, 0);
  // Hard pixels are used just above double width; at exactly double the smooth filter still
  // applies.
  cairo_pattern_set_filter(cairo_get_source(cr), w > 2 * image.width ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(s);
}

void Label(cairo_t* cr, double x, double y, const char* text) {
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 12);
  cairo_set_source_rgb(cr, 0.8, 0.82, 0.9);
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, text);
}

// Replaces the colours of a region by how they look with a colour-vision deficiency.
void Simulate(cairo_surface_t* s, int x0, int y0, int w, int h, Vision vision) {
  // The rectangle is not clipped, so it must lie inside the surface. Alpha is forced to opaque.
  cairo_surface_flush(s);
  auto* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      auto& p = reinterpret_cast<std::uint32_t*>(data + y * stride)[x];
      p = 0xFF000000u | generator::SimulateVision(p & 0xFFFFFF, vision);
    }
  cairo_surface_mark_dirty(s);
}

int Run(const Args& args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: tilebox-data pieces-preview OUT.png\n");
    return 2;
  }
  std::map<std::string, ClipSpec> clips;
  // Clips are looked up by path from here on; with a repeated path the later clip replaces the
  // earlier.
  for (auto* make : {generator::PieceClips, generator::BonusClips, generator::LauncherClips, generator::GrushClips,
                     generator::SparkClip})
    for (auto& clip : make()) clips[clip.path] = std::move(clip);

  const int width = 1400;
  const int height = 1180;
  cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(sheet);
  cairo_set_source_rgb(cr, 0.075, 0.1, 0.17);
  cairo_paint(cr);

  // The fixed seed gives the same boards on each run, so two sheets can be compared.
  unsigned seed = 7;
  auto rnd = [&seed](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    // Takes the upper bits, as the low bits of such a generator repeat quickly. The result is
    // 0..n-1, and n must not be 0.
    return (seed >> 16) % n;
  };
  auto piece = [&](int skin, int colour) -> const ClipSpec& {
    // File names count colours from 1: skin 2, colour 0 is 21.clp. A missing path makes at()
    // throw.
    char path[40];
    std::snprintf(path, sizeof path, "clp/tumbletile/%d%d.clp", skin, colour + 1);
    return clips.at(path);
  };

  // Each skin: the six pictures at 64, a patch of board at 40, at 20 (keyed on black), launchers.
  for (int skin = 0; skin < 6; ++skin) {
    // The last skin starts at 610 and its lowest pictures end at 718, clear of the bonuses at 735.
    double y = 10 + skin * 120;
    for (int c = 0; c < 6; ++c) Draw(cr, Shown(piece(skin, c)), 10 + c * 68, y, 64, 64);
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 8; ++c) Draw(cr, Shown(piece(skin, static_cast<int>(rnd(6)))), 430 + c * 40, y + r * 40, 40, 40);
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 8; ++c) DrawKeyedBlack(cr, piece(skin, static_cast<int>(rnd(6))), 760 + c * 20, y + r * 20, 20);
    for (int c = 0; c < 6; ++c) {
      char path[48];
      std::snprintf(path, sizeof path, "clp/FacetRun/gbh%d_%d.clp", c, skin);
      Draw(cr, Shown(clips.at(path)), 940 + c * 38, y, 38, 31);
      std::snprintf(path, sizeof path, "clp/FacetRun/gbv%d_%d.clp", c, skin);
      Draw(cr, Shown(clips.at(path)), 940 + c * 38, y + 36, 31, 38);
    }
    for (int c = 0; c < 6; ++c) Draw(cr, Shown(piece(skin, c)), 10 + c * 68, y + 70, 38, 38);
  }
  // Bonuses at 64 and 40 and 20.
  for (int k = 0; k < 13; ++k) {
    char path[40];
    // k 0..7 gives b0 to b7, and k 8..12 gives cb0 to cb4.
    if (k < 8)
      std::snprintf(path, sizeof path, "clp/tumbletile/b%d.clp", k);
    else
      std::snprintf(path, sizeof path, "clp/tumbletile/cb%d.clp", k - 8);
    Draw(cr, Shown(clips.at(path)), 10 + k * 68, 735, 64, 64);
    Draw(cr, Shown(clips.at(path)), 10 + k * 68, 805, 40, 40);
    DrawKeyedBlack(cr, clips.at(path), 54 + k * 68, 805, 20);
  }
  // Rotating rows: a small field of random quarter sets, with the cursor on one cell.
  const char* quarters[4] = {"clp/GRush/bg7.clp", "clp/GRush/bg8.clp", "clp/GRush/bg9.clp", "clp/GRush/bg10.clp"};
  // One offset per entry of quarters; bg10 goes to the cell's origin and, being drawn last, lies
  // over the other three.
  const double offsets[4][2] = {{0, 0}, {20, 0}, {0, 20}, {0, 0}};
  // Counted on the first quarter clip alone, so the other three need at least as many sequences.
  int sets = static_cast<int>(clips.at(quarters[0]).sequences.size());
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 10; ++c)
      for (int q = 0; q < 4; ++q) {
        const ClipSpec& clip = clips.at(quarters[q]);
        Image im = Shown(clip, rnd(static_cast<unsigned>(std::min(sets, 4))), 0);
        Draw(cr, im, 10 + c * 42 + offsets[q][0], 860 + r * 42 + offsets[q][1], im.width, im.height);
      }
  Image cursor = Shown(clips.at("clp/GRush/cursor.clp"));
  // Column 3, row 2: the cursor lands at (131, 939), and its 52 pixels overhang the 42-pixel cell
  // by 5 on each side.
  Draw(cr, cursor, 10 + 3 * 42 - 5, 860 + 2 * 42 - 5, 52, 52);
  // All quarter sets as whole cells.
  for (int s = 0; s < sets; ++s)
    for (int q = 0; q < 4; ++q) {
      Image im = Shown(clips.at(quarters[q]), static_cast<std::size_t>(s), 0);
      Draw(cr, im, 450 + s * 48 + offsets[q][0], 860 + offsets[q][1], im.width, im.height);
    }
  // Sparks, three times their size.
  const ClipSpec& spark = clips.at("clp/FacetRun/gst.clp");
  for (std::size_t s = 0; s < spark.sequences.size(); ++s)
    for (std::size_t f = 0; f < spark.sequences[s].size(); ++f) {
      Image im = Shown(spark, s, f);
      Draw(cr, im, 900 + 30 * static_cast<double>(f), 860 + 30 * static_cast<double>(s), im.width * 2, im.height * 2);
    }
  Label(cr, 760, 1170, "right: skins 0-5 under deuteranopia | bottom row: protanopia");
  cairo_destroy(cr);
  // The skins' first columns again, as seen with the two common colour-vision deficiencies.
  cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cc = cairo_create(copy);
  cairo_set_source_surface(cc, sheet, 0, 0);
  cairo_paint(cc);
  cairo_destroy(cc);
  cr = cairo_create(sheet);
  // The copy's origin at 1190 puts its column 10 at 1200; the 200-pixel strip therefore shows the
  // first three large pictures of each skin.
  cairo_set_source_surface(cr, copy, 1200 - 10, 0);
  cairo_rectangle(cr, 1200, 0, 200, 720);
  cairo_fill(cr);
  // Here the origin is moved in both directions, so the square shows the copy from (10, 10) on.
  cairo_set_source_surface(cr, copy, 1200 - 10, 940 - 10);
  cairo_rectangle(cr, 1200, 940, 200, 200);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(copy);
  // Both rectangles match the strips just pasted, so the original pictures keep their colours.
  Simulate(sheet, 1200, 0, 200, 720, Vision::Deuteranopia);
  Simulate(sheet, 1200, 940, 200, 200, Vision::Protanopia);
  cairo_status_t status = cairo_surface_write_to_png(sheet, args[0].c_str());
  cairo_surface_destroy(sheet);
  if (status != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "pieces-preview: cannot write %s\n", args[0].c_str());
    return 1;
  }
  return 0;
}

const bool registered = RegisterCommand({"pieces-preview", "pieces-preview OUT.png", Run});

}  // namespace

}  // namespace tilebox::datatool
