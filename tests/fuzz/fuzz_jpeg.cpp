// Fuzz target: JPEG blocks (a clip's deciphered pictures, a help page's picture files) through the size reader and the decoder, alone and into a shared section.
#include <cstdint>
#include <cstdlib>

#include "engine/Bitmap.h"
#include "engine/Jpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  const int length = static_cast<int>(size);
  int w = 0, h = 0;
  const bool sized = tilebox::ReadJpegSize(data, length, w, h);
  OBitmap alone;
  if (alone.LoadJpegFromMemory(data, length)) {
    // A decoded picture has the size its header states, and pixels to draw.
    if (!sized || !alone.HasPixels() || alone.Width() != w || alone.Height() != h) std::abort();
    alone.PixelAt(w - 1, h - 1);
  }
  // Decoded into a section of another size, as a clip's frames are. The section is the heap's
  // and held here as a clip holds the one it made: the last of its users deletes it.
  auto* section = new DibSection;
  if (!section->Create(64, 48)) {
    delete section;
    return 0;
  }
  ++section->users;
  {
    OBitmap inSection(32, 32);
    if (inSection.LoadJpegFromMemory(data, length, section) && !inSection.HasPixels()) std::abort();
  }
  if (--section->users <= 0) delete section;
  return 0;
}
