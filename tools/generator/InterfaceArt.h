// The interface pictures of the pack: shell screens, dialogs and controls, and the four letter fonts.
#pragma once

#include <vector>

#include "tools/generator/ClipSpec.h"

namespace tilebox::generator {

// The three full-screen backgrounds and the side panel, the pause logo, the panel picture, the six
// title-bar buttons and the intro picture.
std::vector<ClipSpec> ShellClips();

// Button skins bt0-bt5, the cover tiles, the help window's frame, corner and tabs, and the
// more-games picture with its buttons.
std::vector<ClipSpec> UiClips();

// "clp/alph.clp" to "clp/alph4.clp": 39 glyph sequences each (0-9, A-Z, '-', '!', '?').
std::vector<ClipSpec> FontClips();

// The characters of the glyph sequences, in sequence order.
inline constexpr char kFontGlyphs[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-!?";
inline constexpr int kFontGlyphCount = 39;

}  // namespace tilebox::generator
