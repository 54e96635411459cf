// Frame pairs of the zoomable pictures: the same picture over pure black and over pure white.
#include "tools/generator/FramePair.h"

#include "tools/generator/Canvas.h"

namespace tilebox::generator {

Image OverBlack(const Image& picture) { return OverColour(picture, Rgb{0, 0, 0}); }
Image OverWhite(const Image& picture) { return OverColour(picture, Rgb{1, 1, 1}); }

ClipSpec FramePairClip(const std::string& path, const Image& picture) {
  ClipSpec clip;
  clip.path = path;
  clip.images.push_back({OverBlack(picture), Encoding::Raw});
  clip.images.push_back({OverWhite(picture), Encoding::Raw});
  return clip;
}

}  // namespace tilebox::generator
