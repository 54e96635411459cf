// Pictures: section memory, shared pixel records, blits, fills, scaled copies, masks and text.
#include "engine/Bitmap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "platform/TextRasterizer.h"

#if defined(__x86_64__)
#include <tmmintrin.h>
#endif

TextStyle textStyle;

namespace {

constexpr int kMaxSide = 16384;
constexpr std::int64_t kMaxSectionBytes = std::int64_t{256} << 20;

std::int64_t StrideFor(int w) { return ((std::int64_t{w} * 24 + 31) & ~std::int64_t{31}) / 8; }

// Sizes a section (and so a picture) may have: positive, at most kMaxSide a side, and at most
// kMaxSectionBytes of memory with the extra row.
bool SizeAcceptable(int w, int h) {
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return false;
  return StrideFor(w) * (std::int64_t{h} + 1) <= kMaxSectionBytes;
}

int ReadColor(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16); }

void WriteColor(std::uint8_t* p, int c) {
  p[0] = static_cast<std::uint8_t>(c);
  p[1] = static_cast<std::uint8_t>(c >> 8);
  p[2] = static_cast<std::uint8_t>(c >> 16);
}

// True when the pixel has the key colour; a key of -1 matches nothing.
bool IsKey(const std::uint8_t* p, int key) {
  return key != -1 && p[0] == static_cast<std::uint8_t>(key) &&
         p[1] == static_cast<std::uint8_t>(key >> 8) &&
         p[2] == static_cast<std::uint8_t>(key >> 16);
}

// The three channels of a pixel 16 bits apart in one word, so that they are weighed side by side.
std::uint64_t Spread(const std::uint8_t* p) {
  return p[0] | std::uint64_t{p[1]} << 16 | std::uint64_t{p[2]} << 32;
}

// D = S + ((t x (D - S)) >> 8) per channel, t the weight of what lies below (1..254).
// The shift is arithmetic, rounding toward minus infinity. S x 256 being a multiple of 256, that
// is ((256 - t) x S + t x D) >> 8, whose terms are never negative and never pass 16 bits: all
// three channels at once.
void BlendPixel(std::uint8_t* d, const std::uint8_t* s, int t) {
  const auto w = static_cast<std::uint64_t>(t);
  const std::uint64_t v = ((256 - w) * Spread(s) + w * Spread(d)) >> 8;
  d[0] = static_cast<std::uint8_t>(v);
  d[1] = static_cast<std::uint8_t>(v >> 16);
  d[2] = static_cast<std::uint8_t>(v >> 32);
}

// Whether a run that a masked draw copies or passes over more cheaply than it blends starts at
// mask index i: eight mask bytes all 0 or all 255 (or, near the end of the row, one pixel copied
// or left alone).
bool RunStartsAt(const std::uint8_t* mp, int i, int count, int opaqueMax, int clearMin) {
  if (i + 8 > count) return mp[i] <= opaqueMax || mp[i] >= clearMin;
  std::uint64_t word;
  std::memcpy(&word, mp + i, sizeof word);
  return word == 0 || word == ~std::uint64_t{0};
}

// A run of blended pixels of a masked draw from index i, four pixels at a time while at least six
// remain in the row (each step reads and writes 16 bytes) and no run starts that is cheaper to
// copy or pass over (RunStartsAt): the index where it stopped. Each step weighs its four pixels by
// the rule of BlendPixel, where a weight of 0 is a plain copy and 256 leaves the pixel, so that a
// copied or left pixel among the four comes out as it would on its own; the four bytes beyond
// them are written back as they were read. The source and the destination must not share memory.
using BlendRun = int (*)(std::uint8_t* dp, const std::uint8_t* sp, const std::uint8_t* mp, int i, int count,
                         int level);

#if defined(__x86_64__)
__attribute__((target("ssse3"))) int BlendRunFourAtOnce(std::uint8_t* dp, const std::uint8_t* sp,
                                                        const std::uint8_t* mp, int i, int count, int level) {
  const int opaqueMax = -level, clearMin = 255 - level;
  const __m128i zero = _mm_setzero_si128();
  const __m128i full = _mm_set1_epi16(256);
  const __m128i top = _mm_set1_epi16(255);
  const __m128i shift = _mm_set1_epi16(static_cast<short>(level));
  // The weight of each channel from the weights of pixels 0-3 and the "leave" of lane 4.
  const __m128i spreadLow = _mm_setr_epi8(0, 1, 0, 1, 0, 1, 2, 3, 2, 3, 2, 3, 4, 5, 4, 5);
  const __m128i spreadHigh = _mm_setr_epi8(4, 5, 6, 7, 6, 7, 6, 7, 8, 9, 8, 9, 8, 9, 8, 9);
  do {
    std::int32_t four;
    std::memcpy(&four, mp + i, sizeof four);
    __m128i t = _mm_add_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(four), zero), shift);
    t = _mm_min_epi16(_mm_max_epi16(t, zero), top);
    t = _mm_sub_epi16(t, _mm_cmpeq_epi16(t, top));  // 255 and above leave the pixel: 256
    t = _mm_insert_epi16(t, 256, 4);
    const __m128i wLow = _mm_shuffle_epi8(t, spreadLow);
    const __m128i wHigh = _mm_shuffle_epi8(t, spreadHigh);
    const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sp + 3 * i));
    const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dp + 3 * i));
    // (256 - t) x S + t x D is at most 256 x 255: it fits the 16-bit lanes.
    const __m128i low = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_sub_epi16(full, wLow), _mm_unpacklo_epi8(src, zero)),
                                                     _mm_mullo_epi16(wLow, _mm_unpacklo_epi8(dst, zero))),
                                       8);
    const __m128i high = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_sub_epi16(full, wHigh), _mm_unpackhi_epi8(src, zero)),
                                                      _mm_mullo_epi16(wHigh, _mm_unpackhi_epi8(dst, zero))),
                                        8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dp + 3 * i), _mm_packus_epi16(low, high));
    i += 4;
  } while (i + 6 <= count && !RunStartsAt(mp, i, count, opaqueMax, clearMin));
  return i;
}
#endif

// The blend of four pixels at once where this processor has it, else none.
BlendRun BestBlendRun() {
#if defined(__x86_64__)
  if (__builtin_cpu_supports("ssse3")) return BlendRunFourAtOnce;
#endif
  return nullptr;
}

// From mask index i, the first index at or after it where eight bytes in a row starting there are
// not all `value` (or the end is near): whole words of one value are passed over at once.
constexpr int kShortRun = 8;  // copied pixels in a run from which one move beats copying each

int SkipRun(const std::uint8_t* mask, int i, int count, std::uint8_t value) {
  const std::uint64_t all = 0x0101010101010101ull * value;
  for (; i + 8 <= count; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, mask + i, sizeof word);
    if (word != all) break;
  }
  return i;
}

// A clipped rectangle, computed in 64 bits so that far-off positions cannot overflow.
struct Span {
  int left, top, right, bottom;
  bool Empty() const { return right <= left || bottom <= top; }
};

Span Clip(std::int64_t l, std::int64_t t, std::int64_t r, std::int64_t b, int w, int h) {
  auto c = [](std::int64_t v, int hi) {
    return static_cast<int>(std::clamp<std::int64_t>(v, 0, hi));
  };
  return {c(l, w), c(t, h), c(r, w), c(b, h)};
}

// One source pixel's share of a target pixel along one axis, in 12-bit fixed point.
struct Tap {
  int source;
  int weight;
};

// Area weights of resampling n source pixels onto m target pixels along one axis: for each
// target pixel its source pixels, each weighted by the length it covers in target pixels
// (4096 = a whole target pixel). The weights of each target pixel add up to exactly 4096.
// Enlarging, every target pixel hands its 4096 to one or two source pixels; reducing, every
// source pixel spreads its 4096 x m / n over one or two target pixels.
std::vector<std::vector<Tap>> AxisWeights(int n, int m) {
  std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(m));
  // In units of 1 / (n x m): source pixel i spans [i m, (i + 1) m), target pixel j [j n, (j + 1)
  // n).
  const std::int64_t sn = n, tm = m;
  for (int j = 0; j < m; ++j) {
    const std::int64_t lo = j * sn, hi = (j + 1) * sn;
    std::int64_t covered = 0;
    int given = 0;
    for (std::int64_t i = lo / tm; i * tm < hi; ++i) {
      covered += std::min(hi, (i + 1) * tm) - std::max(lo, i * tm);
      const int total = static_cast<int>((covered * 4096 * 2 + sn) / (2 * sn));
      if (total > given) taps[j].push_back({static_cast<int>(i), total - given});
      given = total;
    }
  }
  return taps;
}

// The single drawing context: open on one section at a time, with the selected font.
struct DrawingContext {
  const OBitmap* owner = nullptr;
  bool fontSelected = false;
  platform::FontSpec font;
  int textColor = 0;
  int backColor = 0xFFFFFF;
};

DrawingContext& Context() {
  static DrawingContext context;
  return context;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// DibSection

DibSection::~DibSection() { std::free(bits); }

bool DibSection::Create(int w, int h) {
  if (users > 0 || !SizeAcceptable(w, h)) return false;
  const std::int64_t rowBytes = StrideFor(w);
  // Zeroed memory that the system hands over zeroed already is not cleared a second time: most of
  // a section is written by the picture loaded into it.
  auto* memory = static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(rowBytes * (h + 1)), 1));
  if (memory == nullptr) return false;
  std::free(bits);
  bits = memory;
  width = w;
  height = h;
  stride = static_cast<int>(rowBytes);
  nextX = 0;
  return true;
}

void DibSection::FreeBits() {
  std::free(bits);
  bits = nullptr;
}

void DibSection::Attach(OBitmap* picture) {
  picture->data->section = this;
  picture->data->sectionX = nextX;
  picture->data->sectionY = 0;
  nextX += picture->data->width;
  ++users;
}

void DibSection::Detach(OBitmap* picture) {
  picture->data->section = nullptr;
  --users;
}

// ---------------------------------------------------------------------------------------------
// OBitmap: life cycle and sharing

OBitmap::OBitmap() { Reset(); }

OBitmap::OBitmap(int w, int h, DibSection* section) {
  Reset();
  if (!Create(w, h, -1, section)) failed = true;
}

OBitmap::OBitmap(const OBitmap& other) {
  Reset();
  ShareFrom(&other);
}

OBitmap::~OBitmap() {
  if (Context().owner == this) EndGdi();
  Release();
}

void OBitmap::Release() {
  if (data == nullptr) return;
  if (data->shareCount > 0) {
    --data->shareCount;
  } else {
    delete[] data->mask;
    if (DibSection* section = data->section) {
      section->Detach(this);
      if (section->users <= 0) delete section;
    }
    delete data;
  }
  data = nullptr;
}

void OBitmap::Reset() {
  Release();
  data = new OBitmapData;
  offsetX = offsetY = 0;
  action = actionParam1 = actionParam2 = 0;
  fillColor = 0xFFFFFF;
  keyColor = -1;
  level = 0;
}

bool OBitmap::Create(int w, int h, int fill, DibSection* section) {
  if (Context().owner == this) EndGdi();
  Release();
  data = new OBitmapData;
  if (!SizeAcceptable(w, h)) {
    failed = true;
    return false;
  }
  if (section != nullptr) {
    // A section without memory or without room for the picture is left alone.
    if (section->bits == nullptr || std::int64_t{section->nextX} + w > section->width ||
        h > section->height) {
      failed = true;
      return false;
    }
    data->width = w;
    data->height = h;
    section->Attach(this);
  } else {
    auto own = std::make_unique<DibSection>();
    if (!own->Create(w, h)) {
      failed = true;
      return false;
    }
    data->width = w;
    data->height = h;
    own.release()->Attach(this);
  }
  failed = false;
  if (fill != -1) fillColor = fill;
  Fill(nullptr);
  return true;
}

bool OBitmap::ShareFrom(const OBitmap* other) {
  if (other == nullptr) return false;
  if (other->data != data) {
    if (Context().owner == this) EndGdi();
    Release();
    data = other->data;
    ++data->shareCount;
  }
  level = other->level;
  keyColor = other->keyColor;
  offsetX = other->offsetX;
  offsetY = other->offsetY;
  return true;
}

void OBitmap::CopyFrom(const OBitmap* other) {
  if (other == nullptr || other == this || !other->HasPixels()) return;
  // Keep the other's record alive while this bitmap lets go of its own (they may be shared).
  OBitmap keep(*other);
  if (!Create(keep.Width(), keep.Height(), -1, nullptr)) return;
  if (keep.data->mask != nullptr) {
    std::memcpy(CreateMask(), keep.data->mask,
                static_cast<std::size_t>(Width()) * static_cast<std::size_t>(Height() + 1) + 1);
  }
  if (keep.level != 0) return;
  for (int y = 0; y < Height(); ++y) {
    const std::uint8_t* s = keep.PixelAt(0, y);
    std::uint8_t* d = PixelAt(0, y);
    for (int x = 0; x < Width(); ++x, s += 3, d += 3) {
      if (!IsKey(s, keep.keyColor)) std::memcpy(d, s, 3);
    }
  }
}

void OBitmap::FreeMask() {
  delete[] data->mask;
  data->mask = nullptr;
}

std::uint8_t* OBitmap::CreateMask() {
  if (!HasPixels()) return nullptr;
  if (data->mask == nullptr) {
    const std::size_t size =
        static_cast<std::size_t>(data->width) * static_cast<std::size_t>(data->height + 1) + 1;
    data->mask = new std::uint8_t[size];
    std::memset(data->mask, 255, size);
  }
  return data->mask;
}

std::uint8_t* OBitmap::MaskAt(int x, int y) const {
  return data->mask + static_cast<std::ptrdiff_t>(data->height - 1 - y) * data->width + x;
}

// ---------------------------------------------------------------------------------------------
// Pixel access

std::uint8_t* OBitmap::PixelAt(int x, int y) const {
  const DibSection* s = data->section;
  return s->bits + static_cast<std::ptrdiff_t>(data->height - 1 - y) * s->stride +
         3 * static_cast<std::ptrdiff_t>(data->sectionX + x);
}

std::ptrdiff_t OBitmap::RowStep() const {
  return data->section ? -std::ptrdiff_t{data->section->stride} : 0;
}

int OBitmap::GetPixel(int x, int y) const {
  if (!HasPixels() || x < 0 || y < 0 || x >= Width() || y >= Height()) return -1;
  return ReadColor(PixelAt(x, y));
}

void OBitmap::SetPixel(int x, int y, int color) {
  if (!HasPixels() || x < 0 || y < 0 || x >= Width() || y >= Height()) return;
  WriteColor(PixelAt(x, y), color);
}

std::uint8_t* OBitmap::GetBits() {
  // Text is drawn straight into the memory, so there is never drawing pending here.
  if (!HasPixels()) return nullptr;
  return data->section->bits + 3 * static_cast<std::ptrdiff_t>(data->sectionX);
}

void OBitmap::SetKeyColor(int c) {
  if (c == -1) {
    if (HasPixels()) keyColor = GetPixel(0, 0);
    return;
  }
  keyColor = c;
}

// ---------------------------------------------------------------------------------------------
// Fill and blit

void OBitmap::Fill(const RECT* r) {
  if (!HasPixels()) return;
  const Span a = r ? Clip(r->left, r->top, r->right, r->bottom, Width(), Height())
                   : Span{0, 0, Width(), Height()};
  if (a.Empty()) return;
  const std::size_t rowBytes = 3 * static_cast<std::size_t>(a.right - a.left);
  std::uint8_t* first = PixelAt(a.left, a.top);
  for (int x = 0; x < a.right - a.left; ++x) WriteColor(first + 3 * x, fillColor);
  for (int y = a.top + 1; y < a.bottom; ++y) std::memcpy(PixelAt(a.left, y), first, rowBytes);
}

void OBitmap::Draw(const OBitmap* source, int x, int y, const RECT* sourceRect) {
  if (source == nullptr || x >= Width() || y >= Height()) return;
  if (!HasPixels() || !source->HasPixels()) return;
  const Span s = sourceRect ? Clip(sourceRect->left, sourceRect->top, sourceRect->right,
                                   sourceRect->bottom, source->Width(), source->Height())
                            : Span{0, 0, source->Width(), source->Height()};
  if (s.Empty()) return;
  const Span d = Clip(std::int64_t{s.left} + x, std::int64_t{s.top} + y, std::int64_t{s.right} + x,
                      std::int64_t{s.bottom} + y, Width(), Height());
  if (d.Empty()) return;

  const int count = d.right - d.left;
  const int sx = d.left - x;
  const std::uint8_t* mask = source->data->mask;
  const int lvl = source->level;
  const int key = source->keyColor;

  if (mask != nullptr) {
    // Mask byte m with the level gives the weight t = m + level: t <= 0 copies the pixel, t >= 255
    // leaves it, anything between blends. Long runs of copied pixels go in one move each, and runs of
    // pixels left alone are passed over, eight mask bytes at a time where they are all 0 or all 255.
    // Beyond -255 and 255 every pixel is copied or left alike, so the level is taken inside them.
    const int clampedLevel = std::clamp(lvl, -255, 255);
    const int opaqueMax = -clampedLevel;      // mask bytes up to this copy
    const int clearMin = 255 - clampedLevel;  // mask bytes from this on leave the pixel
    if (clearMin <= 0) return;                // the whole picture is invisible at this level
    static const BlendRun bestBlendRun = BestBlendRun();
    const BlendRun blendRun = source->data == data ? nullptr : bestBlendRun;  // a picture drawn on itself: pixel by pixel
    for (int row = d.top; row < d.bottom; ++row) {
      const int sy = row - y;
      const std::uint8_t* sp = source->PixelAt(sx, sy);
      std::uint8_t* dp = PixelAt(d.left, row);
      const std::uint8_t* mp = source->MaskAt(sx, sy);
      int i = 0;
      while (i < count) {
        int m = mp[i];
        if (m >= clearMin) {
          ++i;
          if (clearMin <= 255) i = SkipRun(mp, i, count, 0xFF);
          while (i < count && mp[i] >= clearMin) ++i;
        } else if (m <= opaqueMax) {
          int j = i + 1;
          if (opaqueMax >= 0) j = SkipRun(mp, j, count, 0x00);
          while (j < count && mp[j] <= opaqueMax) ++j;
          if (j - i >= kShortRun) {
            std::memmove(dp + 3 * i, sp + 3 * i, 3 * static_cast<std::size_t>(j - i));
          } else {
            for (int k = i; k < j; ++k) std::memcpy(dp + 3 * k, sp + 3 * k, 3);
          }
          i = j;
        } else if (blendRun != nullptr && i + 6 <= count) {
          i = blendRun(dp, sp, mp, i, count, clampedLevel);
        } else {
          do {
            BlendPixel(dp + 3 * i, sp + 3 * i, m + clampedLevel);
          } while (++i < count && (m = mp[i]) > opaqueMax && m < clearMin);
        }
      }
    }
    return;
  }
  for (int row = d.top; row < d.bottom; ++row) {
    const int sy = row - y;
    const std::uint8_t* sp = source->PixelAt(sx, sy);
    std::uint8_t* dp = PixelAt(d.left, row);
    if (lvl == 0) {
      if (key == -1) {
        std::memmove(dp, sp, 3 * static_cast<std::size_t>(count));  // the source may be this picture
      } else {
        for (int i = 0; i < count; ++i, sp += 3, dp += 3) {
          if (!IsKey(sp, key)) std::memcpy(dp, sp, 3);
        }
      }
    } else if (lvl > 0 && lvl <= 255) {
      for (int i = 0; i < count; ++i, sp += 3, dp += 3) {
        if (!IsKey(sp, key)) BlendPixel(dp, sp, lvl);
      }
    }
    // Levels above 255 (and below 0) leave the picture unchanged.
  }
}

// ---------------------------------------------------------------------------------------------
// Derived pictures

OBitmap* OBitmap::ScaledCopy(int w, int h, DibSection* section) const {
  if (w <= 0 || h <= 0 || !HasPixels()) return nullptr;
  auto copy = std::make_unique<OBitmap>();
  if (!copy->Create(w + 2, h + 2, fillColor, section)) return nullptr;
  copy->keyColor = fillColor;

  const auto across = AxisWeights(Width(), w);
  const auto down = AxisWeights(Height(), h);
  for (int ty = 0; ty < h; ++ty) {
    std::uint8_t* out = copy->PixelAt(1, ty + 1);
    for (int tx = 0; tx < w; ++tx, out += 3) {
      std::uint32_t sum[3] = {0, 0, 0};
      for (const Tap& wy : down[ty]) {
        const std::uint8_t* row = PixelAt(0, wy.source);
        for (const Tap& wx : across[tx]) {
          const std::uint32_t weight =
              static_cast<std::uint32_t>(wy.weight) * static_cast<std::uint32_t>(wx.weight);
          const std::uint8_t* p = row + 3 * wx.source;
          sum[0] += weight * p[0];
          sum[1] += weight * p[1];
          sum[2] += weight * p[2];
        }
      }
      for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>(sum[c] >> 24);
    }
  }
  return copy.release();
}

void OBitmap::MakeSmoothed(const OBitmap* source) {
  if (source == nullptr || !source->HasPixels()) return;
  OBitmap keep(*source);  // the source may be this bitmap or share its record
  const int w = keep.Width(), h = keep.Height();
  if (!Create(w + 1, h + 1, source->fillColor, nullptr)) return;
  for (int y = 1; y <= h - 1; ++y) {
    const std::uint8_t* above = keep.PixelAt(0, y - 1);
    const std::uint8_t* below = keep.PixelAt(0, y);
    std::uint8_t* out = PixelAt(1, y);
    for (int x = 1; x <= w - 1; ++x, above += 3, below += 3, out += 3) {
      for (int c = 0; c < 3; ++c) {
        out[c] =
            static_cast<std::uint8_t>((above[c] + above[c + 3] + below[c] + below[c + 3]) >> 2);
      }
    }
  }
}

bool OBitmap::MakeMaskFromPair(OBitmap* twin) {
  if (twin == nullptr) return false;
  if (twin->Width() != Width() || twin->Height() != Height() || !HasPixels() ||
      !twin->HasPixels()) {
    if (twin != this) delete twin;
    return false;
  }
  CreateMask();
  for (int y = 0; y < Height(); ++y) {
    std::uint8_t* p = PixelAt(0, y);
    const std::uint8_t* q = twin->PixelAt(0, y);
    std::uint8_t* m = MaskAt(0, y);
    for (int x = 0; x < Width(); ++x, p += 3, q += 3) {
      int value = 255;
      for (int c = 0; c < 3; ++c) value = std::min(value, std::abs(p[c] - q[c]));
      m[x] = static_cast<std::uint8_t>(value);
      if (value != 0 && value != 255) {
        // Undo the darkening by the black background; a twin that is darker than this picture
        // would carry a channel past white, which stays white.
        for (int c = 0; c < 3; ++c)
          p[c] = static_cast<std::uint8_t>(std::min(255, p[c] * 255 / (255 - value)));
      }
    }
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Text

void OBitmap::BeginGdi() {
  // Opening a context closes any open one.
  DrawingContext& context = Context();
  context = DrawingContext{};
  if (HasPixels()) context.owner = this;
}

void OBitmap::EndGdi() {
  DrawingContext& context = Context();
  if (context.owner == this) context = DrawingContext{};
}

void OBitmap::SelectTextStyle() {
  DrawingContext& context = Context();
  if (context.owner != this) return;
  context.font.face.assign(textStyle.faceName,
                           strnlen(textStyle.faceName, sizeof textStyle.faceName));
  context.font.points = textStyle.size;
  context.font.bold = (textStyle.flags & 1) != 0;
  context.font.italic = (textStyle.flags & 2) != 0;
  context.font.underline = (textStyle.flags & 4) != 0;
  context.textColor = textStyle.textColor;
  context.backColor = textStyle.backColor;
  context.fontSelected = true;
}

void OBitmap::TextOut(const char* text, int x, int y) {
  if (text == nullptr || !HasPixels()) return;
  BeginGdi();
  SelectTextStyle();
  const DrawingContext& context = Context();
  if (context.owner == this && context.fontSelected) {
    // The text is placed as the platform sees the section: rows counted from its top memory
    // row, which belongs to no picture, so text at y has its top at picture row y - 1. The
    // columns are this picture's own: text never spills onto a neighbour in the section.
    const DibSection* s = data->section;
    std::uint8_t* top = s->bits + static_cast<std::ptrdiff_t>(s->height) * s->stride +
                        3 * static_cast<std::ptrdiff_t>(data->sectionX);
    platform::DrawText(context.font, text, context.textColor, context.backColor, top,
                       -std::ptrdiff_t{s->stride}, Width(), s->height + 1, x, y);
  }
  EndGdi();
}

bool OBitmap::GetTextExtent(const char* text, int& w, int& h) {
  if (text == nullptr || !HasPixels()) return false;
  BeginGdi();
  SelectTextStyle();
  const DrawingContext& context = Context();
  const bool measured = context.owner == this && context.fontSelected &&
                        platform::MeasureText(context.font, text, w, h);
  EndGdi();
  return measured;
}
