// Text drawing and measuring over the Liberation fonts, shared by both backends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Host.h"

namespace platform {

// Pixel height of a font of `points` points on the 96-dpi screen (points x 96 / 72, rounded).
int FontPixelHeight(int points);

// Width and height of `text` in the font; false (w, h untouched) when no font can be had.
bool MeasureText(const FontSpec& font, const char* text, int& w, int& h);

// Draws `text` with its top-left at (x, y) into a 24-bit blue-green-red picture of
// picW x picH pixels whose top row starts at `topRow` (rows `stride` bytes apart, negative for
// bottom-up pictures). The text's cell is filled with backColor; both colours are 0xRRGGBB.
// Everything is clipped to the picture. False when no font can be had.
bool DrawText(const FontSpec& font, const char* text, int textColor, int backColor,
              std::uint8_t* topRow, std::ptrdiff_t stride, int picW, int picH, int x, int y);

}  // namespace platform
