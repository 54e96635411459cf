// Short ways to describe the common clip shapes: one picture, one look per sequence, a run of frames.
#pragma once

#include <string>
#include <vector>

#include "tools/generator/ClipSpec.h"

namespace tilebox::generator {

// One sequence holding one frame of one image.
ClipSpec SingleFrameClip(const std::string& path, Image image, Encoding encoding, int keyColor);
// One sequence per image, each a single frame (button looks, check-box looks, font glyphs).
ClipSpec SequencePerImageClip(const std::string& path, std::vector<Image> images, Encoding encoding,
                              int keyColor);
// One sequence whose frames are the images in order (cover tiles, animations).
ClipSpec FramesClip(const std::string& path, std::vector<Image> images, Encoding encoding,
                    int keyColor);

// The three looks of a button, in sequence order.
enum class ButtonLook { Normal = 0, Pressed = 1, Hover = 2 };
inline constexpr ButtonLook kButtonLooks[3] = {ButtonLook::Normal, ButtonLook::Pressed,
                                               ButtonLook::Hover};

}  // namespace tilebox::generator
