// A contact sheet: every clip of a set laid out with its sequences, frames and file name.
#pragma once

#include <string>
#include <vector>

#include "tools/generator/ClipSpec.h"

namespace tilebox::generator {

// A clip as the program shows it: per sequence its frames, transparency already applied as alpha.
struct SheetClip {
  std::string name;
  std::vector<std::vector<Image>> sequences;
};

// All clips on one picture: a card per clip with its name and one row per sequence.
Image ContactSheet(const std::vector<SheetClip>& clips);

// Writes the picture as PNG; throws std::runtime_error naming the file when that fails.
void WritePng(const Image& image, const std::string& path);

}  // namespace tilebox::generator
