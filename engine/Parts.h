// OParts: the parts a screen ticks besides its clips, in one list that also tells whether any of them is awake.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class AClipString;

// A screen ticks its parts through this list, and its answer to "is anything awake" asks the same
// list, so that a part added ticks, rests and wakes with the screen by itself. A part that cannot
// tell whether it rests is awake (Add without an answer).
class OParts {
 public:
  // A part of the screen's own: what a tick does to it, and whether that tick would change
  // nothing until something else does (none: the part is always awake).
  void Add(std::function<void(int elapsedMs)> tick, std::function<bool()> atRest = {});
  // A text held by `slot`, a member (a pointer or a unique_ptr) the screen may delete and make
  // again: the text there at the tick is the one ticked and asked. With `skipGone` a text that is
  // gone (AClipString::IsGone) is neither ticked nor asked.
  template <typename Holder>
  void AddText(const Holder& slot, bool skipGone) {
    const Holder* held = &slot;
    Add([held, skipGone](int) { TickText(TextOf(*held), skipGone); },
        [held, skipGone] { return TextAtRest(TextOf(*held), skipGone); });
  }

  void Tick(int elapsedMs) const;
  bool AtRest() const;

 private:
  static AClipString* TextOf(AClipString* text) { return text; }
  static AClipString* TextOf(const std::unique_ptr<AClipString>& text) { return text.get(); }
  static void TickText(AClipString* text, bool skipGone);
  static bool TextAtRest(const AClipString* text, bool skipGone);

  struct Part {
    std::function<void(int)> tick;
    std::function<bool()> atRest;
  };
  std::vector<Part> parts_;
};
