// Drawing for the art modules: Cairo surfaces, Liberation fonts through FreeType, lit shapes, blurs.
#include "tools/generator/Canvas.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>

namespace tilebox::generator {

namespace {

// Draws on in-memory Cairo surfaces and hands the results around as Image values with
// premultiplied ARGB pixels. A Canvas owns one surface and its context; drawing methods lay down a
// path and then fill or stroke it, so a path left behind affects the next call. Lit shapes and
// lettering prepare their shadow on a temporary canvas, read it back, blur it and paint it before
// the body. Fonts come from a process-wide cache guarded by a lock. The free functions at the end
// take or make whole images and return new ones.
std::string& FontFolderRef() {
  static std::string folder = "/usr/share/fonts/truetype/liberation";
  return folder;
}

const char* FontFile(Face face) {
  switch (face) {
    case Face::Sans: return "LiberationSans-Regular.ttf";
    case Face::SansBold: return "LiberationSans-Bold.ttf";
    case Face::SansNarrowBold: return "LiberationSansNarrow-Bold.ttf";
    case Face::Serif: return "LiberationSerif-Regular.ttf";
    case Face::SerifBold: return "LiberationSerif-Bold.ttf";
    case Face::SerifBoldItalic: return "LiberationSerif-BoldItalic.ttf";
  }
  return "LiberationSans-Regular.ttf";
}

// The FreeType library lives as long as the process: Cairo may keep faces in its caches until exit.
FT_Library Library() {
  // The initialiser runs once even with several threads; if it throws, the next call tries again.
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) throw std::runtime_error("FreeType cannot be initialised");
    return lib;
  }();
  return library;
}

// Cairo identifies user data by the address of the key, so the contents do not matter but the
// object must be a single static one.
const cairo_user_data_key_t kFaceKey{};

// Gives FT_Done_Face the void* signature that Cairo expects of a destroy callback.
void DoneFace(void* face) { FT_Done_Face(static_cast<FT_Face>(face)); }

// Shared by the art modules' threads.
struct FaceCache {
  std::mutex lock;
  std::map<std::string, cairo_font_face_t*> faces;  // by file path
  // Drops the cache's own references. DoneFace runs when the last reference to a face goes, which
  // can be later if Cairo still holds one.
  ~FaceCache() {
    for (auto& [path, face] : faces) cairo_font_face_destroy(face);
  }
};

FaceCache& Faces() {
  static FaceCache cache;
  return cache;
}

// Clamps before rounding so that the result fits a byte: 0.5 gives 128, and 1.2 gives 255 instead
// of wrapping.
std::uint8_t Channel(double v) { return std::uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); }

void SetSource(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

// Appends the outline of `text` with its baseline starting at (x, y), squeezed across by scaleX.
void TextPathAt(cairo_t* cr, double x, double y, const std::string& text, double scaleX) {
  // Translating before scaling keeps the baseline start fixed at (x, y) while the letters are
  // squeezed. Cairo's restore brings back the transform but keeps the path, so a later stroke has
  // an even width that scaleX does not distort.
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, scaleX, 1.0);
  cairo_move_to(cr, 0, 0);
  cairo_text_path(cr, text.c_str());
  cairo_restore(cr);
}

}  // namespace

// Call this before drawing threads start, as the string is written without the cache's lock. Faces
// already loaded stay cached, since the key is the full path; later lookups use the new folder.
void SetFontFolder(const std::string& folder) { FontFolderRef() = folder; }
const std::string& FontFolder() { return FontFolderRef(); }

// The returned face belongs to the cache, so callers must not destroy it. The lock is held during
// loading too, which stops two threads from loading the same file twice. Throws std::runtime_error
// naming the path when the font cannot be opened.
cairo_font_face_t* FontFace(Face face) {
  std::lock_guard<std::mutex> hold(Faces().lock);
  std::string path = FontFolder() + "/" + FontFile(face);
  auto& cache = Faces().faces;
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  FT_Face ftFace = nullptr;
  if (FT_New_Face(Library(), path.c_str(), 0, &ftFace) != 0) {
    throw std::runtime_error("font file " + path + " is missing or unreadable");
  }
  cairo_font_face_t* cairoFace = cairo_ft_font_face_create_for_ft_face(ftFace, 0);
  // Attaching the FreeType face as user data makes it live exactly as long as the Cairo face that
  // uses it. If attaching fails, DoneFace will not run, so both are released by hand, the Cairo
  // face first because it refers to the other.
  if (cairo_font_face_set_user_data(cairoFace, &kFaceKey, ftFace, DoneFace) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(cairoFace);
    FT_Done_Face(ftFace);
    throw std::runtime_error("font file " + path + " cannot be used");
  }
  cache[path] = cairoFace;
  return cairoFace;
}

Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {
  // Grey antialiasing avoids the coloured fringes of subpixel rendering, which would be baked into
  // the pictures. With metric hinting off, advances are not rounded to whole pixels, so measured
  // text scales smoothly.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr_, options);
  cairo_font_options_destroy(options);
}

// A new ARGB32 surface starts fully transparent, so drawing the image at the origin reproduces it.
Canvas::Canvas(const Image& image) : Canvas(image.width, image.height) { DrawImage(image, 0, 0); }

Canvas::~Canvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

Image Canvas::ToImage() const {
  // Cairo requires a flush before its pixel memory is read directly, or pending drawing could be
  // missed.
  cairo_surface_flush(surface_);
  Image image;
  image.width = width_;
  image.height = height_;
  image.argb.resize(std::size_t(width_) * std::size_t(height_));
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  int stride = cairo_image_surface_get_stride(surface_);
  for (int y = 0; y < height_; ++y) {
    // Rows are copied one by one because Cairo's stride may be larger than width * 4, while Image
    // rows are packed.
    std::memcpy(&image.argb[std::size_t(y) * std::size_t(width_)], data + std::ptrdiff_t(y) * stride,
                std::size_t(width_) * 4);
  }
  return image;
}

void Canvas::SetColor(Rgb c, double alpha) { SetSource(cr_, c, alpha); }

void Canvas::FillAll(Rgb c) {
  cairo_save(cr_);
  // The SOURCE operator replaces what is there, alpha included, where the default operator would
  // blend over it. The save and restore keep this from affecting later drawing.
  cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
  SetColor(c);
  cairo_paint(cr_);
  cairo_restore(cr_);
}

// The radius is limited to half the shorter side, so a 100 by 20 box asked for radius 15 gets 10
// and has semicircular ends. Starting a new subpath avoids a stray line from the previous point;
// Cairo adds the straight sides between the arcs.
void Canvas::RoundedRect(double x, double y, double w, double h, double r) {
  r = std::min({r, w / 2, h / 2});
  cairo_new_sub_path(cr_);
  cairo_arc(cr_, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr_, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr_, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr_, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr_);
}

// Scales a unit circle, then restores the transform before anything is stroked, so that line
// widths stay even. Neither radius may be zero: Cairo rejects a scale that cannot be inverted and
// puts the context into an error state.
void Canvas::Ellipse(double cx, double cy, double rx, double ry) {
  cairo_save(cr_);
  cairo_translate(cr_, cx, cy);
  cairo_scale(cr_, rx, ry);
  cairo_new_sub_path(cr_);
  cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr_);
}

// Fills the current path with a gradient from y0 to y1; beyond those the end colours continue.
// With preserve the path survives for another use, as Lettering needs for its shine.
void Canvas::FillVertical(Rgb top, Rgb bottom, double y0, double y1, double alpha, bool preserve) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, alpha);
  cairo_pattern_add_color_stop_rgba(g, 1, bottom.r, bottom.g, bottom.b, alpha);
  cairo_set_source(cr_, g);
  if (preserve) {
    cairo_fill_preserve(cr_);
  } else {
    cairo_fill(cr_);
  }
  cairo_pattern_destroy(g);
}

void Canvas::DrawImage(const Image& image, double x, double y, double alpha) {
  if (image.width <= 0 || image.height <= 0) return;
  // Cairo wants rows at its own stride, so the packed pixels are copied into a buffer laid out
  // that way.
  int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, image.width);
  std::vector<unsigned char> data(std::size_t(stride) * std::size_t(image.height));
  for (int row = 0; row < image.height; ++row) {
    std::memcpy(&data[std::size_t(row) * std::size_t(stride)],
                &image.argb[std::size_t(row) * std::size_t(image.width)], std::size_t(image.width) * 4);
  }
  cairo_surface_t* s = cairo_image_surface_create_for_data(data.data(), CAIRO_FORMAT_ARGB32, image.width,
                                                           image.height, stride);
  // The surface borrows the memory of data without copying it. Restoring drops the context's hold
  // on that surface before the buffer goes out of scope.
  cairo_save(cr_);
  cairo_set_source_surface(cr_, s, x, y);
  cairo_paint_with_alpha(cr_, alpha);
  cairo_restore(cr_);
  cairo_surface_destroy(s);
}

// The callback runs once for measuring and again before each fill, clip and stroke, because those
// consume the path. It must therefore produce the same outline every time. Painting goes shadow,
// body, rims, gloss, outline, each over the one before.
void Canvas::LitShape(const std::function<void(cairo_t*)>& path, const Look& look) {
  cairo_new_path(cr_);
  double x0, y0, x1, y1;
  path(cr_);
  cairo_path_extents(cr_, &x0, &y0, &x1, &y1);
  cairo_new_path(cr_);
  const Rgb light = Lighter(look.base, look.relief);
  const Rgb dark = Darker(look.base, look.relief * 1.4);

  if (look.shadow > 0 && !look.sunken) {
    // Drawn on a canvas just large enough for the blurred shape.
    const int blur = int(std::lround(look.shadowBlur));
    const double dx = look.shadowOffset * kLightX, dy = look.shadowOffset * kLightY;
    // Three box passes spread the shape by 3 * blur, plus 1 for rounding. With x0 = 10, dx = 2 and
    // blur = 4 the left edge is 10 - 12 - 1 = -3. Taking the minimum with 0 covers offsets in
    // either direction.
    const int left = int(std::floor(x0 + std::min(0.0, dx))) - blur * 3 - 1;
    const int top = int(std::floor(y0 + std::min(0.0, dy))) - blur * 3 - 1;
    const int right = int(std::ceil(x1 + std::max(0.0, dx))) + blur * 3 + 1;
    const int bottom = int(std::ceil(y1 + std::max(0.0, dy))) + blur * 3 + 1;
    Canvas shape(right - left, bottom - top);
    // Moves (left, top) to the temporary canvas's origin and adds the shadow offset; drawing the
    // result at (left, top) cancels the first part and leaves the offset.
    cairo_translate(shape.cr_, dx - left, dy - top);
    path(shape.cr_);
    shape.SetColor(palette::kInk, 1.0);
    cairo_fill(shape.cr_);
    DrawImage(Blur(shape.ToImage(), blur), left, top, look.shadow);
  }

  // Body, shaded from the top left to the bottom right (the other way for a recess).
  path(cr_);
  // The gradient line ends 35% of the way along the bottom edge: for a 100 by 40 shape at the
  // origin it runs from (0, 0) to (35, 40).
  cairo_pattern_t* body = cairo_pattern_create_linear(x0, y0, x0 + (x1 - x0) * 0.35, y1);
  Rgb first = look.sunken ? dark : light;
  Rgb last = look.sunken ? Lighter(look.base, look.relief * 0.3) : dark;
  cairo_pattern_add_color_stop_rgb(body, 0, first.r, first.g, first.b);
  cairo_pattern_add_color_stop_rgb(body, 0.55, look.base.r, look.base.g, look.base.b);
  cairo_pattern_add_color_stop_rgb(body, 1, last.r, last.g, last.b);
  cairo_set_source(cr_, body);
  cairo_fill(cr_);
  cairo_pattern_destroy(body);

  // The clip keeps rims and gloss inside the shape. It is undone before the outline, which is
  // meant to straddle the edge.
  cairo_save(cr_);
  path(cr_);
  cairo_clip(cr_);

  // Inner rims: the edge facing the light catches it, the far edge falls into shade.
  if (look.rim > 0) {
    const double o = look.rim;
    Rgb lit = look.sunken ? Darker(look.base, 0.6) : Lighter(look.base, 0.65);
    Rgb shade = look.sunken ? Lighter(look.base, 0.45) : Darker(look.base, 0.55);
    // A stroke is centred on the outline and the clip hides its outer half, so doubling the width
    // leaves the full rim visible: a rim of 2 strokes 4 wide and shows 2.
    cairo_set_line_width(cr_, o * 2);
    // Highlight: the outline stroked, seen where a copy moved down-right does not cover it.
    cairo_push_group(cr_);
    path(cr_);
    SetSource(cr_, lit, look.sunken ? 0.55 : 0.75);
    cairo_stroke(cr_);
    cairo_translate(cr_, o * 1.5, o * 1.5);
    path(cr_);
    // DEST_OUT erases whatever lies under the copy. Working in a group confines that to the rim
    // stroke; done directly it would cut away the body already painted.
    cairo_set_operator(cr_, CAIRO_OPERATOR_DEST_OUT);
    cairo_fill(cr_);
    // Popping the group also restores the state saved when it was pushed, so the shift and the
    // erasing operator do not leak into the paint that follows.
    cairo_pop_group_to_source(cr_);
    cairo_paint(cr_);
    // The same method mirrored: moving the copy up and left leaves the stroke visible along the
    // bottom right.
    cairo_push_group(cr_);
    path(cr_);
    SetSource(cr_, shade, 0.6);
    cairo_stroke(cr_);
    cairo_translate(cr_, -o * 1.5, -o * 1.5);
    path(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_DEST_OUT);
    cairo_fill(cr_);
    cairo_pop_group_to_source(cr_);
    cairo_paint(cr_);
  }

  // Gloss: a soft white ellipse over the upper half.
  if (look.gloss > 0 && !look.sunken) {
    double w = x1 - x0, h = y1 - y0;
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y0 + h * 0.55);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, look.gloss);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, look.gloss * 0.08);
    cairo_save(cr_);
    // The ellipse is centred 2% below the top with a half-height of 50%, so it ends 52% of the way
    // down. Its half-width of 62% passes the sides, where the clip cuts it.
    cairo_translate(cr_, x0 + w * 0.5, y0 + h * 0.02);
    cairo_scale(cr_, w * 0.62, h * 0.5);
    cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
    // Restoring before the source is set means the gradient is read in canvas coordinates, as it
    // was defined, not in the ellipse's scaled ones.
    cairo_restore(cr_);
    cairo_set_source(cr_, g);
    cairo_fill(cr_);
    cairo_pattern_destroy(g);
  }
  cairo_restore(cr_);

  if (look.outline > 0) {
    path(cr_);
    SetSource(cr_, Darker(look.base, 0.72), 0.9);
    cairo_set_line_width(cr_, look.outline);
    cairo_stroke(cr_);
  }
}

void Canvas::LitPanel(double x, double y, double w, double h, double r, const Look& look) {
  LitShape([&](cairo_t*) { RoundedRect(x, y, w, h, r); }, look);
}

void Canvas::SetFont(Face face, double size) {
  cairo_set_font_face(cr_, FontFace(face));
  cairo_set_font_size(cr_, size);
}

// Leaves the given font selected on the canvas. Width and height are those of the inked area, so
// trailing spaces count only in the advance.
TextSize Canvas::Measure(const std::string& text, Face face, double size) {
  SetFont(face, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr_, text.c_str(), &e);
  cairo_font_extents_t f;
  cairo_font_extents(cr_, &f);
  return {e.width, e.height, e.x_bearing, e.y_bearing, e.x_advance, f.ascent, f.descent};
}

// (x, y) is the start of the baseline, not a corner. The extents are measured on unsqueezed text,
// which is why horizontal values are multiplied by scaleX below and vertical ones are not.
void Canvas::Lettering(double x, double y, const std::string& text, Face face, double size,
                       const LetterStyle& style) {
  SetFont(face, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr_, text.c_str(), &e);
  const double top = y + e.y_bearing;
  const double bottom = y + e.y_bearing + e.height;

  if (style.shadow > 0) {
    const int blur = int(std::lround(style.shadowBlur));
    // Leaves room for the blur's spread, the outline and the offset: blur 2, outline 1.5 and
    // offset 2 give 6 + 4 + 2 = 12 pixels on each side.
    const int margin = blur * 3 + int(std::ceil(style.outline + style.shadowOffset)) + 2;
    const int left = int(std::floor(x + e.x_bearing * style.scaleX)) - margin;
    const int topEdge = int(std::floor(top)) - margin;
    Canvas shadow(int(std::ceil(e.width * style.scaleX)) + 2 * margin,
                  int(std::ceil(e.height)) + 2 * margin);
    shadow.SetFont(face, size);
    TextPathAt(shadow.cr_, x - left + style.shadowOffset * kLightX, y - topEdge + style.shadowOffset * kLightY,
               text, style.scaleX);
    shadow.SetColor(palette::kInk);
    cairo_fill_preserve(shadow.cr_);
    cairo_set_line_width(shadow.cr_, style.outline);
    cairo_stroke(shadow.cr_);
    DrawImage(Blur(shadow.ToImage(), blur), left, topEdge, style.shadow);
  }

  cairo_new_path(cr_);
  TextPathAt(cr_, x, y, text, style.scaleX);
  if (style.outline > 0) {
    SetSource(cr_, style.outlineColor, 1.0);
    // The fill drawn next covers the inner half of this stroke, so twice the width leaves
    // style.outline visible outside the letters. Round joins prevent spikes at sharp corners.
    cairo_set_line_width(cr_, style.outline * 2);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr_);
  }
  FillVertical(style.top, style.bottom, top, bottom, 1.0, true);

  if (style.shine > 0) {
    cairo_save(cr_);
    cairo_clip(cr_);
    // Clipped to the letters, the band ends 45% down the inked height: 9 pixels below the top for
    // letters 20 high. The 2 extra pixels cover antialiased edges.
    cairo_rectangle(cr_, x + e.x_bearing * style.scaleX - 2, top - 2, e.width * style.scaleX + 4,
                    (bottom - top) * 0.45 + 2);
    SetSource(cr_, Rgb{1, 1, 1}, style.shine);
    cairo_fill(cr_);
    cairo_restore(cr_);
  }
  // Without shine the preserved letter path is still current and would become part of the next
  // shape drawn.
  cairo_new_path(cr_);
}

// Centres the inked box, not the advance. With cx = 100, width 40, left bearing 2 and scaleX 1 the
// text starts at 78 and its ink spans 80 to 120. The top bearing is negative for ink above the
// baseline, so subtracting it moves the baseline down.
void Canvas::LetteringCentred(double cx, double cy, const std::string& text, Face face, double size,
                              const LetterStyle& style) {
  TextSize t = Measure(text, face, size);
  Lettering(cx - (t.width / 2 + t.left) * style.scaleX, cy - t.height / 2 - t.top, text, face, size,
            style);
}

// A radius of zero or less, or an empty image, comes back unchanged. The channels are blurred in
// premultiplied form, so clear pixels add no colour of their own to the edges.
Image Blur(const Image& image, int radius) {
  if (radius <= 0 || image.width <= 0 || image.height <= 0) return image;
  const int w = image.width, h = image.height;
  // Four channel planes; three box passes each way approach a Gaussian.
  std::vector<std::uint32_t> planes[4], scratch(std::size_t(std::max(w, h)));
  for (int ch = 0; ch < 4; ++ch) {
    planes[ch].resize(image.argb.size());
    for (std::size_t i = 0; i < image.argb.size(); ++i) planes[ch][i] = (image.argb[i] >> (24 - 8 * ch)) & 0xFF;
  }
  const std::uint32_t span = std::uint32_t(2 * radius + 1);
  // One box pass over `count` lines of `length` values, `step` apart, lines `pitch` apart; values
  // outside count as 0.
  auto pass = [&](std::uint32_t* data, int count, int length, std::size_t step, std::size_t pitch) {
    for (int line = 0; line < count; ++line) {
      std::uint32_t* v = data + std::size_t(line) * pitch;
      std::uint32_t sum = 0;
      for (int i = 0; i < radius && i < length; ++i) sum += v[std::size_t(i) * step];
      for (int i = 0; i < length; ++i) {
        if (i + radius < length) sum += v[std::size_t(i + radius) * step];
        // Results wait in scratch because the original values are still needed when they leave the
        // window.
        scratch[std::size_t(i)] = (sum + span / 2) / span;
        if (i - radius >= 0) sum -= v[std::size_t(i - radius) * step];
      }
      for (int i = 0; i < length; ++i) v[std::size_t(i) * step] = scratch[std::size_t(i)];
    }
  };
  for (auto& plane : planes) {
    for (int i = 0; i < 3; ++i) {
      // First the rows, whose values are adjacent, then the columns, whose values are one row
      // width apart.
      pass(plane.data(), h, w, 1, std::size_t(w));
      pass(plane.data(), w, h, std::size_t(w), 1);
    }
  }
  Image out{w, h, std::vector<std::uint32_t>(image.argb.size())};
  for (std::size_t i = 0; i < out.argb.size(); ++i) {
    // Holds each colour at or below alpha, as premultiplied pixels require.
    std::uint32_t alpha = std::min<std::uint32_t>(planes[0][i], 255);
    out.argb[i] = (alpha << 24) | (std::min(planes[1][i], alpha) << 16) | (std::min(planes[2][i], alpha) << 8) |
                  std::min(planes[3][i], alpha);
  }
  return out;
}

Image Clouds(int width, int height, std::uint32_t seed, int grain) {
  // Random coverage on a coarse grid at two scales, smoothed at a quarter of the size and enlarged.
  const int sw = std::max(1, width / 4), sh = std::max(1, height / 4);
  Canvas small(sw, sh);
  // Unsigned arithmetic wraps by definition, so a given seed produces the same sequence on each
  // run.
  std::uint32_t state = seed * 2654435761u + 12345u;
  auto next = [&state] {
    state = state * 1103515245u + 12345u;
    // The upper bits are used because the low bits of such a generator repeat after short periods.
    return (state >> 16) & 0x7FFF;
  };
  for (int octave = 0; octave < 2; ++octave) {
    // The second octave has cells half as wide: grain 48 gives 12 and then 6 pixels on the
    // quarter-size canvas. The floor of 1 keeps the division below valid for tiny grains.
    double cell = std::max(1.0, grain / 4.0 / (1 << octave));
    // The grid is placed one cell before the origin, and the 3 extra cells also carry it past the
    // far edge, so bilinear filtering does not fade towards transparent at the borders. With sw =
    // 100 and cell = 12 it has 11 columns, reaching 120.
    int w = int(sw / cell) + 3, h = int(sh / cell) + 3;
    Image coarse{w, h, std::vector<std::uint32_t>(std::size_t(w) * std::size_t(h))};
    for (auto& p : coarse.argb) {
      std::uint32_t a = next() % 256;
      // Equal values in all four channels are premultiplied white with coverage a.
      p = (a << 24) | (a << 16) | (a << 8) | a;
    }
    Canvas grid(coarse);
    cairo_t* cr = small.Cr();
    cairo_save(cr);
    cairo_scale(cr, cell, cell);
    cairo_set_source_surface(cr, cairo_get_target(grid.Cr()), -1, -1);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_paint_with_alpha(cr, octave == 0 ? 0.7 : 0.3);
    cairo_restore(cr);
  }
  Canvas smooth(Blur(small.ToImage(), std::max(1, grain / 12)));
  Canvas full(width, height);
  cairo_t* cr = full.Cr();
  cairo_scale(cr, double(width) / sw, double(height) / sh);
  cairo_set_source_surface(cr, cairo_get_target(smooth.Cr()), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
  // Repeats the edge pixels; otherwise the enlargement would blend with transparency along the
  // border.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_paint(cr);
  return full.ToImage();
}

// Keeps the picture's coverage and discards its colours. A pixel of alpha 128 with alpha 0.5 ends
// at 64, and the new colour is premultiplied by that same coverage.
Image Silhouette(const Image& image, Rgb colour, double alpha) {
  Image out = image;
  for (auto& p : out.argb) {
    double a = double(p >> 24) / 255.0 * alpha;
    p = (std::uint32_t(Channel(a)) << 24) | (std::uint32_t(Channel(colour.r * a)) << 16) |
        (std::uint32_t(Channel(colour.g * a)) << 8) | Channel(colour.b * a);
  }
  return out;
}

// The source is already premultiplied, so just the background is weighted: 100 at alpha 128 over
// 200 gives 100 + 100 = 200. The result is fully opaque.
Image OverColour(const Image& image, Rgb colour) {
  Image out = image;
  const std::uint32_t bg[3] = {Channel(colour.r), Channel(colour.g), Channel(colour.b)};
  for (auto& p : out.argb) {
    std::uint32_t a = p >> 24;
    std::uint32_t c[3] = {(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF};
    for (int i = 0; i < 3; ++i) c[i] = std::min<std::uint32_t>(255, c[i] + (bg[i] * (255 - a) + 127) / 255);
    p = 0xFF000000u | (c[0] << 16) | (c[1] << 8) | c[2];
  }
  return out;
}

// Undoes the premultiplication and drops alpha: 64 at alpha 128 becomes (16320 + 64) / 128 = 128.
// Clear pixels return black, which also avoids dividing by zero.
std::uint32_t PixelRgb(std::uint32_t argb) {
  std::uint32_t a = argb >> 24;
  if (a == 0) return 0;
  auto un = [a](std::uint32_t v) { return std::min<std::uint32_t>(255, (v * 255 + a / 2) / a); };
  return (un((argb >> 16) & 0xFF) << 16) | (un((argb >> 8) & 0xFF) << 8) | un(argb & 0xFF);
}

// The threshold is tested against the original alpha, since the flattened copy is opaque
// everywhere. Pixels below it take the key, and a visible pixel that happens to equal the key is
// altered, so 0xFF00FF becomes 0xFF00FE and is not mistaken for a hole. The key must be a plain
// 24-bit colour with no alpha bits.
Image KeyedOn(const Image& image, Rgb matte, std::uint32_t key, int threshold) {
  Image flat = OverColour(image, matte);
  for (std::size_t i = 0; i < flat.argb.size(); ++i) {
    if (int(image.argb[i] >> 24) < threshold) {
      flat.argb[i] = 0xFF000000u | key;
    } else if ((flat.argb[i] & 0xFFFFFF) == key) {
      flat.argb[i] ^= 1;  // one step off the key in blue
    }
  }
  return flat;
}

}  // namespace tilebox::generator
