// One laid-out word or picture of a line of mark-up text.
#pragma once

#include <string>

#include "engine/Bitmap.h"

struct AScrollWord {
  bool isPicture = false;
  std::string text;  // the word, or the picture's name
  TextStyle style;
  TextStyle shadowStyle;
  int width = 0;
  bool shadowOn = false;

  // A word of exactly one TAB character: drawn as five blank widths.
  bool IsTab() const { return !isPicture && text == "\t"; }
};
