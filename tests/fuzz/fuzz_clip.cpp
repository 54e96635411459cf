// Fuzz target: clip files through the loader, then copies, frame changes and animation of what loaded.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "engine/Clip.h"
#include "engine/ClipFile.h"

namespace {

// Every frame has pixels; a shared section counts each distinct record placed in it, plus the clip.
void CheckLoaded(const OClip& clip) {
  if (!clip.frames.empty() && !clip.sequences.empty()) std::abort();
  std::set<const OBitmapData*> inSection;
  auto visit = [&](const OClip& c) {
    for (const OBitmap* f : c.frames) {
      if (!f->HasPixels() || f->Width() < 1 || f->Height() < 1) std::abort();
      if (clip.section != nullptr && f->data->section == clip.section) inSection.insert(f->data);
    }
  };
  visit(clip);
  for (const OClip* s : clip.sequences) {
    if (s->parentClip != &clip) std::abort();
    visit(*s);
  }
  if (clip.section != nullptr && clip.section->users != static_cast<int>(inSection.size()) + 1) std::abort();
  if (!clip.frames.empty() && clip.layers.at(0) == nullptr) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  OClip clip;
  std::string reason;
  const bool loaded = clip.LoadFromMemory(data, size, &reason);
  if (loaded != reason.empty()) std::abort();
  tilebox::clipfile::Layout layout;
  std::string parseReason;
  if (loaded && !tilebox::clipfile::Parse(data, size, layout, parseReason)) std::abort();
  if (!loaded) return 0;
  CheckLoaded(clip);

  OClip copy(&clip);
  for (int step = 0; step < 8; ++step) {
    copy.Animate(100);
    clip.Animate(100);
  }
  copy.SetFrame(1, 1);
  clip.SetColorKey(-1);
  clip.SetTransparency(128);
  // Loading again while the copy still shares the first load's pixels.
  OClip again;
  if (!again.LoadFromMemory(data, size)) std::abort();
  clip.LoadFromMemory(data, size);
  CheckLoaded(clip);
  return 0;
}
