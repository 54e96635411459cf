// The limits of the tile-collapse boards and rule values: a rule file with a value outside them is refused.
#pragma once

#include <string>

namespace SpaceCollapse {

class CGlobal;

// The area every board is laid out in, and the smallest cell a board may have there (a highlighted
// piece is drawn 4 pixels smaller, so a cell of 5 still shows a pixel).
inline constexpr unsigned kBoardAreaWidth = 580;
inline constexpr unsigned kBoardAreaHeight = 580;
inline constexpr unsigned kSmallestCell = 5;

// True when a board of w x h cells fits an area of areaWidth x areaHeight at the cell its width
// gives (the area's width over w), that cell being at least kSmallestCell.
bool BoardFitsArea(long long w, long long h, unsigned areaWidth, unsigned areaHeight);

// The first rule value outside its range, named by its key in the rule file (a value that only a
// pair of keys makes wrong names both, "easy.alphaStep with kvmin"); empty when every value is in
// range. A board whose width or height is the default -1 (not given) is no board and not checked.
std::string RuleValueOutOfRange(const CGlobal& global);

}  // namespace SpaceCollapse
