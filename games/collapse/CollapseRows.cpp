// SpaceCollapse row timing and bonus chance of the modes that push rows in: the row time after a push, the bonus chance.
#include "games/collapse/CollapseRows.h"

#include <algorithm>

namespace SpaceCollapse {

int NextRowTime(int rowTime, int base, int step, int& restarts) {
  int next = rowTime - step;
  if (next < base / 3) {
    next = base - restarts * step;
    ++restarts;
    if (next < base / 3) next = base;
  }
  return next;
}

int BonusChance(int height, int emptyTopRows, int probabilityBegin, int probabilityEnd) {
  if (height <= 0) return 0;
  // In signed arithmetic: an end below the begin, or more empty rows than the board has, gives no
  // chance instead of a wrapped, huge one.
  const long long span = std::max(0LL, static_cast<long long>(probabilityEnd) - probabilityBegin);
  const long long rows = std::clamp(static_cast<long long>(height) - emptyTopRows, 0LL, static_cast<long long>(height));
  return static_cast<int>(rows * span / height);
}

}  // namespace SpaceCollapse
