// Drawing for the art modules: a Cairo surface that becomes an Image, lit shapes, lettering, blurs.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>

#include "tools/generator/ClipSpec.h"
#include "tools/generator/Palette.h"

namespace tilebox::generator {

// The Liberation faces the art is lettered in.
enum class Face { Sans, SansBold, SansNarrowBold, Serif, SerifBold, SerifBoldItalic };

// The folder the font files are read from; /usr/share/fonts/truetype/liberation unless set.
void SetFontFolder(const std::string& folder);
const std::string& FontFolder();
// The Cairo face of a Liberation face (cached). Throws std::runtime_error naming the file when it
// is missing or cannot be read.
cairo_font_face_t* FontFace(Face face);

// How the pack lights a shape (see Canvas::LitShape).
struct Look {
  Rgb base;
  double relief = 0.28;       // body runs from base lightened by this (top) to darkened (bottom)
  double shadow = 0.5;        // opacity of the soft drop shadow to the bottom right; 0 for none
  double shadowBlur = 3;      // its blur radius, pixels
  double shadowOffset = 2.5;  // its offset along the light
  double gloss = 0.38;        // opacity of the gloss on the upper half; 0 for none
  double rim = 1.5;           // width of the inner highlight (top left) and inner shade (bottom right)
  double outline = 1.0;       // width of the dark outline; 0 for none
  bool sunken = false;        // a recess: shaded dark at the top, no gloss, no drop shadow
};

// How lettering is drawn (see Canvas::Lettering).
struct LetterStyle {
  Rgb top = palette::kCream;         // fill at the top of the letters
  Rgb bottom = palette::kGold;       // fill at the baseline
  Rgb outlineColor = palette::kInk;  // the outline that makes letters read over any background
  double outline = 2.0;              // its width (each side is half of it); 0 for none
  double shadow = 0.6;               // opacity of the drop shadow; 0 for none
  double shadowOffset = 2.0;
  double shadowBlur = 1.5;
  double shine = 0.35;               // opacity of the highlight on the upper part of each letter
  double scaleX = 1.0;               // squeezes the letters across (wide glyphs in narrow cells)
};

struct TextSize {
  double width = 0;    // ink width
  double height = 0;   // ink height
  double left = 0;     // ink's left edge relative to the pen
  double top = 0;      // ink's top relative to the baseline (negative above it)
  double advance = 0;  // pen advance
  double ascent = 0;   // the font's ascent and descent at this size
  double descent = 0;
};

// An ARGB32 Cairo surface with its context. Light comes from the top left (Palette.h).
class Canvas {
 public:
  Canvas(int width, int height);  // fully transparent
  explicit Canvas(const Image& image);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  cairo_t* Cr() const { return cr_; }
  Image ToImage() const;

  void SetColor(Rgb c, double alpha = 1.0);
  void FillAll(Rgb c);

  // Path helpers: each appends to the current path.
  void RoundedRect(double x, double y, double w, double h, double r);
  void Ellipse(double cx, double cy, double rx, double ry);

  // Fills the current path with a vertical gradient from `top` at y0 to `bottom` at y1 (the path is
  // kept when `preserve`).
  void FillVertical(Rgb top, Rgb bottom, double y0, double y1, double alpha = 1.0,
                    bool preserve = false);

  // Paints an image with its top left at (x, y).
  void DrawImage(const Image& image, double x, double y, double alpha = 1.0);

  // The pack's shape language. `path` traces the outline (it is called several times); the shape
  // gets a soft shadow, a body shaded along the light, inner rims, a gloss and an outline.
  void LitShape(const std::function<void(cairo_t*)>& path, const Look& look);
  // LitShape of a rounded rectangle.
  void LitPanel(double x, double y, double w, double h, double r, const Look& look);

  // Sets the font of plain Cairo text calls.
  void SetFont(Face face, double size);
  TextSize Measure(const std::string& text, Face face, double size);
  // Lettering with its baseline starting at (x, y): drop shadow, outline, gradient fill and shine.
  void Lettering(double x, double y, const std::string& text, Face face, double size,
                 const LetterStyle& style);
  // Lettering centred (by ink) on (cx, cy).
  void LetteringCentred(double cx, double cy, const std::string& text, Face face, double size,
                        const LetterStyle& style);

 private:
  int width_;
  int height_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

// A blur of about `radius` pixels (three box passes) of a premultiplied image.
Image Blur(const Image& image, int radius);
// Soft clouds: coverage that varies smoothly at about `grain` pixels, the same for the same seed.
Image Clouds(int width, int height, std::uint32_t seed, int grain);
// The image's coverage painted in one colour at `alpha`.
Image Silhouette(const Image& image, Rgb colour, double alpha);
// The image composited over an opaque colour.
Image OverColour(const Image& image, Rgb colour);
// An opaque picture for key-colour transparency: pixels with alpha below `threshold` (0-255) become
// `key` exactly, the others are composited over `matte` (the colour the sprite usually stands on, so
// that its edges blend). A drawn pixel that happens to equal the key is nudged off it.
Image KeyedOn(const Image& image, Rgb matte, std::uint32_t key, int threshold = 110);
// The 0xRRGGBB of a pixel (un-premultiplied).
std::uint32_t PixelRgb(std::uint32_t argb);

}  // namespace tilebox::generator
