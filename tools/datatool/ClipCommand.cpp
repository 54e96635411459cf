// tilebox-data clip: prints a clip file's images, sequences and frame records, or why it does not load.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/Clip.h"
#include "engine/ClipFile.h"
#include "platform/Files.h"
#include "tools/datatool/Command.h"

namespace tilebox::datatool {
namespace {

namespace cf = clipfile;

// Reads a clip file into memory, parses it for its structure, loads it once more as a full clip to
// prove that it decodes, and prints the structure. RunClip drives this and Print does the output,
// with small helpers turning codes into words. The printed data comes from the parsed layout; the
// loaded clip serves as a check and is then dropped. Wrong usage returns 2, an unreadable or
// unloadable file 1.
const char* TypeName(int type) {
  // Tested first because IsJpegType accepts the masked type too.
  if (type == cf::kTypeJpegMasked) return "JPEG + mask";
  if (cf::IsJpegType(type)) return "JPEG";
  return cf::HasMaskPlane(type) ? "raw + mask" : "raw";
}

// Top-left is decided before the test for negative keys, so it wins over "none". 255 prints as
// 0x0000FF, while 0x1000000 is beyond 24 bits and prints as top-left.
std::string KeyName(int key) {
  if (key == cf::kKeyTopLeft || key > 0xFFFFFF) return "top-left";
  if (key < 0) return "none";
  char text[16];
  std::snprintf(text, sizeof text, "0x%06X", static_cast<unsigned>(key));
  return text;
}

const char* ActionName(int action) {
  static const char* const names[] = {"Next", "Stop", "Die", "GoTo", "GoToAndStop", "Event"};
  // The bound must match the length of names; codes outside 0..5 print as "none".
  return action >= 0 && action < 6 ? names[action] : "none";
}

void Print(const std::string& path, const cf::Layout& layout) {
  std::printf("%s: %zu images, %d sequences, ", path.c_str(), layout.images.size(), layout.sequenceCount);
  if (layout.sectionWidth > 0) {
    std::printf("shared section %d x %d\n", layout.sectionWidth, layout.sectionHeight);
  } else {
    std::printf("no shared section\n");
  }
  for (std::size_t i = 0; i < layout.images.size(); ++i) {
    const cf::ImageRecord& image = layout.images[i];
    std::printf("image %zu: type %d (%s), %d x %d", i, image.type, TypeName(image.type), image.width,
                image.height);
    if (cf::IsJpegType(image.type)) {
      std::printf(", JPEG %zu bytes (%d stored)", image.jpeg.size(), image.storedLength);
    }
    std::printf("\n");
  }
  if (layout.sequences.empty()) {
    std::printf("frames: every image in order, key colour its top-left pixel, action Next\n");
    return;
  }
  for (std::size_t s = 0; s < layout.sequences.size(); ++s) {
    const std::size_t count = layout.sequences[s].size();
    std::printf("sequence %zu: %zu frame%s\n", s, count, count == 1 ? "" : "s");
    for (std::size_t f = 0; f < layout.sequences[s].size(); ++f) {
      const cf::FrameRecord& r = layout.sequences[s][f];
      std::printf("  frame %zu: image %d, offset (%d, %d), key %s, action %d %s (%d, %d)\n", f, r.image, r.x,
                  r.y, KeyName(r.keyColor).c_str(), r.action, ActionName(r.action), r.p1, r.p2);
    }
  }
}

int RunClip(const Args& args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: tilebox-data clip FILE\n");
    return 2;
  }
  const std::string& path = args[0];
  std::vector<std::uint8_t> bytes;
  // The file is opened by its converted path, but messages show the path as typed.
  if (!platform::ReadWholeFile(ProgramPath(path), bytes)) {
    std::fprintf(stderr, "tilebox-data: %s: cannot be read\n", path.c_str());
    return 1;
  }
  // The parse gives the structure; the full load also decodes every picture.
  cf::Layout layout;
  std::string reason;
  OClip clip;
  // The load runs only if the parse succeeded, so reason comes from the first step that failed.
  if (!cf::Parse(bytes.data(), bytes.size(), layout, reason) ||
      !clip.LoadFromMemory(bytes.data(), bytes.size(), &reason)) {
    std::fprintf(stderr, "tilebox-data: %s does not load: %s\n", path.c_str(), reason.c_str());
    return 1;
  }
  Print(path, layout);
  return 0;
}

const bool kRegistered =
    RegisterCommand({"clip", "clip FILE          (images, sequences and frames of a clip file)", RunClip});

}  // namespace
}  // namespace tilebox::datatool
