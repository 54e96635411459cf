// The clip file's byte layout: constants, the parsed records and the checks made before anything is built.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tilebox::clipfile {

inline constexpr char kMagic[] = "zorvanix clp";  // 12 bytes in the file, no terminator
inline constexpr int kMagicSize = 12;
inline constexpr int kHeaderSize = 28;
inline constexpr int kFrameRecordSize = 28;
inline constexpr int kMaxImages = 1000;
inline constexpr int kMaxImageSide = 4096;
// The most pixels a clip's images may hold together, and its shared section alone: one picture of
// the largest side. The largest clip the pack has is a full-screen picture of 800 x 600.
inline constexpr long long kMaxClipPixels = static_cast<long long>(kMaxImageSide) * kMaxImageSide;

// Image types with a meaning of their own; every other type is raw pixels.
inline constexpr int kTypeRaw = 3;
inline constexpr int kTypeRawMasked = 5;
inline constexpr int kTypeJpeg = 10;
inline constexpr int kTypeJpegMasked = 26;

constexpr bool IsJpegType(int type) { return type == 10 || type == 26; }
constexpr bool HasMaskPlane(int type) { return type == 4 || type == 5 || type == 6 || type == 26; }

// Key colour values of a frame record besides plain 0xRRGGBB colours.
inline constexpr int kKeyTopLeft = -1;  // also any value above 0xFFFFFF
inline constexpr int kKeyNone = -2;     // any negative value other than -1

struct ImageRecord {
  int width = 0;
  int height = 0;
  int type = 0;
  const std::uint8_t* pixels = nullptr;  // raw: width x height x 3 bytes, blue, green, red, top row first
  std::vector<std::uint8_t> jpeg;        // JPEG types: the deciphered picture block
  int storedLength = 0;                  // JPEG types: the enciphered block's length in the file
  const std::uint8_t* mask = nullptr;    // masked types: width x height bytes, top row first
};

struct FrameRecord {
  int x = 0;
  int y = 0;
  int image = 0;
  int keyColor = 0;
  int action = 0;
  int p1 = 0;
  int p2 = 0;
};

// A clip file checked and split into its records. Raw pixels and mask planes point into the
// bytes given to Parse, which must outlive the layout.
struct Layout {
  int sequenceCount = 0;  // S as stored
  int sectionWidth = 0;   // 0 x 0: no shared section
  int sectionHeight = 0;
  std::vector<ImageRecord> images;
  std::vector<std::vector<FrameRecord>> sequences;  // S records (none when S = 0)
};

// Splits a clip file into its records. Every count, size and index is checked against the
// limits of the format and the bytes present before anything is allocated, the pixels of all
// images together (and of the shared section) against kMaxClipPixels, JPEG blocks are
// deciphered with the picture key and their pictures must be exactly as large as their record.
// On failure, `reason` says what is wrong in one line.
bool Parse(const std::uint8_t* data, std::size_t size, Layout& layout, std::string& reason);

}  // namespace tilebox::clipfile
