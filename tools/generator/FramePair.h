// Frame pairs of the zoomable pictures: the same picture over pure black and over pure white.
#pragma once

#include <string>

#include "tools/generator/ClipSpec.h"

namespace tilebox::generator {

// Frame 0: colour x alpha (over black); frame 1: colour x alpha + white x (1 - alpha). The program
// recovers the mask from the difference of the two.
Image OverBlack(const Image& picture);
Image OverWhite(const Image& picture);

// A clip of two raw images and no sequences: frame 0 over black, frame 1 over white.
ClipSpec FramePairClip(const std::string& path, const Image& picture);

}  // namespace tilebox::generator
