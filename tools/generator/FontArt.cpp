// The four letter fonts: one glyph cell per character, lettered in gold or ice with outline and shadow.
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/generator/Canvas.h"
#include "tools/generator/ClipBuilders.h"
#include "tools/generator/InterfaceArt.h"

namespace tilebox::generator {

namespace {

// The least ink width of a glyph, as a share of the pen's advance.
constexpr double kLeastInkOfAdvance = 0.6;

struct FontDesign {
  const char* path;
  int cellWidth;
  int cellHeight;
  double capHeight;   // height of the capitals in pixels
  double capTop;      // where the capitals start from the cell's top
  double maxInk;      // widest ink a glyph may have; wider letters are squeezed
  Face face;
  LetterStyle style;
};

// Cap height of a face at size 1, measured on "H".
double CapPerSize(Canvas& canvas, Face face) {
  return canvas.Measure("H", face, 100).height / 100.0;
}

// The pen advances by two thirds of a cell whatever the letter, so no glyph may be much narrower
// than that: the "I" is lettered with serifs and any other narrow ink is widened. The "!" keeps its
// shape; it ends words and leaves no gap inside one.
Image Glyph(const FontDesign& design, char ch) {
  Canvas canvas(design.cellWidth, design.cellHeight);
  const Face face = ch == 'I' ? Face::SerifBold : design.face;
  const double size = design.capHeight / CapPerSize(canvas, face);
  const std::string text(1, ch);
  TextSize ink = canvas.Measure(text, face, size);
  LetterStyle style = design.style;
  const double advance = design.cellWidth - design.cellWidth / 3;
  const double minInk = ch == '!' ? 0.0 : kLeastInkOfAdvance * advance;
  const double width = std::max(1.0, ink.width);
  style.scaleX = width > design.maxInk ? design.maxInk / width : std::max(1.0, minInk / width);
  const double baseline = design.capTop + design.capHeight;
  // Centre the ink across the cell, a little left of the middle so the shadow has room.
  const double inkWidth = ink.width * style.scaleX;
  const double x = (design.cellWidth - style.shadowOffset * kLightX - inkWidth) / 2 - ink.left * style.scaleX;
  canvas.Lettering(x, baseline, text, face, size, style);
  return canvas.ToImage();
}

ClipSpec Font(const FontDesign& design) {
  std::vector<Image> glyphs;
  for (int i = 0; i < kFontGlyphCount; ++i) glyphs.push_back(Glyph(design, kFontGlyphs[i]));
  return SequencePerImageClip(design.path, std::move(glyphs), Encoding::RawMasked, kKeyNone);
}

LetterStyle Gold(double outline, double shadow, double offset) {
  LetterStyle s;
  s.top = palette::kCream;
  s.bottom = palette::kGold;
  s.outlineColor = Darker(palette::kGoldDeep, 0.55);
  s.outline = outline;
  s.shadow = shadow;
  s.shadowOffset = offset;
  s.shadowBlur = 1.5;
  s.shine = 0.3;
  return s;
}

LetterStyle Ice(double outline, double shadow, double offset) {
  LetterStyle s = Gold(outline, shadow, offset);
  s.top = Hex(0xFFFFFF);
  s.bottom = Hex(0xA9D4FF);
  s.outlineColor = palette::kInk;
  s.shine = 0.2;
  return s;
}

}  // namespace

std::vector<ClipSpec> FontClips() {
  // Cells: the pen advances two thirds of a cell, so the ink of a glyph stays near that width. A
  // letter may stand raised by up to a fifth of the cell's height, so the capitals fill the cell's
  // height nearly to its shadow and the raise stays small beside them. The second font's lines of
  // a demo's or a replay's caption stand 33 pixels apart; the third font's titles stand 40 pixels above the
  // help window's text frame.
  const FontDesign designs[] = {
      {"clp/alph.clp", 42, 44, 32, 4, 30, Face::SansBold, Gold(2.2, 0.65, 3.0)},
      {"clp/alph2.clp", 24, 23, 16, 2, 17, Face::SansBold, Ice(1.6, 0.6, 1.8)},
      {"clp/alph3.clp", 46, 50, 36, 2, 33, Face::SansBold, Gold(2.6, 0.7, 3.5)},
      {"clp/alph4.clp", 26, 29, 21, 4, 19, Face::SansBold, [] {
         LetterStyle s = Gold(1.6, 0.6, 1.8);
         s.top = Hex(0xFFFFFF);
         s.bottom = palette::kGoldLight;
         s.shine = 0.0;
         return s;
       }()},
  };
  std::vector<ClipSpec> clips;
  for (const FontDesign& design : designs) clips.push_back(Font(design));
  return clips;
}

}  // namespace tilebox::generator
