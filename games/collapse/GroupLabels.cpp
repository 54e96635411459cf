// SpaceCollapse::LabelGroups: every group of a colour grid found in one pass, with its size.
#include "games/collapse/GroupLabels.h"

namespace SpaceCollapse {

// Numbers the groups by scanning the cells in row order and flooding from each coloured cell that
// has no group yet. The colours must hold at least width times height entries; the total work
// grows with the board, not with the group sizes.
void GroupLabels::Label(const std::vector<int>& colours, unsigned width, unsigned height) {
  const std::size_t count = std::size_t(width) * height;
  group.assign(count, -1);
  sizes.clear();
  for (std::size_t start = 0; start < count; ++start) {
    if (colours[start] < 0 || group[start] >= 0) continue;
    const int id = int(sizes.size());
    const int colour = colours[start];
    int size = 0;
    group[start] = id;
    stack.assign(1, int(start));
    while (!stack.empty()) {
      const unsigned cell = unsigned(stack.back());
      stack.pop_back();
      ++size;
      const unsigned x = cell % width;
      auto visit = [&](unsigned next) {
        if (group[next] < 0 && colours[next] == colour) {
          // Labelled when pushed, so no cell enters the stack twice and size is exact.
          group[next] = id;
          stack.push_back(int(next));
        }
      };
      if (x + 1 < width) visit(cell + 1);
      if (cell + width < count) visit(cell + width);
      if (x >= 1) visit(cell - 1);
      if (cell >= width) visit(cell - width);
    }
    sizes.push_back(size);
  }
}

}  // namespace SpaceCollapse
