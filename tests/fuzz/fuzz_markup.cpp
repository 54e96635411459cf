// Fuzz target: any text laid out as mark-up and drawn from lines and pixel offsets, for any canvas size.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "screens/ScrollText.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const int w = 1 + data[0] * 2;
  const int h = 1 + data[1];
  const int alignment = data[2] % 6;
  const std::string text(reinterpret_cast<const char*>(data + 3), size - 3);

  AScrollText t(nullptr, 0, 0, w, h, "", 0, (data[2] & 8) != 0, 0x202020);
  t.SetText(text, alignment, false);
  t.SetText(text, alignment, true);
  for (const AScrollString& line : t.lines) Check(!line.words.empty());

  // Drawing never leaves the canvas: its size and the clip's stay, and every start is accepted.
  const int total = t.TotalHeight();
  const int count = static_cast<int>(t.lines.size());
  for (int start : {0, 1, count / 2, count - 1, count + 3}) t.Render(start, false);
  for (int start : {-7, 0, 1, total / 2, total - h, total, total + 50}) t.Render(start, true);
  for (int start : {0, count / 2, count}) {
    const int fitting = t.LinesFitting(start);
    Check(fitting >= 0 && (count == 0 || fitting <= count - 1));
  }
  Check(t.canvas->Width() == w && t.canvas->Height() == h && t.width == w && t.height == h);
  t.Clear();
  Check(t.lines.empty() && t.pictures.empty());
  return 0;
}
