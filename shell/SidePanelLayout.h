// Where the side panel's picture and its labels meet: the families' backgrounds draw the kind's box
// by these measures and the game window places the lines below it by them.
#pragma once

namespace tilebox {

// The box behind the family, kind and difficulty captions ends at this row; a gold hairline 1.5
// pixels below it is one pixel high.
inline constexpr int kKindBoxBottom = 134;
// The first row below the box and its hairline: what stands below the box starts here.
inline constexpr int kKindBoxRimBottom = kKindBoxBottom + 3;

}  // namespace tilebox
