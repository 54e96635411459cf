// The pack's recurring symbols: one emblem per family and the icons of the title-bar buttons.
#pragma once

#include "tools/generator/Canvas.h"

namespace tilebox::generator {

enum class Family { FacetRun = 0, Tumbletile = 1, GyreRush = 2 };

Rgb FamilyColour(Family family);
const char* FamilyName(Family family);

// A family's emblem, lit like every shape of the pack, centred on (cx, cy) within a square of `size`:
// a rounded block (Tumbletile), a cut gem (Facet Run), a square of four turning quarters (Gyre Rush).
void DrawEmblem(Canvas& canvas, Family family, double cx, double cy, double size);

// The icons of the title-bar buttons, drawn in `colour` centred on (cx, cy) within `size`.
enum class Icon { Close, WindowMode, Minimise, Help, Options, NewGame };
void DrawIcon(Canvas& canvas, Icon icon, double cx, double cy, double size, Rgb colour);

}  // namespace tilebox::generator
