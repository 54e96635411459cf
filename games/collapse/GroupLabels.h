// SpaceCollapse::LabelGroups: every group of a colour grid found in one pass, with its size.
#pragma once

#include <vector>

namespace SpaceCollapse {

// The groups of same-coloured cells joined along edges: for each cell the number of its group
// (-1 for an empty cell, colour < 0) and for each group its size. `stack` is working room the
// caller may keep between calls.
struct GroupLabels {
  std::vector<int> group;
  std::vector<int> sizes;
  std::vector<int> stack;

  void Label(const std::vector<int>& colours, unsigned width, unsigned height);
  // The size of the cell's group, 0 for an empty cell.
  int SizeAt(unsigned cell) const { return group[cell] < 0 ? 0 : sizes[std::size_t(group[cell])]; }
};

}  // namespace SpaceCollapse
