// OParts: ticking a screen's parts in the order they were added, and asking each whether it rests.
#include "engine/Parts.h"

#include <algorithm>

#include "engine/ClipString.h"

void OParts::Add(std::function<void(int)> tick, std::function<bool()> atRest) {
  parts_.push_back(Part{std::move(tick), std::move(atRest)});
}

void OParts::TickText(AClipString* text, bool skipGone) {
  if (text != nullptr && !(skipGone && text->IsGone())) text->Tick();
}

bool OParts::TextAtRest(const AClipString* text, bool skipGone) {
  return text == nullptr || (skipGone && text->IsGone()) || text->AtRest();
}

void OParts::Tick(int elapsedMs) const {
  for (const Part& part : parts_) {
    if (part.tick) part.tick(elapsedMs);
  }
}

bool OParts::AtRest() const {
  return std::all_of(parts_.begin(), parts_.end(), [](const Part& part) { return part.atRest && part.atRest(); });
}
