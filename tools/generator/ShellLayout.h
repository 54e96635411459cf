// Measures the shell pictures agree on: the title bar under the buttons, the icons and the intro's key colour.
#pragma once

#include <cstdint>

#include "tools/generator/Palette.h"

namespace tilebox::generator {

// Six buttons with 5-pixel gaps, the right-most 10 pixels from the edge, all right of x 600.
inline constexpr int kTitleButtonWidth = 27;
inline constexpr int kTitleButtonHeight = 28;
// The title bar's flat colour, the same in every background: the keyed buttons' edges blend into it.
inline constexpr Rgb kTitleBarColour = Hex(0x111B36);
inline constexpr double kTitleBarLeft = 598;
// The bar's lower edge: the buttons stand at y 9 and are 28 high; the family's name stands at y 40.
inline constexpr double kTitleBarBottom = 39;
// The window's icons: the large one sharp in a task bar at twice the usual scale, the small one for
// title bars and lists.
inline constexpr int kLargeIconSize = 128;
inline constexpr int kSmallIconSize = 32;
// The colour the program makes transparent in the intro picture.
inline constexpr std::uint32_t kIntroKey = 0x004129;

}  // namespace tilebox::generator
