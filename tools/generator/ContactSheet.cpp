// A contact sheet: every clip of a set laid out with its sequences, frames and file name.
#include "tools/generator/ContactSheet.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "tools/generator/Canvas.h"

namespace tilebox::generator {

namespace {

// Lays clips out as cards in two passes. Measure first works out each card's size from its name
// and scaled frames, then the cards flow left to right into shelves, which settles the sheet's
// height. Only then is the sheet created and each card drawn at its stored place. Both passes
// share ScaleOf and Shown, and repeat the same row spacing, so a change to one layout must be
// matched in the other.
constexpr int kSheetWidth = 1800;
constexpr int kLargest = 300;  // frames larger than this are shown scaled down
constexpr int kGap = 6;
constexpr int kNameHeight = 16;

// Works from the longer side, so proportions hold: a 600x200 frame gets 0.5 and shows as 300x100,
// while a 14-pixel glyph is doubled.
double ScaleOf(const Image& image) {
  int side = std::max(image.width, image.height);
  if (side > kLargest) return double(kLargest) / side;
  if (side <= 14) return 2.0;
  return 1.0;
}

// Rounds up so that a partly covered last pixel still gets room: 101 at scale 0.6 is 60.6 and
// takes 61.
int Shown(int size, double scale) { return int(std::ceil(size * scale)); }

// Borrows the clip, so the caller's list must outlive the cards.
struct Card {
  const SheetClip* clip;
  int width = 0;
  int height = 0;
};

Card Measure(const SheetClip& clip, Canvas& canvas) {
  Card card{&clip};
  card.width = int(canvas.Measure(clip.name, Face::Sans, 11).advance) + 4;
  // Starts with the name strip; each row then adds its tallest frame plus 2. A clip without
  // sequences keeps just the strip.
  card.height = kNameHeight;
  // Sequences of a single frame each (looks, glyphs) run along one row, wrapped.
  bool single = std::all_of(clip.sequences.begin(), clip.sequences.end(),
                            [](const auto& s) { return s.size() == 1; });
  auto rowOf = [](const std::vector<const Image*>& row, int& w, int& h) {
    w = 0;
    h = 0;
    for (const Image* image : row) {
      double s = ScaleOf(*image);
      w += Shown(image->width, s) + 2;
      h = std::max(h, Shown(image->height, s));
    }
  };
  std::vector<std::vector<const Image*>> rows;
  if (single) {
    std::vector<const Image*> row;
    int width = 0;
    for (const auto& s : clip.sequences) {
      int w = Shown(s[0].width, ScaleOf(s[0])) + 2;
      // Wraps at half the sheet, 900 pixels; the empty check stops a blank row from being pushed.
      if (!row.empty() && width + w > kSheetWidth / 2) {
        rows.push_back(row);
        row.clear();
        width = 0;
      }
      row.push_back(&s[0]);
      width += w;
    }
    if (!row.empty()) rows.push_back(row);
  } else {
    for (const auto& s : clip.sequences) {
      std::vector<const Image*> row;
      // Binding by reference matters, since the row keeps the addresses of the clip's own images.
      for (const auto& f : s) row.push_back(&f);
      rows.push_back(row);
    }
  }
  for (const auto& row : rows) {
    int w, h;
    rowOf(row, w, h);
    card.width = std::max(card.width, w);
    card.height += h + 2;
  }
  return card;
}

void DrawChecker(Canvas& canvas, double x, double y, int w, int h) {
  cairo_t* cr = canvas.Cr();
  cairo_save(cr);
  // The 8-pixel squares can overshoot the frame, so they are clipped: at width 20 the last one
  // spans 16 to 24 and is cut at 20. The save and restore keep the clip from affecting later
  // drawing.
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  for (int cy = 0; cy < h; cy += 8) {
    for (int cx = 0; cx < w; cx += 8) {
      bool dark = ((cx / 8) + (cy / 8)) % 2 == 0;
      canvas.SetColor(dark ? Hex(0x5A5F66) : Hex(0x737880));
      cairo_rectangle(cr, x + cx, y + cy, 8, 8);
      cairo_fill(cr);
    }
  }
  cairo_restore(cr);
}

void DrawFrame(Canvas& canvas, const Image& image, double x, double y) {
  double s = ScaleOf(image);
  DrawChecker(canvas, x, y, Shown(image.width, s), Shown(image.height, s));
  cairo_t* cr = canvas.Cr();
  Canvas frame(image);
  cairo_save(cr);
  // Moves before scaling, so x and y stay in sheet pixels.
  cairo_translate(cr, x, y);
  cairo_scale(cr, s, s);
  cairo_set_source_surface(cr, cairo_get_target(frame.Cr()), 0, 0);
  // The filter belongs to the current source pattern, so it is set after the source. Nearest keeps
  // enlarged pixels crisp; shrunken frames are smoothed.
  cairo_pattern_set_filter(cairo_get_source(cr), s >= 1 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_restore(cr);
}

}  // namespace

Image ContactSheet(const std::vector<SheetClip>& clips) {
  Canvas measure(1, 1);
  std::vector<Card> cards;
  for (const auto& clip : clips) cards.push_back(Measure(clip, measure));
  // Flow the cards into shelves.
  struct Placed {
    Card card;
    int x, y;
  };
  std::vector<Placed> placed;
  int x = kGap, y = kGap, shelf = 0;
  for (const Card& card : cards) {
    // The first test lets a card too wide for the sheet stay on a fresh shelf instead of leaving
    // an empty one above it.
    if (x > kGap && x + card.width > kSheetWidth - kGap) {
      x = kGap;
      y += shelf + kGap * 2;
      shelf = 0;
    }
    placed.push_back({card, x, y});
    x += card.width + kGap * 3;
    shelf = std::max(shelf, card.height);
  }
  // Height is known only once the last shelf is filled; with no clips it is 6 + 0 + 6 = 12.
  Canvas sheet(kSheetWidth, y + shelf + kGap);
  sheet.FillAll(Hex(0x2A2D33));
  for (const Placed& p : placed) {
    const SheetClip& clip = *p.card.clip;
    sheet.SetFont(Face::Sans, 11);
    sheet.SetColor(Hex(0xE8E8E8));
    // Cairo places text by its baseline, here 11 pixels down inside the 16-pixel name strip.
    cairo_move_to(sheet.Cr(), p.x, p.y + 11);
    cairo_show_text(sheet.Cr(), clip.name.c_str());
    double fy = p.y + kNameHeight;
    bool single = std::all_of(clip.sequences.begin(), clip.sequences.end(),
                              [](const auto& s) { return s.size() == 1; });
    double fx = p.x, rowHeight = 0;
    for (const auto& sequence : clip.sequences) {
      if (!single) {
        fx = p.x;
        rowHeight = 0;
      }
      for (const Image& frame : sequence) {
        double s = ScaleOf(frame);
        int w = Shown(frame.width, s);
        // Wraps against the card's measured width, not the half-sheet limit used in Measure.
        if (single && fx > p.x && fx + w > p.x + p.card.width + 1) {
          fx = p.x;
          fy += rowHeight + 2;
          rowHeight = 0;
        }
        DrawFrame(sheet, frame, fx, fy);
        fx += w + 2;
        rowHeight = std::max(rowHeight, double(Shown(frame.height, s)));
      }
      // Single-frame sequences share a row, so for them only the wrap above moves down.
      if (!single) fy += rowHeight + 2;
    }
  }
  return sheet.ToImage();
}

void WritePng(const Image& image, const std::string& path) {
  Canvas canvas(image);
  // Cairo reports failure through a status, turned here into an exception naming the path.
  if (cairo_surface_write_to_png(cairo_get_target(canvas.Cr()), path.c_str()) != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error("cannot write " + path);
  }
}

}  // namespace tilebox::generator
