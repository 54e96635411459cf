// What the art modules hand to the generator pipeline: pictures and the clip files made of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tilebox::generator {

// A picture as Cairo draws it: ARGB32, premultiplied alpha, `width` pixels per row, no gaps.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;
};

// How an image is stored in the clip file.
enum class Encoding {
  Raw,         // opaque pixels
  RawMasked,   // pixels with a transparency plane made from alpha
  Jpeg,        // opaque, JPEG-encoded (backgrounds and other large opaque pictures)
  JpegMasked,  // JPEG pixels with a transparency plane
};

// Key colour of a frame: kKeyNone draws every pixel, kKeyTopLeft takes the image's top-left pixel,
// any other value is a 0xRRGGBB colour whose pixels are not drawn.
inline constexpr int kKeyNone = -2;
inline constexpr int kKeyTopLeft = -1;

struct FrameSpec {
  int image = 0;  // index into ClipSpec::images
  int offsetX = 0;
  int offsetY = 0;
  int keyColor = kKeyNone;
  int action = 0;  // FrameAction: 0 Next, 1 Stop, 3 GoTo, 4 GoToAndStop
  int actionParam1 = 0;
  int actionParam2 = 0;
};

struct ImageSpec {
  Image image;
  Encoding encoding = Encoding::Raw;
};

// One clip file. With no sequences every image becomes a frame (and is keyed on its top-left
// pixel by the loader); with one sequence the frames belong to the clip itself; with more, each
// sequence is a child sequence (button looks, font glyphs, spark colours).
struct ClipSpec {
  std::string path;  // relative to the data folder, e.g. "clp/bt0.clp"
  std::vector<ImageSpec> images;
  std::vector<std::vector<FrameSpec>> sequences;
};

}  // namespace tilebox::generator
