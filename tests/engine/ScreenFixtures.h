// Screens, windows and clips of looks shared by the screen, control and label tests and the engine benchmarks.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Bitmap.h"
#include "engine/Clip.h"
#include "engine/ClipFile.h"
#include "engine/Engine.h"
#include "engine/Window.h"
#include "platform/HeadlessHost.h"
#include "tools/clipwriter/ClipWriter.h"

namespace tilebox::testing {

// The colour of frame f of sequence s in a LooksClip: never black, distinct for small s and f.
inline int LookColor(int s, int f) { return ((s * 37 + 40) & 0xFF) << 16 | ((f * 50 + 20) & 0xFF) << 8 | 0x80; }

// Gives `clip` (through its CopyFrom, so controls set themselves up as after a load) the clip
// file of `sequences` sequences of `frames` flat w x h frames (one sequence: the frames go to
// the clip itself). With a key colour, pixel (0, 0) of every frame has that colour and is its key.
inline bool LoadLooks(OClip& clip, int sequences, int frames, int w, int h, int key = clipfile::kKeyNone) {
  ClipFileWriter writer;
  for (int s = 0; s < sequences; ++s) {
    std::vector<ClipFrame> records;
    for (int f = 0; f < frames; ++f) {
      OBitmap picture(w, h);
      picture.fillColor = LookColor(s, f);
      picture.Fill(nullptr);
      if (key >= 0) picture.SetPixel(0, 0, key);
      ClipFrame record;
      record.image = writer.AddImage(picture);
      record.keyColor = key;
      records.push_back(record);
    }
    writer.AddSequence(std::move(records));
  }
  const std::vector<std::uint8_t> bytes = writer.Bytes();
  OClip loaded;
  if (bytes.empty() || !loaded.LoadFromMemory(bytes.data(), bytes.size())) return false;
  clip.CopyFrom(&loaded);
  return true;
}

template <typename Clip = OClip>
std::unique_ptr<Clip> Looks(int sequences, int frames, int w, int h, int key = clipfile::kKeyNone) {
  auto clip = std::make_unique<Clip>();
  LoadLooks(*clip, sequences, frames, w, h, key);
  return clip;
}

// A control of these looks at (x, y), added to the screen (which owns it).
template <typename Control>
Control* AddLooksControl(OEngine& screen, int sequences, int frames, int w, int h, int x = 0, int y = 0,
                         int key = clipfile::kKeyNone) {
  auto* control = new Control;
  LoadLooks(*control, sequences, frames, w, h, key);
  control->x = x;
  control->y = y;
  screen.AddControl(control);
  return control;
}

// A window that can be created, so that what screens present reaches the headless frame.
class TestWindow : public OWindow {
 public:
  bool OnCreate() override { return true; }
};

// A fresh headless host with an 800 x 600 window and a tick period of 30 ms.
class HeadlessScreenHost {
 public:
  HeadlessScreenHost() : host(platform::InstallHeadless()) {
    window.Create("screens", "screens", 800, 600, 1);
    window.SetTickPeriod(30);
  }

  platform::HeadlessHost& host;
  TestWindow window;
};

}  // namespace tilebox::testing
