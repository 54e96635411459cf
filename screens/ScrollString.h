// One laid-out line of mark-up text: its words, measures, alignment and vertical placement.
#pragma once

#include <vector>

#include "screens/ScrollWord.h"

struct AScrollString {
  std::vector<AScrollWord> words;  // in drawing order
  int width = 0;                   // indent, every word and one blank after each word
  int height = 0;
  int alignment = 1;               // 0 left, 1 justify, 2 centre, 3 left clip, 4 right, 5 right clip
  int verticalMode = 0;            // 0 top, 1 bottom, 2 centre
  bool pictureLower = false;
  int indent = 0;                  // pixels from the left edge before the alignment offset
  int gap = 5;                     // advance after each word of nonzero width
};
