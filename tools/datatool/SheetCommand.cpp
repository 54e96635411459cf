// tilebox-data sheet: a contact sheet of every clip of a data folder, loaded as the game loads them.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/Clip.h"
#include "tools/datatool/Command.h"
#include "tools/generator/ContactSheet.h"

namespace fs = std::filesystem;

namespace tilebox::datatool {
namespace {

// A loaded frame as it shows: through its mask, else without its key colour.
generator::Image Shown(const OBitmap& frame) {
  generator::Image image{frame.Width(), frame.Height(), {}};
  // A mask takes precedence: when a frame has one, its key colour is not looked at.
  const bool masked = frame.data->mask != nullptr;
  for (int y = 0; y < frame.Height(); ++y) {
    for (int x = 0; x < frame.Width(); ++x) {
      const std::uint32_t rgb = std::uint32_t(frame.GetPixel(x, y));
      std::uint32_t alpha = 255;
      if (masked) {
        // The mask stores transparency, the inverse of alpha: 0 gives alpha 255 (opaque) and 255
        // gives alpha 0.
        alpha = 255u - *frame.MaskAt(x, y);
      } else if (frame.keyColor >= 0 && rgb == std::uint32_t(frame.keyColor)) {
        alpha = 0;
      }
      // Image pixels are premultiplied, so each channel is scaled by alpha with rounding: 200 at
      // alpha 128 gives (25600 + 127) / 255 = 100.
      auto pre = [alpha](std::uint32_t v) { return (v * alpha + 127) / 255; };
      image.argb.push_back((alpha << 24) | (pre((rgb >> 16) & 0xFF) << 16) | (pre((rgb >> 8) & 0xFF) << 8) |
                           pre(rgb & 0xFF));
    }
  }
  return image;
}

// The frame pointers are dereferenced directly, so none may be null.
std::vector<generator::Image> FramesOf(const OClip& clip) {
  std::vector<generator::Image> frames;
  for (const OBitmap* frame : clip.frames) frames.push_back(Shown(*frame));
  return frames;
}

int RunSheet(const Args& args) {
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: tilebox-data sheet DIR OUT.png\n");
    return 2;
  }
  std::vector<fs::path> files;
  std::error_code error;
  // With the error_code overload, a folder that cannot be opened gives an empty iteration instead
  // of an exception, and the test after the loop reports it.
  for (const auto& entry : fs::recursive_directory_iterator(args[0], error)) {
    if (entry.is_regular_file() && entry.path().extension() == ".clp") files.push_back(entry.path());
  }
  if (error) {
    std::fprintf(stderr, "tilebox-data sheet: %s: %s\n", args[0].c_str(), error.message().c_str());
    return 1;
  }
  // Directory iteration has no specified order; sorting gives the same sheet layout for the same
  // files.
  std::sort(files.begin(), files.end());
  std::vector<generator::SheetClip> clips;
  int failed = 0;
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    OClip clip;
    std::string reason;
    const std::string name = fs::relative(file, args[0]).generic_string();
    // A clip that does not load is named and skipped, so one bad file does not cost the whole
    // sheet.
    if (!clip.LoadFromMemory(bytes.data(), bytes.size(), &reason)) {
      std::fprintf(stderr, "tilebox-data sheet: %s does not load: %s\n", name.c_str(), reason.c_str());
      ++failed;
      continue;
    }
    generator::SheetClip sheet{name, {}};
    // A clip without sequences is shown as one sequence made of its own frames. Otherwise each
    // sequence is itself an OClip and contributes its own row of frames to the entry.
    if (clip.sequences.empty()) {
      sheet.sequences.push_back(FramesOf(clip));
    } else {
      for (const OClip* sequence : clip.sequences) sheet.sequences.push_back(FramesOf(*sequence));
    }
    clips.push_back(std::move(sheet));
  }
  // Exceptions from composing the sheet or writing the PNG end here as a message and status 1.
  try {
    generator::WritePng(generator::ContactSheet(clips), args[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tilebox-data sheet: %s\n", e.what());
    return 1;
  }
  std::printf("tilebox-data sheet: %zu clips on %s\n", clips.size(), args[1].c_str());
  // The sheet has been written by now even if some clips failed; the status still tells a calling
  // script about them.
  return failed == 0 ? 0 : 1;
}

// The initialiser exists for its side effect of adding the command to the table.
const bool registered =
    RegisterCommand({"sheet", "sheet DIR OUT.png      a contact sheet of every clip in a data folder", RunSheet});

}  // namespace
}  // namespace tilebox::datatool
