// Dialog labels of the menus and information screens: depth -10, the shared spark clip.
#pragma once

#include "engine/ClipString.h"
#include "shell/ShellGlobals.h"

namespace tilebox {

inline AClipString* MakeDialogLabel(OEngine* screen, OClip* font, int x, int y, const char* text, bool flyIn,
                                    bool clickable, bool hoverJitter, int spacing = 0) {
  auto* label = new AClipString(font, screen, x, y, text, -10, flyIn, sparkClip, spacing);
  label->clickable = clickable;
  label->hoverJitter = hoverJitter;
  return label;
}

}  // namespace tilebox
