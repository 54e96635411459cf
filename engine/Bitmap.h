// Pictures: 24-bit bottom-up sections shared side by side, shared pixel records, blits and text.
#pragma once

#include <cstddef>
#include <cstdint>

// A rectangle with exclusive right and bottom edges.
struct RECT {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

class OBitmap;

// One block of pixel memory that several pictures share side by side. w x (h + 1) pixels,
// 3 bytes each (blue, green, red), rows `stride` bytes apart and stored bottom-up; the last
// memory row belongs to no picture. Pictures are placed left to right from `nextX` and never
// moved. Once a picture is placed in it, the section belongs to its pictures: it is deleted
// (so it must come from `new`) when the last of them lets go. A section nobody was ever placed
// in stays its creator's.
class DibSection {
 public:
  DibSection() = default;
  ~DibSection();
  DibSection(const DibSection&) = delete;
  DibSection& operator=(const DibSection&) = delete;

  // Allocates a section of w x (h + 1); false (nothing allocated) for sizes that are zero,
  // negative or absurd.
  bool Create(int w, int h);
  // Lets go of the pixel memory, keeping the size and the pictures placed: they have no pixels
  // (and draw as nothing) from then on.
  void FreeBits();
  // Places the picture (whose record holds its size) at `nextX`.
  void Attach(OBitmap* picture);
  void Detach(OBitmap* picture);

  int nextX = 0;
  int width = 0;
  int height = 0;
  int users = 0;
  int stride = 0;
  std::uint8_t* bits = nullptr;
};

// The pixel record that copies of a picture share.
struct OBitmapData {
  int shareCount = 0;  // owners beyond the first
  std::uint8_t* mask = nullptr;  // width x (height + 1) + 1 bytes, 0 opaque .. 255 invisible
  int width = 0;
  int height = 0;
  int sectionX = 0;
  int sectionY = 0;
  DibSection* section = nullptr;
};

// The one text style all text drawing uses.
struct TextStyle {
  int textColor = 0;
  int backColor = 0xFFFFFF;
  int flags = 0;  // 1 bold, 2 italic, 4 underline
  int charset = 1;
  int size = 10;  // points
  char faceName[32] = "Arial";
};
static_assert(sizeof(TextStyle) == 52, "TextStyle is a 52-byte record");

extern TextStyle textStyle;

class OBitmap {
 public:
  OBitmap();
  OBitmap(int w, int h, DibSection* section = nullptr);
  OBitmap(const OBitmap& other);
  OBitmap& operator=(const OBitmap&) = delete;
  virtual ~OBitmap();

  void Reset();
  bool Create(int w, int h, int fill = -1, DibSection* section = nullptr);
  void Fill(const RECT* r = nullptr);
  void SetKeyColor(int c);
  void Draw(const OBitmap* source, int x, int y, const RECT* sourceRect = nullptr);
  void TextOut(const char* text, int x, int y);
  bool GetTextExtent(const char* text, int& w, int& h);
  bool ShareFrom(const OBitmap* other);
  void CopyFrom(const OBitmap* other);
  void FreeMask();
  std::uint8_t* GetBits();
  OBitmap* ScaledCopy(int w, int h, DibSection* section = nullptr) const;
  void MakeSmoothed(const OBitmap* source);
  bool MakeMaskFromPair(OBitmap* twin);
  void BeginGdi();
  void EndGdi();
  void SelectTextStyle();

  // JPEG loaders (engine/Jpeg.cpp).
  bool LoadJpegFile(const char* path, DibSection* section = nullptr);
  bool LoadJpegFromMemory(const void* data, int length, DibSection* section = nullptr);

  // Convenience accessors of our own.
  int Width() const { return data->width; }
  // True when Draw puts this picture's pixels down as they are, hiding what lies under them: no
  // mask, no key colour and level 0.
  bool DrawsOpaque() const { return data->mask == nullptr && keyColor == -1 && level == 0; }
  int Height() const { return data->height; }
  bool HasPixels() const { return data->section != nullptr && data->section->bits != nullptr; }
  // Address of pixel (x, y) (0 = top row); the caller keeps x, y inside the picture.
  std::uint8_t* PixelAt(int x, int y) const;
  // Signed distance in bytes from a row to the row below it (negative: bottom-up).
  std::ptrdiff_t RowStep() const;
  int GetPixel(int x, int y) const;  // 0xRRGGBB; -1 outside the picture
  void SetPixel(int x, int y, int color);  // nothing outside the picture
  // The mask buffer (allocated pre-filled with 255 when there is none yet); null without
  // pixels. Freed with the record or by FreeMask.
  std::uint8_t* CreateMask();
  // Address of pixel (x, y)'s mask byte; the mask exists and x, y lie inside the picture.
  std::uint8_t* MaskAt(int x, int y) const;

  int offsetX = 0;
  int offsetY = 0;
  bool failed = false;
  int fillColor = 0xFFFFFF;
  int level = 0;
  OBitmapData* data = nullptr;
  int action = 0;
  int actionParam1 = 0;
  int actionParam2 = 0;
  int keyColor = -1;

 private:
  void Release();
};
