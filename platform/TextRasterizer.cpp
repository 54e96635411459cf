// Text drawing and measuring with SDL2_ttf over the Liberation fonts, with a cache of opened fonts.
#include "platform/TextRasterizer.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <string_view>
#include <tuple>

namespace platform {
namespace {

// Fonts above this pixel height are drawn at it: a bound on the memory one line can take.
constexpr int kMaxPixelHeight = 512;

bool SameFace(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) {
             return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
           };
           return lower(x) == lower(y);
         });
}

// The Liberation family standing in for a face name; anything unknown is the sans family.
const char* FamilyFor(std::string_view face) {
  if (SameFace(face, "Times New Roman")) return "LiberationSerif";
  if (SameFace(face, "Courier New")) return "LiberationMono";
  return "LiberationSans";
}

std::string FontFile(const char* family, bool bold, bool italic) {
  const char* variant = bold ? (italic ? "BoldItalic" : "Bold") : (italic ? "Italic" : "Regular");
  return std::string(TILEBOX_FONT_DIR) + "/" + family + "-" + variant + ".ttf";
}

// Opened fonts by file and pixel height, kept for the life of the process. Failures are
// remembered too, so a missing file is looked for once.
class FontCache {
 public:
  ~FontCache() {
    for (auto& entry : fonts_) {
      if (entry.second != nullptr) TTF_CloseFont(entry.second);
    }
    if (initialised_) TTF_Quit();
  }

  std::mutex& mutex() { return mutex_; }

  TTF_Font* Get(const std::string& file, int pixels) {
    if (!initialised_) {
      if (TTF_Init() != 0) return nullptr;
      initialised_ = true;
    }
    const auto key = std::make_pair(file, pixels);
    auto found = fonts_.find(key);
    if (found != fonts_.end()) return found->second;
    // At 72 dots per inch a font of p points is p pixels to the em, as the negative font height
    // of the screen font asks for.
    TTF_Font* font = TTF_OpenFont(file.c_str(), pixels);
    if (font != nullptr) {
      TTF_SetFontKerning(font, 0);  // glyphs stand at their plain advances
      TTF_SetFontHinting(font, TTF_HINTING_NORMAL);
    }
    fonts_.emplace(key, font);
    return font;
  }

 private:
  std::mutex mutex_;
  bool initialised_ = false;
  std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
};

FontCache& Cache() {
  static FontCache cache;
  return cache;
}

// The font for a style: its own file, else the sans file of the same weight and slant, else the
// plain sans file. Null when none opens. The caller holds the cache's lock.
TTF_Font* FontFor(const FontSpec& spec) {
  const int pixels = std::clamp(FontPixelHeight(spec.points), 1, kMaxPixelHeight);
  FontCache& cache = Cache();
  TTF_Font* font = cache.Get(FontFile(FamilyFor(spec.face), spec.bold, spec.italic), pixels);
  if (font == nullptr) font = cache.Get(FontFile("LiberationSans", spec.bold, spec.italic), pixels);
  if (font == nullptr) font = cache.Get(FontFile("LiberationSans", false, false), pixels);
  if (font == nullptr) return nullptr;
  const int style = spec.underline ? TTF_STYLE_UNDERLINE : TTF_STYLE_NORMAL;
  if (TTF_GetFontStyle(font) != style) TTF_SetFontStyle(font, style);
  return font;
}

// The pack's texts are single bytes in the Western Windows code page; SDL_ttf wants UTF-8.
std::string ToUtf8(const char* text) {
  static constexpr char16_t kHigh[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  std::string out;
  for (const char* p = text; *p != '\0'; ++p) {
    const auto byte = static_cast<unsigned char>(*p);
    const unsigned code = byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : byte;
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return out;
}

SDL_Color ToSdl(int rgb) {
  return SDL_Color{static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                   static_cast<Uint8>(rgb), 255};
}

}  // namespace

int FontPixelHeight(int points) {
  // points x 96 / 72, rounded half away from zero.
  const long long scaled = static_cast<long long>(points) * 96;
  const long long rounded = scaled >= 0 ? (scaled + 36) / 72 : -((-scaled + 36) / 72);
  return static_cast<int>(std::clamp<long long>(rounded, -(1LL << 30), 1LL << 30));
}

bool MeasureText(const FontSpec& font, const char* text, int& w, int& h) {
  if (text == nullptr) return false;
  std::lock_guard<std::mutex> lock(Cache().mutex());
  TTF_Font* f = FontFor(font);
  if (f == nullptr) return false;
  const std::string utf8 = ToUtf8(text);
  int tw = 0, th = 0;
  if (utf8.empty()) {
    th = TTF_FontHeight(f);
  } else if (TTF_SizeUTF8(f, utf8.c_str(), &tw, &th) != 0) {
    return false;
  }
  w = tw;
  h = th;
  return true;
}

bool DrawText(const FontSpec& font, const char* text, int textColor, int backColor,
              std::uint8_t* topRow, std::ptrdiff_t stride, int picW, int picH, int x, int y) {
  if (text == nullptr || topRow == nullptr) return false;
  std::lock_guard<std::mutex> lock(Cache().mutex());
  TTF_Font* f = FontFor(font);
  if (f == nullptr) return false;
  const std::string utf8 = ToUtf8(text);
  if (utf8.empty()) return true;

  // Shaded rendering gives an 8-bit picture whose palette runs from the background colour to the
  // text colour; its whole cell is drawn, as opaque text fills its cell with the background.
  SDL_Surface* line = TTF_RenderUTF8_Shaded(f, utf8.c_str(), ToSdl(textColor), ToSdl(backColor));
  if (line == nullptr) return false;
  const SDL_Palette* palette = line->format->palette;
  if (palette != nullptr && line->format->BytesPerPixel == 1) {
    std::uint8_t bgr[256][3] = {};
    for (int i = 0; i < palette->ncolors && i < 256; ++i) {
      bgr[i][0] = palette->colors[i].b;
      bgr[i][1] = palette->colors[i].g;
      bgr[i][2] = palette->colors[i].r;
    }
    const long long left = std::max<long long>(0, x),
                    right = std::min<long long>(picW, static_cast<long long>(x) + line->w);
    const long long top = std::max<long long>(0, y),
                    bottom = std::min<long long>(picH, static_cast<long long>(y) + line->h);
    for (long long row = top; row < bottom; ++row) {
      const auto* src =
          static_cast<const std::uint8_t*>(line->pixels) + (row - y) * line->pitch + (left - x);
      std::uint8_t* dst = topRow + row * stride + 3 * left;
      for (long long col = left; col < right; ++col, ++src, dst += 3) {
        dst[0] = bgr[*src][0];
        dst[1] = bgr[*src][1];
        dst[2] = bgr[*src][2];
      }
    }
  }
  SDL_FreeSurface(line);
  return true;
}

}  // namespace platform
