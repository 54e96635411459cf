// Mark-up text with a fixed-pitch measure, and a one-line description of laid-out lines.
#pragma once

#include <memory>
#include <string>

#include "screens/ScrollText.h"

namespace tilebox::testing {

// Every character (blank and TAB included) is size x 10 / 16 pixels wide, every cell size + 4
// high: at the default 16 points 10 x 20, so a blank is 10 and the letter height 20.
class FixedPitchText : public AScrollText {
 public:
  FixedPitchText(int w, int h, const TextStyle* s = nullptr)
      : AScrollText(s, 0, 0, w, h, "", 0, false, 0) {}
  using AScrollText::Measure;

 protected:
  bool Measure(const TextStyle& in, const std::string& text, int& w, int& h) override {
    w = static_cast<int>(text.size()) * in.size * 10 / 16;
    h = in.size + 4;
    return true;
  }
};

// Lines joined by '|', words by ' '; a picture as [name], a TAB as \t, an empty word as {}.
inline std::string Describe(const AScrollText& t) {
  std::string out;
  for (const AScrollString& line : t.lines) {
    if (!out.empty()) out += '|';
    bool first = true;
    for (const AScrollWord& word : line.words) {
      if (!first) out += ' ';
      first = false;
      if (word.isPicture) {
        out += "[" + word.text + "]";
      } else if (word.text.empty()) {
        out += "{}";
      } else {
        for (char c : word.text) out += c == '\t' ? std::string("\\t") : std::string(1, c);
      }
    }
  }
  return out;
}

// A w x h picture of one colour in its own section.
inline std::unique_ptr<OBitmap> SolidPicture(int w, int h, int color) {
  auto b = std::make_unique<OBitmap>();
  b->Create(w, h, color);
  return b;
}

}  // namespace tilebox::testing
