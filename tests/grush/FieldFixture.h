// Small fields for the rotating-rows tests: cells written as four quarter digits (top, right, bottom, left).
#pragma once

#include <string>

#include "games/grush/model/Field.h"

namespace grush_test {

// "1.2." gives top 1, right empty, bottom 2, left empty.
inline void SetCell(SpaceGRush::RField& field, int column, int row, const char* quarters) {
  for (int q = 0; q < SpaceGRush::kQuarters; ++q)
    field.Q(column, row, q) = static_cast<std::int8_t>(quarters[q] == '.' ? 0 : quarters[q] - '0');
}

inline std::string Cell(const SpaceGRush::RField& field, int column, int row) {
  std::string s;
  for (int q = 0; q < SpaceGRush::kQuarters; ++q) {
    const int v = field.Q(column, row, q);
    s += v == 0 ? '.' : (v > 0 ? char('0' + v) : '*');
  }
  return s;
}

// The largest group of one colour in the field.
inline int LargestGroup(SpaceGRush::RField& field) {
  int largest = 0;
  for (int c = 0; c < SpaceGRush::kColumns; ++c)
    for (int r = 0; r < SpaceGRush::kRows; ++r)
      for (int q = 0; q < SpaceGRush::kQuarters; ++q) {
        const std::int8_t v = field.Q(c, r, q);
        if (v <= 0) continue;
        field.floodCount = 0;
        field.floodColour = v;
        field.FloodMark(c, r, q);
        field.FloodUnmark(c, r, q);
        if (field.floodCount > largest) largest = field.floodCount;
      }
  return largest;
}

}  // namespace grush_test
