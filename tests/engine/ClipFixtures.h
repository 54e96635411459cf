// Pictures and files shared by the clip and JPEG tests and the clip benchmarks.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Bitmap.h"
#include "platform/Files.h"

namespace tilebox::testing {

// A w x h picture in its own section whose pixel (x, y) takes a colour from its position.
inline std::unique_ptr<OBitmap> PatternPicture(int w, int h, int seed = 0) {
  auto b = std::make_unique<OBitmap>(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x)
      b->SetPixel(x, y, ((x * 7 + seed) & 0xFF) << 16 | ((y * 5) & 0xFF) << 8 | (seed & 0xFF));
  }
  return b;
}

// The colour of block (bx, by) of a BlockPicture: flat 16 x 16 blocks survive JPEG almost unchanged.
inline int BlockColor(int bx, int by, int seed) {
  const int r = (bx * 53 + seed * 31) % 200 + 30;
  const int g = (by * 71 + seed * 17) % 200 + 30;
  const int b = ((bx + by) * 29 + seed * 7) % 200 + 30;
  return r << 16 | g << 8 | b;
}

inline std::unique_ptr<OBitmap> BlockPicture(int w, int h, int seed = 0) {
  auto b = std::make_unique<OBitmap>(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) b->SetPixel(x, y, BlockColor(x / 16, y / 16, seed));
  }
  return b;
}

// The largest difference of one channel between two colours.
inline int ChannelDistance(int a, int b) {
  int most = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = ((a >> shift) & 0xFF) - ((b >> shift) & 0xFF);
    most = std::max(most, d < 0 ? -d : d);
  }
  return most;
}

// The largest channel difference between two pictures of the same size (-1 when sizes differ).
inline int PictureDistance(const OBitmap& a, const OBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
  int most = 0;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x)
      most = std::max(most, ChannelDistance(a.GetPixel(x, y), b.GetPixel(x, y)));
  }
  return most;
}

// Writes the bytes as a file (in the working folder, usually a ScratchFolder's).
inline bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  return platform::WriteFileAtomic(path, bytes.data(), bytes.size());
}

}  // namespace tilebox::testing
