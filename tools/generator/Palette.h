// The pack's one visual language: its colours, the direction its light comes from, shared measures.
#pragma once

#include <algorithm>
#include <cstdint>

namespace tilebox::generator {

// A colour with components 0..1 (not premultiplied).
struct Rgb {
  double r = 0;
  double g = 0;
  double b = 0;
};

constexpr Rgb Hex(std::uint32_t rgb) {
  return {double((rgb >> 16) & 0xFF) / 255.0, double((rgb >> 8) & 0xFF) / 255.0,
          double(rgb & 0xFF) / 255.0};
}

// t = 0 gives a, t = 1 gives b.
constexpr Rgb Mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
constexpr Rgb Lighter(Rgb c, double t) { return Mix(c, Rgb{1, 1, 1}, t); }
constexpr Rgb Darker(Rgb c, double t) { return Mix(c, Rgb{0, 0, 0}, t); }

// 0xRRGGBB of a colour, each component rounded.
constexpr std::uint32_t ToHex(Rgb c) {
  auto byte = [](double v) {
    return std::uint32_t(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5);
  };
  return (byte(c.r) << 16) | (byte(c.g) << 8) | byte(c.b);
}

namespace palette {

// The night-blue ground every screen stands on, from the deepest shade to the lightest.
inline constexpr Rgb kInk = Hex(0x0A1024);
inline constexpr Rgb kNight = Hex(0x131F3B);  // the intro window's own background
inline constexpr Rgb kDusk = Hex(0x1C2D55);
inline constexpr Rgb kSlate = Hex(0x2B4478);
inline constexpr Rgb kSteel = Hex(0x4A679E);
inline constexpr Rgb kMist = Hex(0x8FA8D4);
inline constexpr Rgb kFrost = Hex(0xE4EEFB);

// Gold: frames, rims, the lettering of the fonts.
inline constexpr Rgb kGoldDeep = Hex(0x9A6410);
inline constexpr Rgb kGold = Hex(0xF2B93B);
inline constexpr Rgb kGoldLight = Hex(0xFFE38A);
inline constexpr Rgb kCream = Hex(0xFFF6D8);

// Accent of each family, used for its backgrounds, tab and picker art.
inline constexpr Rgb kFacetRun = Hex(0x23B59A);   // jade
inline constexpr Rgb kTumbletile = Hex(0xE8713C); // ember
inline constexpr Rgb kGyreRush = Hex(0x8C5BE6);   // violet

// The six piece colours (colour digit 1-6 = index 0-5) and two more spark tints (6, 7).
inline constexpr Rgb kPieces[8] = {
    Hex(0xE23B3B),  // 1 red
    Hex(0x3FBF3F),  // 2 green
    Hex(0x2F6BE8),  // 3 blue
    Hex(0xF5CB2E),  // 4 yellow
    Hex(0xA653E0),  // 5 violet
    Hex(0x2CCFD6),  // 6 cyan
    Hex(0xFF8A1F),  // spark 6: orange
    Hex(0xF2F4FF),  // spark 7: silver white
};

// Yellow of the help text and of the edit field's text (drawn by the program).
inline constexpr Rgb kTextYellow = Hex(0xFFFF00);

// The key colour of pixel-tested sprites: never used by the art itself.
inline constexpr std::uint32_t kKeyMagenta = 0xFF00FF;

}  // namespace palette

// Light falls from the top left: a unit vector pointing from the light into the picture.
inline constexpr double kLightX = 0.6;
inline constexpr double kLightY = 0.8;

}  // namespace tilebox::generator
